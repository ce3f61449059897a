// Shared by the fuzz targets: the game's shipped assets and a runtime set up as the headless
// runner sets it up, so a fuzzed scene meets the same services a played one does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "ads/ad_manager.h"
#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_ad_network.h"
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

// One game runtime on an in-memory store with the shipped build list, a recording audio
// output and the simulated ad network running by itself.
struct Game {
  SaveStore store;
  DebugLog log;
  RecordingAudioOutput audio;
  ads::SimulatedAdNetwork ads;
  std::unique_ptr<Runtime> runtime;

  Game() : ads(AdConfig()) {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    game::AdManager::SetShippedGameId(ads::LoadShippedAdSettings(TAPJUMP_SOURCE_ASSETS).gameId);
    RuntimeOptions options;
    options.assetsDir = TAPJUMP_SOURCE_ASSETS;
    runtime = std::make_unique<Runtime>(options, store, log);
    runtime->SetAudioOutput(&audio);
    runtime->SetAds(&ads, [this](double now) {
      ads.Tick(now);
      ads.DeliverPending();
    });
    Require(runtime->LoadBuildList().empty(), "the shipped build list loads");
  }
  ~Game() {
    runtime.reset();
    ResetClassState();
  }

  static ads::AdNetworkConfig AdConfig() {
    ads::AdNetworkConfig config = ads::LoadShippedAdSettings(TAPJUMP_SOURCE_ASSETS).network;
    config.automatic = true;
    return config;
  }
};

}  // namespace tj::fuzz
