// Animator: named animation states on an object and its children, one playing at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

class SceneObject;

class Animator : public Component {
 public:
  struct State {
    std::string name;
    AnimationClip clip;
  };

  // Played when the animator starts, unless something played a state before; "" = none.
  std::string defaultState;

  // Starts `state` from its beginning, also when it is already playing. An unknown state is
  // a warning on stderr and changes nothing.
  void Play(const std::string& state);

  bool HasState(const std::string& state) const;
  // The state last started, "" when none was.
  const std::string& CurrentState() const;
  // Seconds into the current state (wrapped for a looping one, held at the end otherwise).
  double CurrentTime() const { return time_; }
  // Whether the current state still moves: looping, or not yet at its end.
  bool Playing() const;

  // The states as read from the scene file; shared by copies of this animator.
  void SetStates(std::shared_ptr<const std::vector<State>> states);
  const std::vector<State>& States() const;

  void OnCreate() override;
  void OnStart() override;
  void OnEngineStep(double dt) override;

 private:
  void ResolveTargets();
  void Apply();

  std::shared_ptr<const std::vector<State>> states_;
  // Per state and track, the object the track moves; empty when it is gone.
  std::vector<std::vector<Ref<SceneObject>>> targets_;
  bool resolved_ = false;
  int current_ = -1;
  double time_ = 0.0;
  // Started this frame: its first step shows the clip's start, without advancing.
  bool fresh_ = false;
  bool playedAny_ = false;
};

}  // namespace tj
