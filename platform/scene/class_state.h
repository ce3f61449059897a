// Class-wide fields of game classes register a reset to their process-start values, so a
// test can start from a fresh process state.
#pragma once

#include <functional>

namespace tj {

// Call from a static initialiser in the class's own source file.
bool RegisterClassStateReset(std::function<void()> reset);
// Puts every registered class-wide field back to its value at process start.
void ResetClassState();

}  // namespace tj
