// The rules of the extras as plain functions: stars from a time and a par, the daily reward's
// streak and pay, the next skin to save for, local calendar days, and the texts they show.
#pragma once

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace extras {

// Stars for a winning time against the level's par: 3 within 10 % over par (or faster), 2
// within 35 %, 1 for any other win. No par (0 or less) gives 1 for a win.
inline constexpr int kThreeStarPercent = 110;
inline constexpr int kTwoStarPercent = 135;
int StarsFor(std::int32_t timeMs, std::int32_t parMs);

// The coins of day `streak` of a streak (1 the first day): 20, 40, 60, 80, 100, then 100.
inline constexpr std::int32_t kDailyStep = 20;
inline constexpr std::int32_t kDailyMost = 100;
std::int32_t DailyCoins(std::int32_t streak);

// The daily reward at a start on `today`, from the saved last day paid (`lastDay`, absent:
// kNeverPaid) and streak. The day after the last one paid grows the streak; a later day
// starts it again at 1; the same day or an earlier one (a clock set back) pays nothing.
inline constexpr std::int32_t kNeverPaid = INT32_MIN;
struct DailyOutcome {
  bool pays = false;
  std::int32_t streak = 0;  // the streak to save (unchanged when nothing is paid)
  std::int32_t coins = 0;
};
DailyOutcome DailyFor(std::int32_t today, std::int32_t lastDay, std::int32_t streak);

// Days since 1970-01-01 of a calendar date (proleptic Gregorian), and back.
std::int32_t DayNumber(int year, int month, int day);
void CivilDate(std::int32_t days, int& year, int& month, int& day);
// "YYYY-MM-DD" to a day number; false for anything else or a date that does not exist.
bool ParseDate(std::string_view text, std::int32_t& days);
// Today on the machine's local calendar.
std::int32_t LocalToday();

// A time in milliseconds as the player reads it: "6.60 s", "1:05.25".
std::string TimeText(std::int64_t ms);

// `format` with each "{name}" replaced by its value; an unknown name stays as written.
std::string Fill(std::string_view format,
                 std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace extras
