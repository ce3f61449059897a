// A count of every heap allocation the process makes (operator new is replaced in the bench).
#pragma once

#include <cstdint>

namespace tj::bench {
std::uint64_t AllocationsSoFar();
}
