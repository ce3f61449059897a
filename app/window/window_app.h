// RunWindowApp: the game in an SDL window, with sound, touch and mouse input and the ad network.
#pragma once

#include "app/app_options.h"

namespace tj::app {

// Runs the game until the window closes; returns the process exit code. With no display it
// prints one line saying so and returns 1 (SDL_VIDEODRIVER=offscreen renders with no
// visible window, on purpose). With options.screenshot it renders options.frames frames of
// exactly 1/60 s, writes the PNG and returns 0, or 1 when the file cannot be written.
int RunWindowApp(const AppOptions& options);

}  // namespace tj::app
