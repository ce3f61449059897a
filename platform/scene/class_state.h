// Class-wide fields of game classes register a reset to their process-start values, so a
// test can start from a fresh process state.
#pragma once

#include <functional>

namespace tj {

// Call from a static initialiser in the class's own source file.
bool RegisterClassStateReset(std::function<void()> reset);
// Puts every registered class-wide field back to its value at process start.
void ResetClassState();

// The game's boot load registers how to mark itself done, so that a scene opened directly
// (--scene, --level) stays, as if the game had reached it later.
bool RegisterBootDone(std::function<void()> markDone);
void MarkBootDone();

}  // namespace tj
