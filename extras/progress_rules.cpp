// The extras' rules: stars, the daily streak, calendar days and the shown texts.
#include "extras/progress_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace extras {

// Pure calculations on whole numbers, apart from LocalToday, which reads the clock. DailyFor takes
// its coins from DailyCoins, while ParseDate and LocalToday both turn dates into day numbers
// through DayNumber. Nothing is stored between calls, so callers pass in the saved state and save
// the outcome themselves.
int StarsFor(std::int32_t timeMs, std::int32_t parMs) {
  if (parMs <= 0) return 1;
  // Widened: a slow run times a percentage does not fit 32 bits.
  const std::int64_t scaled = static_cast<std::int64_t>(timeMs) * 100;
  // Both sides are scaled by 100, so nothing is rounded: with par 10000 ms, 11000 still earns
  // three stars and 11001 earns two.
  if (scaled <= static_cast<std::int64_t>(parMs) * kThreeStarPercent) return 3;
  if (scaled <= static_cast<std::int64_t>(parMs) * kTwoStarPercent) return 2;
  return 1;
}

std::int32_t DailyCoins(std::int32_t streak) {
  if (streak < 1) return 0;
  // The cap is reached at streak 5 (100 / 20) and returned before multiplying, so a huge streak
  // cannot overflow.
  if (streak >= kDailyMost / kDailyStep) return kDailyMost;
  return streak * kDailyStep;
}

DailyOutcome DailyFor(std::int32_t today, std::int32_t lastDay, std::int32_t streak) {
  DailyOutcome out;
  out.streak = streak;
  if (lastDay != kNeverPaid && today <= lastDay) return out;
  // Widened so that adding 1 to the largest day number cannot overflow.
  const bool nextDay = lastDay != kNeverPaid && static_cast<std::int64_t>(lastDay) + 1 == today;
  out.pays = true;
  // A saved streak below 1, or one at the 32-bit limit, restarts at 1 even on the next day.
  out.streak = nextDay && streak >= 1 && streak < INT32_MAX ? streak + 1 : 1;
  out.coins = DailyCoins(out.streak);
  return out;
}

// Howard Hinnant's days-from-civil algorithm.
std::int32_t DayNumber(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the end; January 1970 belongs to year
  // 1969 here.
  const int y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted by 399 to round down.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilDate(std::int32_t days, int& year, int& month, int& day) {
  const std::int64_t z = static_cast<std::int64_t>(days) + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool ParseDate(std::string_view text, std::int32_t& days) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::string_view pieces[3] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
  for (int i = 0; i < 3; ++i) {
    for (char c : pieces[i]) {
      // from_chars would accept a minus sign and stop quietly at a stray character, so each piece
      // must be all digits first.
      if (c < '0' || c > '9') return false;
    }
    std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), parts[i]);
  }
  const int year = parts[0], month = parts[1], day = parts[2];
  if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
  const std::int32_t n = DayNumber(year, month, day);
  int y = 0, m = 0, d = 0;
  CivilDate(n, y, m, d);
  // An impossible day rolls over in the conversion: 2027-02-30 comes back as 2027-03-02 and no
  // longer matches.
  if (y != year || m != month || d != day) return false;  // 2027-02-30 and the like
  days = n;
  return true;
}

std::int32_t LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string TimeText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  // Rounded before minutes are split off, so 59996 ms becomes 6000 hundredths and reads "1:00.00",
  // not "60.00 s".
  const std::int64_t hundredths = (ms + 5) / 10;
  const std::int64_t minutes = hundredths / 6000;
  const std::int64_t rest = hundredths % 6000;
  char text[40];
  if (minutes == 0) {
    std::snprintf(text, sizeof text, "%lld.%02lld s", static_cast<long long>(rest / 100),
                  static_cast<long long>(rest % 100));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(rest / 100), static_cast<long long>(rest % 100));
  }
  return text;
}

std::string Fill(std::string_view format,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
  // Grown as it goes: a short text stays in the string's own room and allocates nothing.
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] == '{') {
      const std::size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view name = format.substr(i + 1, close - i - 1);
        auto it = std::find_if(values.begin(), values.end(),
                               [name](const auto& v) { return v.first == name; });
        if (it != values.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    // For an unknown name only the brace is copied and the scan resumes right after it, so
    // "{a{coins}" still gets its coins filled in. Inserted values are not scanned again.
    out += format[i++];
  }
  return out;
}

}  // namespace extras
