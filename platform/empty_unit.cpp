// An empty translation unit, so that an object library with no sources of its own yet still builds.
