// AudioSource: what reaches the audio output, the engine-wide pause, clip checks at load.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/recording_audio_output.h"
#include "platform/runtime.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// An assets folder of its own (tests run in parallel) holding sounds/tap.wav, a WAV header
// with no samples.
fs::path MakeAssets(const tj::test::TempDir& temp) {
  fs::path dir = temp.Path();
  fs::create_directories(dir / "sounds");
  std::ofstream wav(dir / "sounds" / "tap.wav", std::ios::binary);
  // The length is given because the text holds zero bytes, at which a plain string write would
  // stop. The 12 bytes are two four-letter tags with a four-byte size between them.
  wav.write("RIFF\x24\x00\x00\x00WAVE", 12);
  return dir;
}

// Gives each test a runtime with its own assets folder but no audio output. A test that wants one
// calls SetAudioOutput before Load, because the clip is checked when its source is created.
class AudioSourceTest : public ::testing::Test {
 protected:
  // Members are set up in the order they are declared, so the folder must come before the path
  // made from it, and the runtime last, as it uses the path, the store and the log.
  AudioSourceTest() : assets_(MakeAssets(temp_)), rt_(Options(assets_), store_, log_) {
    log_.SetSink(tj::DebugLog::Sink::CaptureOnly);
  }
  static tj::RuntimeOptions Options(const fs::path& assets) {
    tj::RuntimeOptions o;
    o.assetsDir = assets;
    return o;
  }
  // The fields are pasted in after the type, so they must begin with a comma.
  std::string Load(const std::string& fields) {
    return rt_.LoadSceneFromText("T", 0, R"({"objects": [{"name": "Sfx", "components": [
        {"type": "AudioSource")" + fields + "}]}]}");
  }
  tj::AudioSource& Source() {
    return *rt_.ActiveScene()->Find("Sfx")->GetComponent<tj::AudioSource>();
  }

  tj::test::TempDir temp_;
  fs::path assets_;
  tj::SaveStore store_;
  tj::DebugLog log_;
  tj::RecordingAudioOutput rec_;  // outlives the runtime that points at it
  tj::Runtime rt_;
};

TEST_F(AudioSourceTest, PlayReachesTheOutputWithTheFullPathAndOverlaps) {
  rt_.SetAudioOutput(&rec_);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Load(R"(, "clip": "tap.wav", "volume": 0.5)"), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the clip exists and loads";
  rt_.Frame(1.0 / 60);
  Source().Play();
  Source().Play();
  ASSERT_EQ(rec_.Plays().size(), 2u) << "a cue played again overlaps: two plays";
  EXPECT_EQ(rec_.Plays()[0].clip, (assets_ / "sounds" / "tap.wav").string());
  EXPECT_EQ(rec_.Plays()[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, PlaysDuringTheEnginePauseAreStartedButPaused) {
  rt_.SetAudioOutput(&rec_);
  ASSERT_EQ(Load(R"(, "clip": "tap.wav")"), "");
  rt_.SetAudioPaused(true);
  Source().Play();
  rt_.SetAudioPaused(false);
  Source().Play();
  ASSERT_EQ(rec_.Plays().size(), 2u);
  EXPECT_FALSE(rec_.Plays()[0].Heard());
  // Each record keeps the pause state from the moment of its play, so lifting the pause does not
  // turn the first play into one that was heard.
  EXPECT_TRUE(rec_.Plays()[0].pausedAtThatMoment);
  EXPECT_TRUE(rec_.Plays()[1].Heard());
}

TEST_F(AudioSourceTest, AMissingClipWarnsOnceAtCreation) {
  rt_.SetAudioOutput(&rec_);
  ::testing::internal::CaptureStderr();
  // A missing clip is no load error: the scene loads and only a warning is written.
  ASSERT_EQ(Load(R"(, "clip": "nothere.wav")"), "");
  Source().Play();
  Source().Play();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("clip \"nothere.wav\" cannot be loaded"), std::string::npos) << err;
  std::size_t warnings = 0;
  for (std::size_t at = err.find("warning:"); at != std::string::npos;
       at = err.find("warning:", at + 1)) {
    // The search goes on one character after the last match, so each warning is counted once.
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << "plays of the missing clip add no warnings: " << err;
  EXPECT_TRUE(log_.Lines().empty()) << "engine warnings stay out of the game's debug log";
}

TEST_F(AudioSourceTest, WithoutAnOutputPlayDoesNothing) {
  ASSERT_EQ(Load(R"(, "clip": "nothere.wav")"), "") << "no output, so nothing to preload with";
  Source().Play();
  // The recorder exists but was never handed to the runtime, so it must stay empty.
  EXPECT_TRUE(rec_.Plays().empty());
}

// No output is set here, so these checks belong to the loading of the scene and do not depend on
// sound being available. Names with a folder part are refused both when they leave the sounds
// folder and when they stay below it.
TEST_F(AudioSourceTest, ClipAndVolumeAreCheckedAtLoad) {
  struct Case {
    const char* fields;
    const char* expected;
  } cases[] = {
      {R"(, "clip": "../secret.wav")", "clip: a clip is a file name in assets/sounds"},
      {R"(, "clip": "sub/tap.wav")", "clip: a clip is a file name in assets/sounds"},
      {R"(, "clip": "..")", "clip: a clip is a file name in assets/sounds"},
      {R"(, "clip": 3)", "clip: expected a string"},
      {R"(, "volume": 1.5)", "volume: expected a number from 0 to 1, got 1.5"},
  };
  for (const Case& c : cases) {
    std::string err = Load(c.fields);
    EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
  }
}

TEST(AudioSourceNoAssets, TheBareClipNameGoesToTheOutput) {
  tj::SaveStore store;
  tj::DebugLog log;
  log.SetSink(tj::DebugLog::Sink::CaptureOnly);
  // The empty options give no assets folder, so the runtime has no path to put in front of the
  // clip name.
  tj::Runtime rt({}, store, log);
  tj::test::TempDir temp;
  // Here the output is given the sounds folder and finds the clip itself, while the play is still
  // recorded under the bare name.
  tj::RecordingAudioOutput rec(MakeAssets(temp) / "sounds");
  rt.SetAudioOutput(&rec);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(rt.LoadSceneFromText("T", 0, R"({"objects": [{"name": "Sfx", "components": [
      {"type": "AudioSource", "clip": "tap.wav"}]}]})"),
            "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "found in the output's own folder";
  rt.ActiveScene()->Find("Sfx")->GetComponent<tj::AudioSource>()->Play();
  ASSERT_EQ(rec.Plays().size(), 1u);
  EXPECT_EQ(rec.Plays()[0].clip, "tap.wav");
}

}  // namespace
