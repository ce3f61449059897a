// RunRecord: watches a level's run through the platform (the tap cue of each accepted tap, the
// debug log's "Hit Finish Line" and "Hit floor") and keeps the level's best time and stars,
// the furthest level reached and the play counters under keys of its own; at a win it shows
// the time, "NEW BEST" and the stars filling one by one on the end panel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/watch/game_watch.h"

namespace extras {

class RunRecord : public tj::Component, public tj::Watcher {
 public:
  // Scene-set.
  std::string tapCue = "tap.wav";  // the cue each accepted tap plays
  tj::Ref<tj::SceneObject> result;  // the panel shown after a win
  tj::Ref<tj::Text> timeText;
  tj::Ref<tj::Text> bestText;
  tj::Ref<tj::SceneObject> newBest;  // shown when the run beat the saved best
  tj::Ref<tj::Text> star1, star2, star3;
  std::string timeFormat = "TIME {time}";
  std::string bestFormat = "BEST {time}";
  tj::Color starOn{255, 205, 40, 255};
  tj::Color starOff{90, 90, 110, 255};
  float showDelay = 0.6f;  // seconds from the win to the panel
  float starStep = 0.35f;  // seconds between stars

  // Set by the extras when they add the record to a level: the level's par and the levels.
  std::int32_t parMs = 0;
  std::int32_t levelCount = 0;

  // Internal state.
  std::int32_t level = 0;  // the level number the player sees
  double firstTapAt = -1.0;
  std::int32_t runTaps = 0;
  std::int32_t timeMs = -1;  // the winning time, -1 before a win
  std::int32_t bestMs = -1;  // the best after this run
  std::int32_t stars = 0;
  bool beatBest = false;
  bool ended = false;
  std::int32_t starsShown = 0;

  void OnStart() override;
  void OnFrame() override;
  void OnWatchedLine(std::string_view line) override;
  void OnWatchedCue(std::string_view clip) override;

 private:
  enum class Heard { Nothing, Win, Fall };
  void Won(double at);
  void Fell(double at);
  void AddPlayTime(double until);
  tj::Routine ShowResult();

  Heard heard_ = Heard::Nothing;
  double heardAt_ = 0.0;
  double playCountedTo_ = -1.0;  // the clock time the played time was counted up to
  std::string bestKey_, starsKey_;
};

// The furthest level's build index in `store` (absent: "CurrentLevel", held to the levels).
std::int32_t FurthestLevel(const tj::SaveStore& store, std::int32_t levelCount);
// Raises it to `buildIndex` when that is further, and returns the furthest after.
std::int32_t RaiseFurthest(tj::SaveStore& store, std::int32_t buildIndex, std::int32_t levelCount);

}  // namespace extras
