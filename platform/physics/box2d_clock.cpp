// Box2D times every world step for its profile (b2World::GetProfile), reading the clock
// several times a step; the game never reads that profile, and on a small level those clock
// reads cost about a quarter of the step. These definitions take the place of the library's
// timer, as the executable's own symbols come before those of a shared library, so a step
// reads no clock and every profile figure reads 0. Nothing else in Box2D uses the timer.
#include <box2d/b2_timer.h>

// The browser build links Box2D statically; it keeps the library's own timer.
#if !defined(__EMSCRIPTEN__)
b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }

#endif
