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
// Allocations made by the code of a shared library whose file name contains one of `parts`
// (in the first calls above operator new) are counted apart (AllocationsApart) instead of in
// AllocationsSoFar: the window's GL driver compiles a shader variant the first time it meets
// a new drawing state, with memory of its own the game cannot reserve. The libraries must be
// loaded already (they are looked up now); each allocation's call stack is then taken, so
// this is for tests. No parts turns it off.
void CountApartFrom(const char* const* parts, int count);
std::uint64_t AllocationsApart();
// Writes the kept stacks to the file descriptor, one frame a line, as backtrace_symbols_fd
// does (module and offset; addr2line names the line). Allocates nothing itself.
void WriteKeptStacks(int fd);

}  // namespace tj::bench
