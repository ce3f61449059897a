// The run's record: the time from the first accepted tap to the win, the level's best and
// stars, the furthest level and the counters, all under the extras' own keys.
#include "extras/run_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "extras/extras_keys.h"
#include "extras/progress_rules.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/scene/scene_services.h"

namespace extras {

namespace {

// Played time reaches the store a second at a time, not every frame.
constexpr double kPlayFlushSeconds = 1.0;

void Describe(tj::TypeBuilder<RunRecord>& t) {
  t.Field("tapCue", &RunRecord::tapCue)
      .Required("result", &RunRecord::result)
      .Required("timeText", &RunRecord::timeText)
      .Required("bestText", &RunRecord::bestText)
      .Required("newBest", &RunRecord::newBest)
      .Required("star1", &RunRecord::star1)
      .Required("star2", &RunRecord::star2)
      .Required("star3", &RunRecord::star3)
      .Field("timeFormat", &RunRecord::timeFormat)
      .Field("bestFormat", &RunRecord::bestFormat)
      .Field("starOn", &RunRecord::starOn)
      .Field("starOff", &RunRecord::starOff)
      .Field("showDelay", &RunRecord::showDelay, tj::checks::AtLeast(0.0f))
      .Field("starStep", &RunRecord::starStep, tj::checks::AtLeast(0.0f))
      .Internal("parMs", &RunRecord::parMs)
      .Internal("levelCount", &RunRecord::levelCount)
      .Internal("level", &RunRecord::level)
      .Internal("runTaps", &RunRecord::runTaps)
      .Internal("timeMs", &RunRecord::timeMs)
      .Internal("bestMs", &RunRecord::bestMs)
      .Internal("stars", &RunRecord::stars)
      .Internal("beatBest", &RunRecord::beatBest)
      .Internal("ended", &RunRecord::ended)
      .Internal("starsShown", &RunRecord::starsShown);
}

[[maybe_unused]] const bool registered = tj::RegisterComponent<RunRecord>("RunRecord", &Describe);

std::int32_t Saturated(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void Count(tj::SaveStore& store, const char* key, std::int64_t by) {
  store.SetInt(key, Saturated(static_cast<std::int64_t>(store.GetInt(key, 0)) + by));
}

}  // namespace

std::int32_t FurthestLevel(const tj::SaveStore& store, std::int32_t levelCount) {
  const std::int32_t last = std::max(0, levelCount - 1);
  std::int32_t furthest = store.GetInt(keys::kFurthestLevel, -1);
  if (furthest < 0) furthest = store.GetInt(game::names::kCurrentLevelKey, 0);
  // "CurrentLevel" past the last level (after the last win, or an advert in the shop) still
  // means every level was reached.
  return std::clamp(furthest, 0, last);
}

std::int32_t RaiseFurthest(tj::SaveStore& store, std::int32_t buildIndex, std::int32_t levelCount) {
  const std::int32_t last = std::max(0, levelCount - 1);
  const std::int32_t now = FurthestLevel(store, levelCount);
  const std::int32_t furthest = std::max(now, std::clamp(buildIndex, 0, last));
  // Written even when unchanged, so an old save gets the key from its "CurrentLevel" once.
  if (store.GetInt(keys::kFurthestLevel, -1) != furthest) store.SetInt(keys::kFurthestLevel, furthest);
  return furthest;
}

void RunRecord::OnStart() {
  level = GetScene().BuildIndex() + 1;
  Services().Watch().Add(*this, *this);
  tj::SaveStore& store = tj::engine::Store(*this);
  RaiseFurthest(store, level - 1, levelCount);
  // Every key a run may write is there from the level's start (0: nothing yet), so that the
  // run itself only changes values and allocates nothing.
  bestKey_ = keys::BestTime(level);
  starsKey_ = keys::Stars(level);
  for (const std::string* key : {&bestKey_, &starsKey_}) {
    if (!store.HasKey(*key)) store.SetInt(*key, 0);
  }
  for (const char* key : {keys::kStatRuns, keys::kStatTaps, keys::kStatFalls, keys::kStatWins,
                          keys::kStatPlayMs}) {
    if (!store.HasKey(key)) store.SetInt(key, 0);
  }
  result->SetActive(false);
  newBest->SetActive(false);
}

void RunRecord::OnWatchedCue(std::string_view clip) {
  if (ended || clip != tapCue) return;
  tj::SaveStore& store = tj::engine::Store(*this);
  if (firstTapAt < 0.0) {
    firstTapAt = Services().Now();
    playCountedTo_ = firstTapAt;
    Count(store, keys::kStatRuns, 1);
  }
  ++runTaps;
  Count(store, keys::kStatTaps, 1);
}

void RunRecord::OnWatchedLine(std::string_view line) {
  // Only the first outcome of a run counts; the controller allows one.
  if (ended || heard_ != Heard::Nothing) return;
  if (line == keys::kWinLine) {
    heard_ = Heard::Win;
  } else if (line == keys::kFallLine) {
    heard_ = Heard::Fall;
  } else {
    return;
  }
  heardAt_ = Services().Now();
}

void RunRecord::OnFrame() {
  if (ended) return;
  if (heard_ == Heard::Win) {
    Won(heardAt_);
  } else if (heard_ == Heard::Fall) {
    Fell(heardAt_);
  } else if (firstTapAt >= 0.0 && Services().Now() - playCountedTo_ >= kPlayFlushSeconds) {
    AddPlayTime(Services().Now());
  }
}

void RunRecord::AddPlayTime(double until) {
  if (playCountedTo_ < 0.0 || until <= playCountedTo_) return;
  const auto ms = static_cast<std::int64_t>(std::llround((until - playCountedTo_) * 1000.0));
  // What was rounded off is left for the next count, so seconds of frames add up exactly.
  playCountedTo_ += static_cast<double>(ms) / 1000.0;
  Count(tj::engine::Store(*this), keys::kStatPlayMs, ms);
}

void RunRecord::Fell(double at) {
  ended = true;
  AddPlayTime(at);
  Count(tj::engine::Store(*this), keys::kStatFalls, 1);
}

void RunRecord::Won(double at) {
  ended = true;
  AddPlayTime(at);
  tj::SaveStore& store = tj::engine::Store(*this);
  Count(store, keys::kStatWins, 1);
  // A win with no tap heard (a level that needs none) is timed from the level's start.
  const double from = firstTapAt >= 0.0 ? firstTapAt : 0.0;
  timeMs = Saturated(std::llround((at - from) * 1000.0));
  const std::int32_t old = store.GetInt(bestKey_, 0);
  beatBest = old <= 0 || timeMs < old;
  bestMs = beatBest ? timeMs : old;
  if (beatBest) store.SetInt(bestKey_, bestMs);
  stars = StarsFor(timeMs, parMs);
  if (stars > store.GetInt(starsKey_, 0)) store.SetInt(starsKey_, stars);
  // The next level is reached by the win, whether the player goes on to it or to the map.
  if (level < levelCount) RaiseFurthest(store, level, levelCount);
  StartRoutine(ShowResult());
}

tj::Routine RunRecord::ShowResult() {
  timeText->SetText(Fill(timeFormat, {{"time", TimeText(timeMs)}}));
  bestText->SetText(Fill(bestFormat, {{"time", TimeText(bestMs)}}));
  for (tj::Text* star : {star1.Get(), star2.Get(), star3.Get()}) star->SetColor(starOff);
  co_await tj::WaitSeconds{showDelay};
  result->SetActive(true);
  newBest->SetActive(beatBest);
  tj::Text* row[3] = {star1.Get(), star2.Get(), star3.Get()};
  for (int i = 0; i < stars; ++i) {
    co_await tj::WaitSeconds{starStep};
    if (tj::Text* star = row[i]) star->SetColor(starOn);
    starsShown = i + 1;
  }
}

}  // namespace extras
