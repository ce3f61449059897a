// The SDL2_mixer audio output.
#include "app/window/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <type_traits>

#ifdef TAPJUMP_MIXER_LIBRARY
#include <dlfcn.h>
#endif

#include "platform/log/log.h"

namespace tj {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// Cues overlap, each on a mixing channel of its own; beyond this many at once a new cue is
// dropped rather than cutting one off.
constexpr int kStartMixChannels = 8;
constexpr int kMaxMixChannels = 32;

}  // namespace

// The SDL2_mixer functions the output calls. On the desktop the library is loaded when the
// device is opened, after the first picture, rather than when the program starts: it brings
// some thirty decoder libraries with it.
struct SdlAudioOutput::Mixer {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  std::string error;  // why the library cannot be used; empty when it can

  // Loaded once for the whole program, and kept.
  static const Mixer& Get() {
    static const Mixer mixer = Load();
    return mixer;
  }

 private:
  static Mixer Load() {
    Mixer m;
#ifdef TAPJUMP_MIXER_LIBRARY
    void* library = dlopen(TAPJUMP_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      m.error = std::string("the sound library cannot be loaded: ") + (why != nullptr ? why : "?");
      return m;
    }
    auto find = [&m, library](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      if (function == nullptr && m.error.empty()) {
        m.error = std::string("the sound library " TAPJUMP_MIXER_LIBRARY " has no ") + name;
      }
    };
#define TJ_MIXER_FUNCTION(name) find(m.name, "Mix_" #name)
#else
#define TJ_MIXER_FUNCTION(name) m.name = &Mix_##name
#endif
    TJ_MIXER_FUNCTION(OpenAudio);
    TJ_MIXER_FUNCTION(CloseAudio);
    TJ_MIXER_FUNCTION(AllocateChannels);
    TJ_MIXER_FUNCTION(LoadWAV);
    TJ_MIXER_FUNCTION(FreeChunk);
    TJ_MIXER_FUNCTION(HaltChannel);
    TJ_MIXER_FUNCTION(GroupAvailable);
    TJ_MIXER_FUNCTION(Volume);
    TJ_MIXER_FUNCTION(PlayChannel);
    TJ_MIXER_FUNCTION(Pause);
    TJ_MIXER_FUNCTION(Resume);
#undef TJ_MIXER_FUNCTION
    return m;
  }
};

SdlAudioOutput::SdlAudioOutput(std::filesystem::path soundsDir)
    : soundsDir_(std::move(soundsDir)) {}

SdlAudioOutput::~SdlAudioOutput() {
  // The mixer is used only once the device is open: chunks are loaded only then.
  if (open_) {
    mix_->HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
      if (chunk != nullptr) mix_->FreeChunk(chunk);
    }
    mix_->CloseAudio();
  }
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Open() {
  if (tried_) return;  // one attempt, so one warning at most
  tried_ = true;
  const Mixer& mixer = Mixer::Get();
  if (!mixer.error.empty()) {
    Warn(mixer.error + "; the game runs silent");
    deferred_.clear();
    return;
  }
  mix_ = &mixer;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) subsystemStarted_ = true;
  if (subsystemStarted_ &&
      mix_->OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) == 0) {
    open_ = true;
  } else {
    const std::string firstError = SDL_GetError();
    // Override, so a driver named in SDL_AUDIODRIVER that failed does not win again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (subsystemStarted_) {
      // The subsystem is up on the failed driver; switching in place keeps its use count.
      SDL_AudioInit("dummy");
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      subsystemStarted_ = true;
    }
    if (subsystemStarted_ &&
        mix_->OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) == 0) {
      open_ = true;
      Warn("no audio device could be opened (" + firstError + "); the game runs silent");
    } else {
      Warn("no audio device could be opened (" + firstError + "), nor SDL's dummy driver (" +
           SDL_GetError() + "); the game runs silent");
    }
  }
  if (open_) {
    mix_->AllocateChannels(kStartMixChannels);
    ApplyPause();
    for (const std::string& clip : deferred_) {
      std::string error;
      if (Chunk(clip, error) == nullptr && !error.empty()) Warn(error);
    }
  }
  deferred_.clear();
}

Mix_Chunk* SdlAudioOutput::Chunk(const std::string& clipPath, std::string& error) {
  if (auto found = chunks_.find(clipPath); found != chunks_.end()) return found->second;
  if (auto failed = failures_.find(clipPath); failed != failures_.end()) {
    error = failed->second;
    return nullptr;
  }
  const std::filesystem::path file = soundsDir_ / clipPath;
  // Checked apart from the decoder, whose message for a missing file names no file, and
  // because nothing can be decoded while running silent.
  if (!std::ifstream(file, std::ios::binary)) {
    error = file.string() + ": the sound clip cannot be read";
    failures_[clipPath] = error;
    return nullptr;
  }
  if (!open_) {
    // Asked for before the device is opened: loaded as soon as it is.
    if (!tried_) deferred_.push_back(clipPath);
    return nullptr;
  }
  Mix_Chunk* chunk = mix_->LoadWAV(file.string().c_str());
  if (chunk == nullptr) {
    error = file.string() + ": the sound clip cannot be loaded: " + SDL_GetError();
    failures_[clipPath] = error;
    return nullptr;
  }
  chunks_[clipPath] = chunk;
  return chunk;
}

bool SdlAudioOutput::Preload(const std::string& clipPath, std::string& error) {
  error.clear();
  Chunk(clipPath, error);
  return error.empty();
}

void SdlAudioOutput::Play(const std::string& clipPath, float volume) {
  // A cue started while paused stays silent: it is not queued for later.
  if (!open_ || paused_ || suspended_) return;
  std::string error;
  // A clip that failed before (at its preload, say) was reported then; one warning a clip.
  const bool failedBefore = failures_.count(clipPath) > 0;
  Mix_Chunk* chunk = Chunk(clipPath, error);
  if (chunk == nullptr) {
    if (!failedBefore) Warn(error);
    return;
  }
  int channel = mix_->GroupAvailable(-1);
  if (channel < 0) {
    const int have = mix_->AllocateChannels(-1);
    if (have >= kMaxMixChannels) return;
    mix_->AllocateChannels(std::min(have * 2, kMaxMixChannels));
    channel = mix_->GroupAvailable(-1);
    if (channel < 0) return;
  }
  // The volume goes on the idle channel before it starts, so no sample plays at the last
  // cue's volume.
  const float v = std::clamp(volume, 0.0f, 1.0f);
  mix_->Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
  mix_->PlayChannel(channel, chunk, 0);
}

void SdlAudioOutput::SetPaused(bool paused) {
  paused_ = paused;
  ApplyPause();
}

void SdlAudioOutput::SetSuspended(bool suspended) {
  suspended_ = suspended;
  ApplyPause();
}

void SdlAudioOutput::ApplyPause() {
  if (!open_) return;
  if (paused_ || suspended_) {
    mix_->Pause(-1);
  } else {
    mix_->Resume(-1);
  }
}

}  // namespace tj
