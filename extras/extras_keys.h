// The saved keys of the extras (best times, stars, the furthest level, the daily reward, the
// play counters, the map's way back) and the debug log lines they watch for. All are new keys
// beside the game's own; the extras read the game's keys but never write them.
#pragma once

#include <cstdio>
#include <string>

namespace extras::keys {

// Per level, with the level number the player sees in three digits: "BestTime001" (ms; 0
// for a level started but not won yet), "Stars001" (0 to 3).
inline std::string BestTime(int level) {
  char text[16];
  std::snprintf(text, sizeof text, "BestTime%03d", level);
  return text;
}
inline std::string Stars(int level) {
  char text[16];
  std::snprintf(text, sizeof text, "Stars%03d", level);
  return text;
}

// The build index of the furthest level reached; never goes down. Absent in a save from
// before the extras: "CurrentLevel" stands in for it.
inline constexpr const char* kFurthestLevel = "FurthestLevel";

// The daily reward: the local day (days since 1970-01-01) last paid for, the streak of
// consecutive days it reached, and coins claimed but not yet counted into the wallet.
inline constexpr const char* kDailyLastDay = "DailyLastDay";
inline constexpr const char* kDailyStreak = "DailyStreak";
inline constexpr const char* kDailyUnpaid = "DailyUnpaid";

// Counters for the curious.
inline constexpr const char* kStatRuns = "StatRuns";    // runs begun by a first tap
inline constexpr const char* kStatFalls = "StatFalls";
inline constexpr const char* kStatWins = "StatWins";
inline constexpr const char* kStatTaps = "StatTaps";    // accepted taps
inline constexpr const char* kStatPlayMs = "StatPlayMs";  // milliseconds in a run

// The build index of the scene the map was opened from.
inline constexpr const char* kMapReturnScene = "MapReturnScene";

// The run outcomes as the debug log tells them.
inline constexpr const char* kWinLine = "Hit Finish Line";
inline constexpr const char* kFallLine = "Hit floor";

// The scene of the map.
inline constexpr const char* kMapScene = "WorldMap";

}  // namespace extras::keys
