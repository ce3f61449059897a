// The sound cues of a scene and the scene-wide manager rule that makes one of them the voice.
#include "audio/sound_manager.h"

#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

namespace {

// Ties each cue reference and handler to a string name, so renaming a member here leaves the name
// seen from outside unchanged.
void Describe(tj::TypeBuilder<SoundManager>& t) {
  t.Publishes(&SoundManager::singleton)
      .Required("buttonClick", &SoundManager::buttonClick)
      .Required("fallOnFloor", &SoundManager::fallOnFloor)
      .Required("finishGame", &SoundManager::finishGame)
      .Required("buySkin", &SoundManager::buySkin)
      .Handler("OnButtonClickSound", &SoundManager::OnButtonClickSound)
      .Handler("OnPlayerFallOnFloorSound", &SoundManager::OnPlayerFallOnFloorSound)
      .Handler("OnFinishGameSound", &SoundManager::OnFinishGameSound)
      .Handler("OnPlayerBuySkin", &SoundManager::OnPlayerBuySkin);
}

// The initialiser does the registering during static initialisation, with no explicit call; the
// bool only gives it somewhere to run.
[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SoundManager>("SoundManager", &Describe);

}  // namespace

// Hands the shared reference and this instance to the manager rule. AudioOnOff calls through
// singleton without checking it, so this has to run before the first click.
void SoundManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void SoundManager::OnButtonClickSound() {
  buttonClick->Play();
}
void SoundManager::OnPlayerFallOnFloorSound() {
  fallOnFloor->Play();
}
void SoundManager::OnFinishGameSound() {
  finishGame->Play();
}
// Like the other cues, uses its reference unchecked, relying on the Required entry in Describe.
void SoundManager::OnPlayerBuySkin() {
  buySkin->Play();
}

}  // namespace game
