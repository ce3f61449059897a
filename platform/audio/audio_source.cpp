// AudioSource: its scene-file fields, the clip's path and the hand-over to the audio output.
#include "platform/audio/audio_source.h"

#include <filesystem>

#include "platform/audio/audio_output.h"
#include "platform/load/component_registry.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_services.h"
#include "platform/watch/game_watch.h"

namespace tj {

namespace {

[[maybe_unused]] const bool registered =
    RegisterComponent<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
      t.FileName("clip", &AudioSource::clip, AudioSource::kClipFile)
          .Field("volume", &AudioSource::volume, checks::Within(0.0f, 1.0f));
    });

}  // namespace

const FileNameRule AudioSource::kClipFile{"clip", "assets/sounds"};

// With the assets folder "game/assets", the clip "tap.wav" gives "game/assets/sounds/tap.wav".
std::string AudioSource::ClipPath() const {
  const std::filesystem::path& assets = Services().AssetsDir();
  if (assets.empty()) return clip;
  return (assets / "sounds" / clip).string();
}

const std::string& AudioSource::CachedClipPath() {
  // pathMade_ is needed besides the comparison: an empty clip equals the initial pathClip_ and
  // would otherwise look cached. A change of the assets folder alone does not rebuild the path.
  if (!pathMade_ || pathClip_ != clip) {
    path_ = ClipPath();
    pathClip_ = clip;
    pathMade_ = true;
  }
  return path_;
}

void AudioSource::OnCreate() {
  // Done before the output is looked up, so the path is ready even when there is no output yet.
  if (!clip.empty()) CachedClipPath();
  AudioOutput* out = Services().Audio();
  if (!out) return;
  if (clip.empty()) {
    Warn("AudioSource on \"" + Object().Path() + "\" has no clip; it will play nothing");
    return;
  }
  std::string error;
  // A failed preload only warns; the clip stays set, and Play still hands it to the output.
  if (!out->Preload(CachedClipPath(), error)) {
    Warn("AudioSource on \"" + Object().Path() + "\": clip \"" + clip +
         "\" cannot be loaded: " + error);
  }
}

void AudioSource::Play() {
  // Asked for, heard or not: a muted game plays its cues into the pause.
  if (!clip.empty()) Services().Watch().Cue(clip);
  AudioOutput* out = Services().Audio();
  // No clip is a scene without that sound, already reported at creation.
  if (!out || clip.empty()) return;
  out->Play(CachedClipPath(), volume);
}

}  // namespace tj
