// The recording audio output.
#include "platform/audio/recording_audio_output.h"

#include <array>
#include <cstring>
#include <fstream>

namespace tj {

void RecordingAudioOutput::Play(const std::string& clipPath, float volume) {
  // Copies both flags into the record, so later pausing or resuming does not change what Heard()
  // says of earlier cues.
  plays_.push_back({clipPath, volume, paused_, suspended_});
}

bool RecordingAudioOutput::Preload(const std::string& clipPath, std::string& error) {
  const std::filesystem::path file = soundsDir_ / clipPath;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": the sound clip cannot be read";
    return false;
  }
  // A WAV file starts with "RIFF", four size bytes and "WAVE", hence 12 bytes; "OggS" needs only
  // four. The gcount tests reject shorter files, and nothing past this header is checked.
  std::array<char, 12> head{};
  in.read(head.data(), head.size());
  const bool wav = in.gcount() == 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
                   std::memcmp(head.data() + 8, "WAVE", 4) == 0;
  const bool ogg = in.gcount() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0;
  if (!wav && !ogg) {
    error = file.string() + ": not a WAV or OGG sound file";
    return false;
  }
  return true;
}

}  // namespace tj
