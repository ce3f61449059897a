// SoundManager: the scene's four sound cues, each played on request by another component.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class SoundManager : public tj::Component {
 public:
  static inline tj::Ref<SoundManager> singleton;

  tj::Ref<tj::AudioSource> buttonClick;
  tj::Ref<tj::AudioSource> fallOnFloor;
  tj::Ref<tj::AudioSource> finishGame;
  tj::Ref<tj::AudioSource> buySkin;

  void OnCreate() override;

  // The cues never look at the mute setting: the engine-wide audio pause silences them.
  void OnButtonClickSound();
  void OnPlayerFallOnFloorSound();
  void OnFinishGameSound();
  void OnPlayerBuySkin();
};

}  // namespace game
