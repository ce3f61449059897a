// The recording audio output: what it notes about each play, and how it checks clips.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/recording_audio_output.h"

namespace tj {
namespace {

// Plays clips on an output that keeps a record instead of judging by ear, and checks Preload on
// good and bad files. Each play's record must hold the pause and suspend flags as they stood when
// Play was called, so later switches leave earlier records alone, and a play counts as heard when
// neither flag was set. Preload is asked about files under the folder given to the constructor and
// reports a failure through its error string.
TEST(RecordingAudioOutput, EachPlayNotesThePauseAndTheSuspensionOfItsMoment) {
  RecordingAudioOutput out;
  out.Play("click.wav", 1.0f);
  out.SetPaused(true);
  out.Play("click.wav", 0.5f);
  out.SetSuspended(true);
  out.Play("fall.wav", 1.0f);
  out.SetPaused(false);  // the game unmutes while in the background: still silent
  out.Play("tap.wav", 1.0f);
  out.SetSuspended(false);
  out.Play("finish.wav", 1.0f);

  struct Expected {
    const char* clip;
    bool paused, suspended, heard;
  };
  const Expected expected[] = {{"click.wav", false, false, true},
                               {"click.wav", true, false, false},
                               {"fall.wav", true, true, false},
                               {"tap.wav", false, true, false},
                               {"finish.wav", false, false, true}};
  // The sizes must match before the loop, because it uses one index for both lists.
  ASSERT_EQ(out.Plays().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const PlayRecord& p = out.Plays()[i];
    EXPECT_EQ(p.clip, expected[i].clip);
    EXPECT_EQ(p.pausedAtThatMoment, expected[i].paused);
    EXPECT_EQ(p.suspendedAtThatMoment, expected[i].suspended);
    EXPECT_EQ(p.Heard(), expected[i].heard);
  }
  EXPECT_FLOAT_EQ(out.Plays()[1].volume, 0.5f);
  EXPECT_FALSE(out.Paused());
  EXPECT_FALSE(out.Suspended());
}

TEST(RecordingAudioOutput, EveryShippedCuePreloads) {
  RecordingAudioOutput out(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "sounds");
  for (const char* clip : {"tap.wav", "click.wav", "fall.wav", "finish.wav", "purchase.wav"}) {
    std::string error;
    EXPECT_TRUE(out.Preload(clip, error)) << error;
  }
}

TEST(RecordingAudioOutput, PreloadNamesAMissingOrWrongFile) {
  const test::TempDir temp;  // a folder of its own: tests run in parallel
  const auto dir = temp.Path();
  // The unnamed stream closes at the end of its statement, so the text is on disk before Preload
  // reads it.
  std::ofstream(dir / "notes.wav") << "not a sound at all";
  std::ofstream(dir / "short.wav") << "RIFF";
  RecordingAudioOutput out(dir);

  for (const char* clip : {"absent.wav", "notes.wav", "short.wav"}) {
    SCOPED_TRACE(clip);
    std::string error;
    EXPECT_FALSE(out.Preload(clip, error));
    // The message has to hold the whole path, folder included, not just the clip name.
    EXPECT_NE(error.find((dir / clip).string()), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tj
