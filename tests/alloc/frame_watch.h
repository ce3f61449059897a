// What the allocation tests share: the count of one stretch of work, what a frame made
// besides its allocations (a scene loaded, an object or a routine), and a shipped replay's
// taps frame by frame.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/script.h"
#include "bench/counting_allocator.h"
#include "platform/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scheduler.h"

namespace tj::alloc_test {

inline std::size_t ObjectCount(const Scene& scene) {
  std::vector<SceneObject*> objects;
  scene.CollectObjects(objects);
  return objects.size();
}

// What one frame did besides its allocations: whether it loaded a scene, made an object or
// started a routine. Taken before the frame, asked after it.
struct FrameWatch {
  const Scene* scene;
  std::size_t objects;
  std::size_t routines;
  explicit FrameWatch(Runtime& rt)
      : scene(rt.ActiveScene()),
        objects(scene ? ObjectCount(*scene) : 0),
        routines(rt.Timers().RunningRoutines()) {}
  bool MadeSomething(Runtime& rt) const {
    const Scene* now = rt.ActiveScene();
    return now != scene || !now || ObjectCount(*now) > objects ||
           rt.Timers().RunningRoutines() > routines;
  }
  bool LoadedAScene(Runtime& rt) const { return rt.ActiveScene() != scene; }
};

// The allocations `work` makes, with their call stacks kept.
template <class Work>
long CountAllocations(Work&& work) {
  bench::KeepAllocationStacks(true);
  const std::uint64_t before = bench::AllocationsSoFar();
  work();
  const long n = static_cast<long>(bench::AllocationsSoFar() - before);
  bench::KeepAllocationStacks(false);
  return n;
}

// One frame (or turn) that allocated where it must not.
struct Allocating {
  int frame;
  bool tap;
  long count;
};

// Notes an allocating frame; the first one noted also has its call stacks written to stderr.
// `unit` names what is counted in the messages: "frame", "turn".
inline void NoteAllocating(std::vector<Allocating>& list, Allocating a, const char* unit) {
  list.push_back(a);
  if (list.size() > 1) return;
  std::fprintf(stderr, "%s %d (%s) allocated %ld times:\n", unit, a.frame,
               a.tap ? "a tap" : "steady", a.count);
  std::fflush(stderr);
  bench::WriteKeptStacks(STDERR_FILENO);
}

// The first allocating frames, for a failure message.
inline std::string Describe(const std::vector<Allocating>& frames, const char* unit) {
  std::string s;
  for (std::size_t k = 0; k < frames.size() && k < 8; ++k) {
    s += " " + std::string(unit) + " " + std::to_string(frames[k].frame) +
         (frames[k].tap ? " (tap)" : "") + ": " + std::to_string(frames[k].count) + ";";
  }
  if (frames.size() > 8) s += " ...";
  return s;
}

// The taps of a shipped replay, frame by frame (true: a tap), as the headless runner plays
// them: the level's winning run.
inline std::vector<bool> ReplayTaps(const std::filesystem::path& assets, const std::string& name) {
  std::ifstream in(assets / "replays" / (name + ".txt"));
  std::stringstream text;
  text << in.rdbuf();
  headless::ParseResult parsed = headless::ParseScript(text.str(), name);
  std::vector<bool> taps;
  for (const headless::Command& c : parsed.commands) {
    if (c.op == headless::Op::Frames) taps.insert(taps.end(), c.count, false);
    if (c.op == headless::Op::Wait) taps.insert(taps.end(), headless::FramesFor(c.seconds), false);
    if (c.op == headless::Op::Tap) taps.push_back(true);
  }
  return taps;
}

// The buttons a player presses to go on once a run has ended.
inline const char* const kGoOnButtons[] = {"Canvas/RetryPanel/RetryButton",
                                           "Canvas/ContinueButton"};

// After a scene loads, its first frames start its components and are left out.
constexpr int kWarmFrames = 2;

}  // namespace tj::alloc_test
