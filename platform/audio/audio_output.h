// AudioOutput: where the engine's sound cues go (the sound card, or a record for tests).
#pragma once

#include <string>

namespace tj {

// A clip path names the sound file; an output made with a sounds folder reads a relative
// path from that folder, one made without reads it as given. An AudioSource in a runtime with
// an assets folder hands over ASSETS/sounds/CLIP, to be read as given (an output with a
// folder would join a relative assets folder twice); in one without, the bare clip name.
// Main thread only.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts the clip; a clip played again while it still sounds overlaps itself. `volume` is
  // 0..1.
  virtual void Play(const std::string& clipPath, float volume) = 0;
  // The engine-wide pause that the game's mute button owns: while set nothing is heard,
  // and cues started meanwhile stay silent for good.
  virtual void SetPaused(bool paused) = 0;
  // The platform's own pause while the window is in the background. It silences output as
  // the pause does but is kept apart from it, so coming back never unmutes a muted game.
  virtual void SetSuspended(bool suspended) = 0;
  // Loads the clip ahead of its first play, so a missing or broken file is a clear error at
  // scene load rather than a silent cue later. False with `error` set when it cannot load.
  virtual bool Preload(const std::string& clipPath, std::string& error) = 0;
};

}  // namespace tj
