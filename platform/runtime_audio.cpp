// The runtime's audio output and the engine-wide audio pause, which lasts for the process.
#include "platform/audio/audio_output.h"
#include "platform/runtime.h"

namespace tj {

void Runtime::SetAudioOutput(AudioOutput* output) {
  audio_ = output;
  if (audio_) audio_->SetPaused(audioPaused_);
}

void Runtime::SetAudioPaused(bool paused) {
  audioPaused_ = paused;
  if (audio_) audio_->SetPaused(paused);
}

}  // namespace tj
