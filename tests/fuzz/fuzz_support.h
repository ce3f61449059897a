// Shared by the fuzz targets: the game's shipped assets and a runtime set up as the headless
// runner sets it up, so a fuzzed scene meets the same services a played one does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/start/game_start.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"

namespace tj::fuzz {

// A property the target checks; a broken one ends the run as a crash, so libFuzzer keeps
// the input.
inline void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
  }
}

inline std::string Text(const unsigned char* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Discards what it is given.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

inline std::ostream& Discard() {
  static NullBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

// The game as it starts, on an in-memory store with the shipped assets and build list, a
// recording audio output and the simulated ad network running by itself.
struct Game {
  SaveStore store;
  DebugLog log;
  RecordingAudioOutput audio;
  std::unique_ptr<app::GameSession> session;

  Game() {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    session = std::make_unique<app::GameSession>(TAPJUMP_SOURCE_ASSETS, true, store, log);
    session->Rt().SetAudioOutput(&audio);
    Require(session->Rt().LoadBuildList().empty(), "the shipped build list loads");
  }
  ~Game() {
    session.reset();
    ResetClassState();
  }
  Runtime& Rt() { return session->Rt(); }
};

}  // namespace tj::fuzz
