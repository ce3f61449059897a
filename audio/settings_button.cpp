// The settings button: alternates the panel's open and close states, with the click cue.
#include "audio/settings_button.h"

#include "audio/sound_manager.h"
#include "gameplay/required_ref.h"
#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<SettingsButton>& t) {
  t.Field("settingsAnimOpen", &SettingsButton::settingsAnimOpen)
      .Field("settingsAnimClose", &SettingsButton::settingsAnimClose)
      .Field("isSettingsOpen", &SettingsButton::isSettingsOpen)
      .Handler("OnSettingsButtonClick", &SettingsButton::OnSettingsButtonClick);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SettingsButton>("SettingsButton", &Describe);

}  // namespace

void SettingsButton::OnSettingsButtonClick() {
  if (isSettingsOpen) {
    if (tj::Animator* close = Required(settingsAnimClose, *this, "settingsAnimClose")) {
      close->Play("SettingsButtonClose");
    }
    isSettingsOpen = false;
  } else {
    if (tj::Animator* open = Required(settingsAnimOpen, *this, "settingsAnimOpen")) {
      open->Play("SettingsButtonOpen");
    }
    isSettingsOpen = true;
  }
  if (SoundManager* sounds = RequiredManager(SoundManager::singleton, *this, "SoundManager")) {
    sounds->OnButtonClickSound();
  }
}

}  // namespace game
