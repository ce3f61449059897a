// The replacement of the global operator new: the same allocator, counted, with the call
// stacks of a stretch of allocations kept on request.
#include "bench/counting_allocator.h"

#include <link.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Replaces the global operator new and delete with versions backed by malloc and free, each
// request passing through Count before memory is taken. Count adds it to one of two totals: the
// apart one when a listed library is near the top of the call stack, otherwise the main one, where
// the stack may also be kept. The bookkeeping lives in static arrays and atomics, so it needs no
// heap of its own. CountApartFrom and KeepAllocationStacks are the switches, set before the
// stretch to be measured.
std::atomic<std::uint64_t> gAllocations{0};

constexpr int kDepth = 14;
constexpr int kOwnFrames = 2;  // Count and operator new
struct Stack {
  void* frames[kDepth];
  int depth;
  std::size_t size;
};
Stack gStacks[tj::bench::kKeptStacks];
std::atomic<bool> gKeeping{false};
// Serves as both the next free slot in gStacks and the total, so it runs on past kKeptStacks.
std::atomic<std::uint64_t> gWhileKeeping{0};
// Per thread, so one thread taking a stack does not hide the allocations of another.
thread_local bool tInside = false;  // backtrace() itself may allocate the first time

// The code of the libraries counted apart, as address ranges, found when the list is set.
constexpr int kMaxApartRanges = 64;
// The driver's allocations come from its own code within a few calls of operator new.
constexpr int kApartDepth = 10;
struct Range {
  std::uintptr_t begin, end;
};
Range gApartRanges[kMaxApartRanges];
std::atomic<int> gApartRangeCount{0};
std::atomic<std::uint64_t> gApart{0};

// Whether a frame near the top of the current call stack lies in a library counted apart.
bool FromApartModule() {
  const int ranges = gApartRangeCount.load(std::memory_order_acquire);
  // With no ranges set, no stack is taken and counting stays cheap. The tInside test ends the
  // recursion when backtrace() itself allocates.
  if (ranges == 0 || tInside) return false;
  tInside = true;
  void* frames[kApartDepth];
  const int depth = backtrace(frames, kApartDepth);
  tInside = false;
  for (int i = kOwnFrames; i < depth; ++i) {
    const auto at = reinterpret_cast<std::uintptr_t>(frames[i]);
    for (int k = 0; k < ranges; ++k) {
      if (at >= gApartRanges[k].begin && at < gApartRanges[k].end) return true;
    }
  }
  return false;
}

struct ApartParts {
  const char* const* parts;
  int count;
  int found;
};

// Adds the loaded segments of every library whose file name contains one of the parts.
int AddApartModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* want = static_cast<ApartParts*>(data);
  // The main program is reported with an empty name. Returning 0 moves on to the next module,
  // while any other value would end the walk.
  if (info->dlpi_name == nullptr || *info->dlpi_name == '\0') return 0;
  bool named = false;
  for (int k = 0; k < want->count && !named; ++k) {
    named = std::strstr(info->dlpi_name, want->parts[k]) != nullptr;
  }
  if (!named) return 0;
  for (int h = 0; h < info->dlpi_phnum && want->found < kMaxApartRanges; ++h) {
    const auto& segment = info->dlpi_phdr[h];
    // Return addresses point into code, so only executable segments are worth a slot.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    // Segment addresses are relative to the load base: base 0x7000, p_vaddr 0x1000 and p_memsz
    // 0x500 give 0x8000 up to, but not including, 0x8500.
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    gApartRanges[want->found++] = {begin, begin + segment.p_memsz};
  }
  return 0;
}

void Count(std::size_t size) {
  if (FromApartModule()) {
    gApart.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gKeeping.load(std::memory_order_relaxed) || tInside) return;
  // The atomic add gives each thread a slot of its own without a lock. With 16 slots, n = 15 fills
  // the last one and n = 16 is counted but not stored.
  std::uint64_t n = gWhileKeeping.fetch_add(1, std::memory_order_relaxed);
  if (n >= static_cast<std::uint64_t>(tj::bench::kKeptStacks)) return;
  tInside = true;
  Stack& s = gStacks[n];
  s.depth = backtrace(s.frames, kDepth);
  s.size = size;
  tInside = false;
}

void* Allocate(std::size_t size) {
  Count(size);
  // malloc(0) may return null, which operator new would take for a failure, so an empty request
  // asks for one byte.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count(size);
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: size 20 at alignment 16
  // gives 35 / 16 * 16 = 32. Size 0 stays 0 and takes one whole alignment unit below.
  std::size_t rounded = (size + a - 1) / a * a;
  return std::aligned_alloc(a, rounded ? rounded : a);
}

}  // namespace

std::uint64_t tj::bench::AllocationsSoFar() { return gAllocations.load(std::memory_order_relaxed); }

void tj::bench::KeepAllocationStacks(bool on) {
  if (on) {
    // Loads the unwinder now, so its own first allocation is not counted in a frame.
    void* warm[2];
    tInside = true;
    backtrace(warm, 2);
    tInside = false;
    gWhileKeeping.store(0, std::memory_order_relaxed);
  }
  // Turning it off leaves the count and the stacks in place, so they can be written afterwards.
  gKeeping.store(on, std::memory_order_relaxed);
}

void tj::bench::CountApartFrom(const char* const* parts, int count) {
  // Goes to zero first, so a call without parts simply ends here with the feature off. gApart
  // keeps its total, so callers compare two readings.
  gApartRangeCount.store(0, std::memory_order_release);
  if (parts == nullptr || count <= 0) return;
  // Loads the unwinder now, so its own first allocation is not looked at.
  void* warm[2];
  tInside = true;
  backtrace(warm, 2);
  ApartParts want{parts, count, 0};
  dl_iterate_phdr(&AddApartModule, &want);
  tInside = false;
  // Published only after the ranges are filled, pairing with the acquire load in FromApartModule.
  gApartRangeCount.store(want.found, std::memory_order_release);
}

std::uint64_t tj::bench::AllocationsApart() { return gApart.load(std::memory_order_relaxed); }

std::uint64_t tj::bench::AllocationsWhileKeeping() {
  return gWhileKeeping.load(std::memory_order_relaxed);
}

void tj::bench::WriteKeptStacks(int fd) {
  std::uint64_t n = gWhileKeeping.load(std::memory_order_relaxed);
  // The counter may have passed the number of slots, so it is clamped before it indexes gStacks.
  if (n > static_cast<std::uint64_t>(kKeptStacks)) n = kKeptStacks;
  for (std::uint64_t i = 0; i < n; ++i) {
    char head[64];
    int len = std::snprintf(head, sizeof head, "allocation %llu, %zu bytes:\n",
                            static_cast<unsigned long long>(i + 1), gStacks[i].size);
    if (len > 0 && write(fd, head, static_cast<std::size_t>(len)) < 0) return;
    // Leaves out the allocator's own frames: a full stack of 14 prints 12.
    if (gStacks[i].depth > kOwnFrames) {
      backtrace_symbols_fd(gStacks[i].frames + kOwnFrames, gStacks[i].depth - kOwnFrames, fd);
    }
  }
}

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
// Memory from both malloc and aligned_alloc goes back through free, so every form of delete can
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
