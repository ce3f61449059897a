// One trial of the level checker: a level played headless from a fresh process state with a
// tap schedule, watched frame by frame for the win, the floor, the view and the progress bar.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tj::check {

// Frames are counted from the level's first frame, which is frame 1.
struct TrialRequest {
  int level = 1;           // the level number the player sees
  std::vector<int> taps;   // the frames of the taps, strictly increasing, from 1
  int lastFrame = 0;       // the run ends here if nothing has ended it before
};

enum class Outcome {
  Won,         // "Hit Finish Line", with the character in view and the bar moving until then
  Fell,        // "Hit floor"
  LeftView,    // the character left what the fixed camera shows below the HUD
  BarStopped,  // the finish was reached above the end line or the start distance, where the
               // bar stands still: it froze before the end
  Running,     // none of these by lastFrame
  Error,       // the level could not be loaded or has no character
};

const char* OutcomeName(Outcome o);

struct TrialResult {
  Outcome outcome = Outcome::Error;
  int frame = 0;           // the frame of the outcome, or the last frame run
  float x = 0, y = 0;      // the character's world position at that frame
  bool grounded = false;   // both jumps available at that frame
  std::string error;       // Outcome::Error
};

// Where the character must stay on the fixed camera's screen, in normalised device Y (-1 the
// bottom edge, 1 the top): all of it on the screen, and its middle below the HUD (the level
// label and the progress bar cover the top eighth).
inline constexpr float kScreenTop = 1.0f;
inline constexpr float kScreenBottom = -1.0f;
inline constexpr float kHudBottom = 0.75f;

// The headless script that plays `taps` and then runs to `lastFrame`.
std::string ScheduleScript(const std::vector<int>& taps, int lastFrame);

// The tap frames of a replay script made of frames, wait and tap commands (comments, print
// and other commands that take no time are passed over). Empty with `error` set when the
// script is malformed or drives the game otherwise (clicks, touches, adverts).
std::vector<int> TapsOfScript(const std::string& text, const std::string& label, int& endFrame,
                              std::string& error);

// Plays one trial in this process; the class-wide state is reset first, as --level N does.
TrialResult RunTrial(const std::filesystem::path& assetsDir, const TrialRequest& request);

}  // namespace tj::check
