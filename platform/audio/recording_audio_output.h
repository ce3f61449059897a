// RecordingAudioOutput: an output that lists the cues played, for tests and the headless runner.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"

namespace tj {

struct PlayRecord {
  std::string clip;  // as passed to Play
  float volume = 1.0f;
  bool pausedAtThatMoment = false;
  bool suspendedAtThatMoment = false;
  // What a player would have heard.
  bool Heard() const { return !pausedAtThatMoment && !suspendedAtThatMoment; }
};

class RecordingAudioOutput : public AudioOutput {
 public:
  explicit RecordingAudioOutput(std::filesystem::path soundsDir = {})
      : soundsDir_(std::move(soundsDir)) {}

  void Play(const std::string& clipPath, float volume) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void SetSuspended(bool suspended) override { suspended_ = suspended; }
  // Checks that the file exists and is a WAV or OGG file, as the sound card output would
  // load it, so a headless run catches a missing or wrong clip too.
  bool Preload(const std::string& clipPath, std::string& error) override;

  const std::vector<PlayRecord>& Plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  bool Paused() const { return paused_; }
  bool Suspended() const { return suspended_; }

 private:
  std::filesystem::path soundsDir_;
  std::vector<PlayRecord> plays_;
  bool paused_ = false;
  bool suspended_ = false;
};

}  // namespace tj
