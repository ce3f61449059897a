// The OpenGL ES 3.0 functions the renderer calls: through libepoxy on the desktop, straight
// from the browser's WebGL 2 when built for the web.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
