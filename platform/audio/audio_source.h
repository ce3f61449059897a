// AudioSource: one sound cue of the scene, played through the engine's audio output.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace tj {

struct FileNameRule;

class AudioSource : public Component {
 public:
  std::string clip;     // a file name in assets/sounds, "tap.wav"
  float volume = 1.0f;  // 0..1

  // Starts the clip on the runtime's audio output, if it has one. Playing again while the
  // clip still sounds overlaps it. Whether it is heard is the output's business: the
  // engine-wide pause silences it there, not here.
  void Play();

  // What the output is handed: assets/sounds/<clip> under the runtime's assets folder, or
  // the bare file name when the runtime has no assets folder (the output then looks in its
  // own sounds folder).
  std::string ClipPath() const;

  // A clip must be a plain file name, so a scene cannot point outside the sounds folder.
  static const FileNameRule kClipFile;

  // Loads the clip ahead of its first play and warns on stderr once if it cannot.
  void OnCreate() override;

 private:
  // The path Play hands over, made once for `pathClip_` (the clip at load), so a cue costs
  // no string building; made again only if `clip` was changed since.
  const std::string& CachedClipPath();
  std::string path_;
  std::string pathClip_;
  bool pathMade_ = false;
};

}  // namespace tj
