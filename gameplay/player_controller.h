// PlayerController: taps into jumps and flips, and the end of a level run by floor or finish.
#pragma once

#include <cstdint>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace game {

class PlayerController : public tj::Component {
 public:
  static inline tj::Ref<PlayerController> singleton;

  // The character that flips at each jump; the fire effect is placed at its position.
  tj::Ref<tj::SceneObject> player;
  // The body of the controller's own object, looked up at start over any scene value.
  tj::Ref<tj::RigidBody> rb;
  // The jump velocity, units/s.
  float JumpX = 1.0f;
  float JumpY = 1.0f;
  // True exactly when currentJump is 0.
  bool onGround = true;
  static constexpr std::int32_t max_jump = 2;
  // Jumps since the last contact, never above max_jump.
  std::int32_t currentJump = 0;
  tj::Ref<tj::AudioSource> tapSound;
  // The run has ended by floor or finish; taps are refused from then on.
  bool gameEnd = false;
  tj::Ref<tj::SceneObject> hideUI;
  // A template: a floor hit plays a copy of it.
  tj::Ref<tj::SceneObject> fireParticle;
  tj::Ref<tj::Animator> tapToRetry;
  tj::Ref<tj::Animator> tapToRetryPannel;
  tj::Ref<tj::Animator> finishLineAnimation;
  tj::Ref<tj::SceneObject> continueButton;
  bool hasGameStarted = false;

  void OnCreate() override;
  void OnStart() override;
  // Tap handling.
  void OnFrame() override;
  // Any contact gives both jumps back; the floor fails the run, the finish line wins it.
  void OnContactBegin(const tj::Contact& contact) override;

  // Whether the mouse, or a touch that began this frame, is over a UI element.
  static bool IsPointerOverUI();
  // Hides the settings and skin buttons at the first accepted tap only.
  void OnGameStart();
  void ContinueButtonShow();

 private:
  void Jump();
  void FailOnFloor();
  void Win();
  void MoveSkipButton(float x, float seconds);
};

}  // namespace game
