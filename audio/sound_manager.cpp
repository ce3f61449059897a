// The sound cues of a scene and the scene-wide manager rule that makes one of them the voice.
#include "audio/sound_manager.h"

#include "gameplay/required_ref.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

tj::Ref<SoundManager> SoundManager::singleton;

namespace {

void Describe(tj::TypeBuilder<SoundManager>& t) {
  t.ClassField("singleton", &SoundManager::singleton)
      .Field("buttonClick", &SoundManager::buttonClick)
      .Field("fallOnFloor", &SoundManager::fallOnFloor)
      .Field("finishGame", &SoundManager::finishGame)
      .Field("buySkin", &SoundManager::buySkin)
      .Handler("OnButtonClickSound", &SoundManager::OnButtonClickSound)
      .Handler("OnPlayerFallOnFloorSound", &SoundManager::OnPlayerFallOnFloorSound)
      .Handler("OnFinishGameSound", &SoundManager::OnFinishGameSound)
      .Handler("OnPlayerBuySkin", &SoundManager::OnPlayerBuySkin);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SoundManager>("SoundManager", &Describe);
[[maybe_unused]] const bool resetRegistered =
    tj::RegisterClassStateReset([] { SoundManager::singleton.Reset(); });

}  // namespace

void SoundManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void SoundManager::OnButtonClickSound() {
  PlayCue(buttonClick, "buttonClick");
}
void SoundManager::OnPlayerFallOnFloorSound() {
  PlayCue(fallOnFloor, "fallOnFloor");
}
void SoundManager::OnFinishGameSound() {
  PlayCue(finishGame, "finishGame");
}
void SoundManager::OnPlayerBuySkin() {
  PlayCue(buySkin, "buySkin");
}

void SoundManager::PlayCue(const tj::Ref<tj::AudioSource>& cue, const char* field) {
  if (tj::AudioSource* source = Required(cue, *this, field)) source->Play();
}

}  // namespace game
