// SdlAudioOutput: sound cues through SDL2_mixer on the machine's audio device.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"

struct Mix_Chunk;

namespace tj {

class SdlAudioOutput : public AudioOutput {
 public:
  explicit SdlAudioOutput(std::filesystem::path soundsDir = {});
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the audio device; where none opens, SDL's dummy driver, and failing that the game
  // runs silent. Either fallback prints one warning. Later calls do nothing. Clips preloaded
  // before are loaded here; cues played before are not heard.
  void Open();
  // False while running silent.
  bool IsOpen() const { return open_; }

  void Play(const std::string& clipPath, float volume) override;
  void SetPaused(bool paused) override;
  void SetSuspended(bool suspended) override;
  bool Preload(const std::string& clipPath, std::string& error) override;

 private:
  // The cached clip, loading it at first use; null with `error` set when it cannot load.
  Mix_Chunk* Chunk(const std::string& clipPath, std::string& error);
  void ApplyPause();

  struct Mixer;
  const Mixer* mix_ = nullptr;  // set once the sound library is there

  std::filesystem::path soundsDir_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::string> failures_;  // clips that would not load, with the reason
  std::vector<std::string> deferred_;  // preloads asked for before Open
  bool tried_ = false;
  bool subsystemStarted_ = false;
  bool open_ = false;
  bool paused_ = false;
  bool suspended_ = false;
};

}  // namespace tj
