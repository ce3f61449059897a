// The sound button: the saved "SoundIconOn" setting, its icon and the engine-wide audio pause.
#include "audio/audio_on_off.h"

#include "audio/sound_manager.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace game {

namespace {

// A first launch counts as muted.
constexpr std::int32_t kFallback = 0;

void Describe(tj::TypeBuilder<AudioOnOff>& t) {
  // Sprite names stay inside the sprites folder.
  t.FileName("soundOnIcon", &AudioOnOff::soundOnIcon, tj::Image::kSpriteFile)
      .FileName("soundOffIcon", &AudioOnOff::soundOffIcon, tj::Image::kSpriteFile)
      .Handler("OnSoundButtonClick", &AudioOnOff::OnSoundButtonClick)
      .NeedsOnOwnObject<tj::Image>()
      .CallsManager<SoundManager>();
}

[[maybe_unused]] const bool registered = tj::RegisterComponent<AudioOnOff>("AudioOnOff", &Describe);

}  // namespace

void AudioOnOff::OnStart() {
  tj::SaveStore& store = tj::engine::Store(*this);
  if (store.GetInt(names::kSoundIconOnKey, kFallback) == 1) {
    if (!soundOnIcon.empty()) ShowIcon(soundOnIcon);
    tj::engine::SetAudioPaused(*this, false);
    return;
  }
  if (store.GetInt(names::kSoundIconOnKey, kFallback) == 0) {
    if (!soundOffIcon.empty()) ShowIcon(soundOffIcon);
    tj::engine::SetAudioPaused(*this, true);
  }
  // Any other stored value leaves the icon and the pause as they are.
}

void AudioOnOff::OnSoundButtonClick() {
  tj::SaveStore& store = tj::engine::Store(*this);
  // Save, icon, click cue, pause: the cue starts while the pause still has its old value.
  if (store.GetInt(names::kSoundIconOnKey, kFallback) == 1) {
    store.SetInt(names::kSoundIconOnKey, 0);
    ShowIcon(soundOffIcon);
    SoundManager::singleton->OnButtonClickSound();
    tj::engine::SetAudioPaused(*this, true);
    return;
  }
  if (store.GetInt(names::kSoundIconOnKey, kFallback) == 0) {
    store.SetInt(names::kSoundIconOnKey, 1);
    ShowIcon(soundOnIcon);
    SoundManager::singleton->OnButtonClickSound();
    tj::engine::SetAudioPaused(*this, false);
  }
  // Any other stored value: the button does nothing until the setting is 0 or 1 again.
}

void AudioOnOff::ShowIcon(const std::string& sprite) {
  Object().GetComponent<tj::Image>()->SetSprite(sprite);
}

}  // namespace game
