// Delayed calls and routines, resumed between frames on the main thread.
#include "platform/scene/scheduler.h"

#include <vector>

#include "platform/scene/component.h"

namespace tj {

namespace {
// Frame times are sums of 1/60 s; a wait due at exactly a frame's time must fire then.
constexpr double kEpsilon = 1e-7;
}  // namespace

void Scheduler::CallLater(Component& owner, const Call* handler, double due) {
  calls_.push_back({Ref<Component>(owner), handler, due});
}

void Scheduler::Start(Component& owner, Routine routine, double now) {
  if (!routine.Valid() || routine.Done()) return;
  double wait = routine.Resume();
  if (routine.Done() || owner.Destroyed()) return;
  routines_.push_back({Ref<Component>(owner), std::move(routine), now + wait});
}

void Scheduler::AdvanceWaiting(double now) {
  // One pass over each list: what fires or ends is marked and the list is swept once after
  // it, instead of erasing from the middle for every item. A call or routine scheduled while
  // these run is appended and looked at in this same pass, after the ones already waiting.
  // Nothing is held by reference across a call: it may append and move the list.
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (!calls_[i].handler) continue;
    Component* owner = calls_[i].owner.Get();
    if (!owner) {
      calls_[i].handler = nullptr;
      continue;
    }
    if (calls_[i].due <= now + kEpsilon) {
      const Call* handler = calls_[i].handler;
      calls_[i].handler = nullptr;
      (*handler)(*owner);
    }
  }
  std::erase_if(calls_, [](const PendingCall& c) { return c.handler == nullptr; });

  for (std::size_t i = 0; i < routines_.size(); ++i) {
    if (!routines_[i].routine.Valid()) continue;
    if (routines_[i].owner.Get() && routines_[i].due <= now + kEpsilon) {
      double wait = routines_[i].routine.Resume();
      if (i >= routines_.size()) break;  // the step cleared the scheduler
      if (!routines_[i].routine.Done() && routines_[i].owner.Get()) {
        routines_[i].due = now + wait;
        continue;
      }
    } else if (routines_[i].owner.Get()) {
      continue;
    }
    routines_[i].routine = Routine();  // ended, or its component is gone
  }
  std::erase_if(routines_, [](const Waiting& w) { return !w.routine.Valid(); });
}

void Scheduler::Clear() {
  calls_.clear();
  routines_.clear();
}

}  // namespace tj
