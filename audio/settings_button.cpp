// The settings button: alternates the panel's open and close states, with the click cue.
#include "audio/settings_button.h"

#include "audio/sound_manager.h"
#include "platform/load/component_registry.h"

namespace game {

namespace {

// One handler drives the panel: isSettingsOpen picks which animator and state to play and is
// flipped in the same branch, then the click cue goes out through SoundManager::singleton. That
// manager must therefore exist before the first click.
void Describe(tj::TypeBuilder<SettingsButton>& t) {
  t.Required("settingsAnimOpen", &SettingsButton::settingsAnimOpen)
      .Required("settingsAnimClose", &SettingsButton::settingsAnimClose)
      .Field("isSettingsOpen", &SettingsButton::isSettingsOpen)
      .Handler("OnSettingsButtonClick", &SettingsButton::OnSettingsButtonClick)
      .CallsManager<SoundManager>();
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SettingsButton>("SettingsButton", &Describe);

}  // namespace

void SettingsButton::OnSettingsButtonClick() {
  // Starting from false, the first click plays SettingsButtonOpen and the second
  // SettingsButtonClose.
  if (isSettingsOpen) {
    settingsAnimClose->Play("SettingsButtonClose");
    isSettingsOpen = false;
  } else {
    settingsAnimOpen->Play("SettingsButtonOpen");
    isSettingsOpen = true;
  }
  SoundManager::singleton->OnButtonClickSound();
}

}  // namespace game
