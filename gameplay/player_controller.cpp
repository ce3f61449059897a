// The player controller: tap handling with its guards, the jump, and the two run outcomes.
#include "gameplay/player_controller.h"

#include "audio/sound_manager.h"
#include "economy/coin_manager.h"
#include "gameplay/required_ref.h"
#include "platform/engine.h"
#include "platform/fx/particle_system.h"
#include "platform/load/component_registry.h"
#include "platform/load/internal_field.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"
#include "platform/scene/scene.h"

namespace game {

tj::Ref<PlayerController> PlayerController::singleton;

namespace {

constexpr const char* kFloorTag = "Floor";
constexpr const char* kFinishTag = "FinishLine";
constexpr const char* kSkipButtonPath = "Canvas/Skip";
constexpr float kFlipDegrees = 180.0f;
constexpr float kFlipSeconds = 0.5f;
constexpr float kSkipJumpX = -530.0f;
constexpr float kSkipJumpSeconds = 0.6f;
constexpr float kSkipWinX = -1125.0f;
constexpr float kSkipWinSeconds = 1.0f;
constexpr std::int32_t kFinishCoins = 50;
constexpr double kContinueDelaySeconds = 3.0;

void Describe(tj::TypeBuilder<PlayerController>& t) {
  t.ClassField("singleton", &PlayerController::singleton)
      .Field("player", &PlayerController::player)
      .Field("rb", &PlayerController::rb)
      .Field("JumpX", &PlayerController::JumpX)
      .Field("JumpY", &PlayerController::JumpY);
  tj::InternalField(t, "onGround", &PlayerController::onGround);
  tj::ClassConstant(t, "max_jump", &PlayerController::max_jump);
  tj::InternalField(t, "currentJump", &PlayerController::currentJump);
  t.Field("tapSound", &PlayerController::tapSound);
  tj::InternalField(t, "gameEnd", &PlayerController::gameEnd);
  t.Field("hideUI", &PlayerController::hideUI)
      .Field("fireParticle", &PlayerController::fireParticle)
      .Field("tapToRetry", &PlayerController::tapToRetry)
      .Field("tapToRetryPannel", &PlayerController::tapToRetryPannel)
      .Field("finishLineAnimation", &PlayerController::finishLineAnimation)
      .Field("continueButton", &PlayerController::continueButton);
  tj::InternalField(t, "hasGameStarted", &PlayerController::hasGameStarted);
  t.Handler("OnGameStart", &PlayerController::OnGameStart)
      .Handler("ContinueButtonShow", &PlayerController::ContinueButtonShow);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<PlayerController>("PlayerController", &Describe);
[[maybe_unused]] const bool resetRegistered =
    tj::RegisterClassStateReset([] { PlayerController::singleton.Reset(); });

// The mouse's pointer id in the UI event system.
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
  if (tj::SceneObject* ui = Required(hideUI, *this, "hideUI")) ui->SetActive(false);
  // The whole velocity: a jump in the air cancels the fall.
  if (tj::RigidBody* body = Required(rb, *this, "rb")) body->SetVelocity({JumpX, JumpY, 0.0f});
  onGround = false;
  ++currentJump;
  if (tj::SceneObject* character = Required(player, *this, "player")) {
    // Aimed from the angle of this moment, so a tap during a flip adds another half turn.
    const float z = character->GetTransform().EulerAngles().z;
    tj::engine::Tweens(*this).RotateZ(*character, z + kFlipDegrees, kFlipSeconds);
  }
  if (tj::AudioSource* sound = Required(tapSound, *this, "tapSound")) sound->Play();
  OnGameStart();
  MoveSkipButton(kSkipJumpX, kSkipJumpSeconds);
}

void PlayerController::OnGameStart() {
  if (hasGameStarted) return;
  if (tj::SceneObject* settings = RequiredObject(*this, "Canvas/SettingsButton")) {
    settings->SetActive(false);
  }
  if (tj::SceneObject* skins = RequiredObject(*this, "Canvas/SkinButton")) {
    skins->SetActive(false);
  }
  hasGameStarted = true;
}

void PlayerController::OnContactBegin(const tj::Contact& contact) {
  // Any contact at all, a wall or a platform's side too, and whatever the run's state.
  onGround = true;
  currentJump = 0;
  if (tj::SceneObject* other = contact.other.Get(); other && other->Tag() == kFloorTag) {
    FailOnFloor();
  }
  // Read again: the floor steps ran in between.
  if (tj::SceneObject* other = contact.other.Get(); other && other->Tag() == kFinishTag) {
    Win();
  }
}

void PlayerController::FailOnFloor() {
  tj::engine::Log(*this, "Hit floor");
  gameEnd = true;
  // The character vanishes; the steps below still run.
  Object().SetActive(false);
  if (SoundManager* sounds = RequiredManager(SoundManager::singleton, *this, "SoundManager")) {
    sounds->OnPlayerFallOnFloorSound();
  }
  if (tj::Animator* retry = Required(tapToRetry, *this, "tapToRetry")) retry->Play("TapToRetry");
  if (tj::Animator* panel = Required(tapToRetryPannel, *this, "tapToRetryPannel")) {
    panel->Play("TapToRetryPannel");
  }
  tj::SceneObject* fire = Required(fireParticle, *this, "fireParticle");
  tj::SceneObject* character = Required(player, *this, "player");
  if (fire && character) {
    // The copy stays until the scene unloads.
    tj::SceneObject& copy =
        GetScene().Instantiate(*fire, character->GetTransform().Position(), glm::vec3(0.0f));
    if (tj::ParticleSystem* particles = copy.GetComponent<tj::ParticleSystem>()) {
      particles->Play();
    } else {
      tj::Warn(DescribeOwner(*this) + ": \"fireParticle\" has no ParticleSystem to play");
    }
  }
}

void PlayerController::Win() {
  tj::engine::Log(*this, "Hit Finish Line");
  gameEnd = true;
  if (SoundManager* sounds = RequiredManager(SoundManager::singleton, *this, "SoundManager")) {
    sounds->OnFinishGameSound();
  }
  if (CoinManager* wallet = RequiredManager(CoinManager::singleton, *this, "CoinManager")) {
    wallet->GivePlayerMoneyCounting(kFinishCoins);
  }
  if (tj::Animator* finish = Required(finishLineAnimation, *this, "finishLineAnimation")) {
    finish->Play("FinishLineAnimation001");
  }
  MoveSkipButton(kSkipWinX, kSkipWinSeconds);
  CallLater("ContinueButtonShow", kContinueDelaySeconds);
}

void PlayerController::ContinueButtonShow() {
  if (tj::SceneObject* button = Required(continueButton, *this, "continueButton")) {
    button->SetActive(true);
  }
}

void PlayerController::MoveSkipButton(float x, float seconds) {
  if (tj::SceneObject* skip = RequiredObject(*this, kSkipButtonPath)) {
    tj::engine::Tweens(*this).MoveLocalX(*skip, x, seconds);
  }
}

}  // namespace game
