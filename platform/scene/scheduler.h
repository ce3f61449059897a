// Scheduler: delayed calls of a component's handler by name, and its waiting routines. Both
// keep going while the component's object is inactive and end only with the component.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/time/routine.h"

namespace tj {

class Component;

class Scheduler {
 public:
  using Call = std::function<void(Component&)>;

  void CallLater(Component& owner, const Call* handler, double due);
  // Runs the routine's first step now; it is kept only if it waits.
  void Start(Component& owner, Routine routine, double now);
  // Fires the delayed calls and resumes the routines that fall due at `now`, in the order
  // they were scheduled; drops those whose component is gone.
  void Advance(double now) {
    if (!calls_.empty() || !routines_.empty()) AdvanceWaiting(now);
  }
  void Clear();

  std::size_t PendingCalls() const { return calls_.size(); }
  std::size_t RunningRoutines() const { return routines_.size(); }

 private:
  void AdvanceWaiting(double now);
  struct PendingCall {
    Ref<Component> owner;
    const Call* handler;
    double due;
  };
  struct Waiting {
    Ref<Component> owner;
    Routine routine;
    double due;
  };
  std::vector<PendingCall> calls_;
  std::vector<Waiting> routines_;
};

}  // namespace tj
