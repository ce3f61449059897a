// The player controller: tap handling with its guards, the jump, and the two run outcomes.
#include "gameplay/player_controller.h"

#include "audio/sound_manager.h"
#include "economy/coin_manager.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/fx/particle_system.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"
#include "platform/scene/scene.h"

namespace game {

namespace {

constexpr float kFlipDegrees = 180.0f;
constexpr float kFlipSeconds = 0.5f;
constexpr float kSkipJumpX = -530.0f;
constexpr float kSkipJumpSeconds = 0.6f;
constexpr float kSkipWinX = -1125.0f;
constexpr float kSkipWinSeconds = 1.0f;
constexpr std::int32_t kFinishCoins = 50;
constexpr double kContinueDelaySeconds = 3.0;

void Describe(tj::TypeBuilder<PlayerController>& t) {
  t.Publishes(&PlayerController::singleton)
      .Required("player", &PlayerController::player)
      .Field("rb", &PlayerController::rb)
      .Field("JumpX", &PlayerController::JumpX)
      .Field("JumpY", &PlayerController::JumpY)
      .Internal("onGround", &PlayerController::onGround)
      .ClassWide("max_jump", &PlayerController::max_jump)
      .Internal("currentJump", &PlayerController::currentJump)
      .Required("tapSound", &PlayerController::tapSound)
      .Internal("gameEnd", &PlayerController::gameEnd)
      .Required("hideUI", &PlayerController::hideUI)
      .RequiredCarrying<tj::ParticleSystem>("fireParticle", &PlayerController::fireParticle)
      .Required("tapToRetry", &PlayerController::tapToRetry)
      .Required("tapToRetryPannel", &PlayerController::tapToRetryPannel)
      .Required("finishLineAnimation", &PlayerController::finishLineAnimation)
      .Required("continueButton", &PlayerController::continueButton)
      .Internal("hasGameStarted", &PlayerController::hasGameStarted)
      .Handler("OnGameStart", &PlayerController::OnGameStart)
      .Handler("ContinueButtonShow", &PlayerController::ContinueButtonShow)
      .NeedsOnOwnObject<tj::RigidBody>()
      .CallsManager<SoundManager>()
      .CallsManager<CoinManager>()
      .LooksUp(names::kSkipButtonPath)
      .LooksUp(names::kSettingsButtonPath)
      .LooksUp(names::kSkinButtonPath);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<PlayerController>("PlayerController", &Describe);

// The mouse's pointer id in the UI input.
constexpr int kMousePointer = -1;

}  // namespace

void PlayerController::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void PlayerController::OnStart() {
  rb = Object().GetComponent<tj::RigidBody>();
}

void PlayerController::OnFrame() {
  if (gameEnd) return;
  if (!tj::engine::Input(*this).pointerDown) return;
  if (IsPointerOverUI()) return;
  if (!onGround && currentJump >= max_jump) return;
  Jump();
}

bool PlayerController::IsPointerOverUI() {
  // Class-wide, so it asks the scene of the published controller; the engine keeps no input
  // outside a scene's runtime, and with no controller there is no pointer to ask about.
  const PlayerController* self = singleton.Get();
  if (!self) return false;
  if (tj::engine::IsPointerOverUi(*self, kMousePointer)) return true;
  const auto& touches = tj::engine::Input(*self).touches;
  // The count is read again at each step.
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const tj::Touch& touch = touches[i];
    // A finger that was already down when it came over a button is a tap on the world.
    if (touch.phase != tj::TouchPhase::Began) continue;
    if (tj::engine::IsPointerOverUi(*self, touch.fingerId)) return true;
  }
  return false;
}

void PlayerController::Jump() {
  hideUI->SetActive(false);
  // The whole velocity: a jump in the air cancels the fall.
  rb->SetVelocity({JumpX, JumpY, 0.0f});
  onGround = false;
  ++currentJump;
  // Aimed from the angle of this moment, so a tap during a flip adds another half turn.
  const float z = player->GetTransform().EulerAngles().z;
  tj::engine::Tweens(*this).RotateZ(*player, z + kFlipDegrees, kFlipSeconds);
  tapSound->Play();
  OnGameStart();
  MoveSkipButton(kSkipJumpX, kSkipJumpSeconds);
}

void PlayerController::OnGameStart() {
  if (hasGameStarted) return;
  GetScene().Find(names::kSettingsButtonPath)->SetActive(false);
  GetScene().Find(names::kSkinButtonPath)->SetActive(false);
  hasGameStarted = true;
}

void PlayerController::OnContactBegin(const tj::Contact& contact) {
  // Any contact at all, a wall or a platform's side too, and whatever the run's state.
  onGround = true;
  currentJump = 0;
  if (tj::SceneObject* other = contact.other.Get(); other && other->Tag() == names::kFloorTag) {
    FailOnFloor();
  }
  // Read again: the floor steps ran in between.
  if (tj::SceneObject* other = contact.other.Get(); other && other->Tag() == names::kFinishTag) {
    Win();
  }
}

void PlayerController::FailOnFloor() {
  tj::engine::Log(*this, "Hit floor");
  gameEnd = true;
  // The character vanishes; the steps below still run.
  Object().SetActive(false);
  SoundManager::singleton->OnPlayerFallOnFloorSound();
  tapToRetry->Play("TapToRetry");
  tapToRetryPannel->Play("TapToRetryPannel");
  // The copy stays until the scene unloads; the template carries a ParticleSystem.
  tj::SceneObject& copy =
      GetScene().Copy(*fireParticle, player->GetTransform().Position(), glm::vec3(0.0f));
  copy.GetComponent<tj::ParticleSystem>()->Play();
}

void PlayerController::Win() {
  tj::engine::Log(*this, "Hit Finish Line");
  gameEnd = true;
  SoundManager::singleton->OnFinishGameSound();
  CoinManager::singleton->GivePlayerMoneyCounting(kFinishCoins);
  finishLineAnimation->Play("FinishLineAnimation001");
  MoveSkipButton(kSkipWinX, kSkipWinSeconds);
  CallLater("ContinueButtonShow", kContinueDelaySeconds);
}

void PlayerController::ContinueButtonShow() {
  continueButton->SetActive(true);
}

void PlayerController::MoveSkipButton(float x, float seconds) {
  tj::engine::Tweens(*this).MoveLocalX(*GetScene().Find(names::kSkipButtonPath), x, seconds);
}

}  // namespace game
