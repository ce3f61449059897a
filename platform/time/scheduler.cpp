// Delayed calls and routines, resumed between frames on the main thread.
#include "platform/time/scheduler.h"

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

void Scheduler::Advance(double now) {
  // Calls and routines scheduled while these run are appended and looked at next frame at
  // the earliest, since their due time lies ahead.
  for (std::size_t i = 0; i < calls_.size();) {
    Component* owner = calls_[i].owner.Get();
    if (!owner) {
      calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (calls_[i].due <= now + kEpsilon) {
      const Call* handler = calls_[i].handler;
      calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
      (*handler)(*owner);
      continue;
    }
    ++i;
  }
  for (std::size_t i = 0; i < routines_.size();) {
    if (!routines_[i].owner.Get()) {
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (routines_[i].due <= now + kEpsilon) {
      double wait = routines_[i].routine.Resume();
      if (routines_[i].routine.Done() || !routines_[i].owner.Get()) {
        routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      routines_[i].due = now + wait;
    }
    ++i;
  }
}

void Scheduler::Clear() {
  calls_.clear();
  routines_.clear();
}

}  // namespace tj
