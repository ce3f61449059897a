// The replacement of the global operator new: the same allocator, counted, with the call
// stacks of a stretch of allocations kept on request.
#include "bench/counting_allocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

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
std::atomic<std::uint64_t> gWhileKeeping{0};
thread_local bool tInside = false;  // backtrace() itself may allocate the first time

void Count(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gKeeping.load(std::memory_order_relaxed) || tInside) return;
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
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count(size);
  std::size_t a = static_cast<std::size_t>(align);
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
  gKeeping.store(on, std::memory_order_relaxed);
}

std::uint64_t tj::bench::AllocationsWhileKeeping() {
  return gWhileKeeping.load(std::memory_order_relaxed);
}

void tj::bench::WriteKeptStacks(int fd) {
  std::uint64_t n = gWhileKeeping.load(std::memory_order_relaxed);
  if (n > static_cast<std::uint64_t>(kKeptStacks)) n = kKeptStacks;
  for (std::uint64_t i = 0; i < n; ++i) {
    char head[64];
    int len = std::snprintf(head, sizeof head, "allocation %llu, %zu bytes:\n",
                            static_cast<unsigned long long>(i + 1), gStacks[i].size);
    if (len > 0 && write(fd, head, static_cast<std::size_t>(len)) < 0) return;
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
