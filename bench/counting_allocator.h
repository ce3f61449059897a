// A count of every heap allocation the process makes through operator new (the bench and the
// allocation test replace the global operator new with this counted one), and on request the
// call stacks of the allocations, to find where they come from.
#pragma once

#include <cstdint>

namespace tj::bench {

std::uint64_t AllocationsSoFar();

// While on, the call stack of each allocation is kept, the first kKeptStacks of them; turning
// it on forgets those kept before.
void KeepAllocationStacks(bool on);
constexpr int kKeptStacks = 16;
// How many allocations were made while keeping stacks (kept or not).
std::uint64_t AllocationsWhileKeeping();
// Writes the kept stacks to the file descriptor, one frame a line, as backtrace_symbols_fd
// does (module and offset; addr2line names the line). Allocates nothing itself.
void WriteKeptStacks(int fd);

}  // namespace tj::bench
