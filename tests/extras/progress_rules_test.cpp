// The extras' rules: stars against a par, the daily streak, calendar days, times and texts,
// the next skin to save for and the par file.
#include "extras/progress_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extras/extras_install.h"
#include "extras/next_skin_goal.h"
#include "extras/world_map.h"

namespace extras {
namespace {

// Checks the extras' rule functions directly, with plain values and no scene or runtime. Cases sit
// mostly in tables, with the inputs or a short description as the failure message, and the loops
// use EXPECT so that one bad row does not hide the next. The tests share no state and can run in
// any order.
TEST(ExtrasRules, StarsAtEachThreshold) {
  struct Case {
    std::int32_t time, par;
    int stars;
  };
  // Both limits are inclusive, so rows sit on each side of them: with a par of 1000, 1100 still
  // earns three stars and 1101 two, 1350 earns two and 1351 one.
  const Case cases[] = {
      {5000, 6083, 3},  {6083, 6083, 3}, {6691, 6083, 3},  // within 10 % over par: 6691.3
      {6692, 6083, 2},  {8212, 6083, 2},                   // within 35 %: 8212.05
      {8213, 6083, 1},  {60000, 6083, 1},
      {1000, 1000, 3},  {1100, 1000, 3}, {1101, 1000, 2}, {1350, 1000, 2}, {1351, 1000, 1},
      {5000, 0, 1},     {5000, -1, 1},                     // no par: a win is one star
      {INT32_MAX, 1, 1},                                   // no overflow in the percentages
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StarsFor(c.time, c.par), c.stars) << c.time << " ms against " << c.par;
  }
}

TEST(ExtrasRules, DailyStreakAcrossDays) {
  struct Case {
    const char* what;
    std::int32_t today, lastDay, streak;
    bool pays;
    std::int32_t newStreak, coins;
  };
  // A day pays 20 coins times the new streak, up to 100, so day 3 gives 60 and day 5 onward 100.
  // The streak grows only when today is lastDay + 1 and the saved streak is above 0 and below
  // INT32_MAX, where adding one would overflow; any other later day restarts it at 1. When today
  // is not after lastDay, nothing is paid and the streak is kept.
  const Case cases[] = {
      {"first start ever", 100, kNeverPaid, 0, true, 1, 20},
      {"the next day", 101, 100, 1, true, 2, 40},
      {"day 3", 102, 101, 2, true, 3, 60},
      {"day 5", 104, 103, 4, true, 5, 100},
      {"day 6 stays at 100", 105, 104, 5, true, 6, 100},
      {"a long streak", 1000, 999, 400, true, 401, 100},
      {"same day again", 101, 101, 2, false, 2, 0},
      {"clock set back", 99, 101, 2, false, 2, 0},
      {"a missed day restarts", 103, 101, 2, true, 1, 20},
      {"a saved streak of 0 next day", 102, 101, 0, true, 1, 20},
      {"a streak at the limit", 102, 101, INT32_MAX, true, 1, 20},
  };
  for (const Case& c : cases) {
    const DailyOutcome out = DailyFor(c.today, c.lastDay, c.streak);
    EXPECT_EQ(out.pays, c.pays) << c.what;
    EXPECT_EQ(out.streak, c.newStreak) << c.what;
    EXPECT_EQ(out.coins, c.coins) << c.what;
  }
}

TEST(ExtrasRules, DatesReadAndCount) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t day;
  };
  // Day 0 is 1970-01-01 and earlier dates are refused. The form must be exact: four, two and two
  // digits with dashes, no sign and nothing after. The day must also exist, so February 29 passes
  // in 2028 but not in 2027.
  const Case cases[] = {
      {"1970-01-01", true, 0},      {"2027-01-04", true, 20822}, {"2028-02-29", true, 21243},
      {"2027-02-29", false, 0},     {"2027-13-01", false, 0},    {"2027-00-10", false, 0},
      {"2027-1-4", false, 0},       {"2027/01/04", false, 0},    {"", false, 0},
      {"1969-12-31", false, 0},     {"2027-01-04x", false, 0},   {"+027-01-04", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -7, so a ParseDate that reports success without setting the day is caught.
    std::int32_t day = -7;
    EXPECT_EQ(ParseDate(c.text, day), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(day, c.day) << c.text;
    }
  }
  // Day numbers and dates go round the calendar, leap years included.
  for (std::int32_t day = 0; day < 40000; day += 7) {
    // The range runs from 1970 into 2079, so it includes 2000, a century year that is a leap year,
    // but not 2100, which is not.
    int y = 0, m = 0, d = 0;
    CivilDate(day, y, m, d);
    EXPECT_EQ(DayNumber(y, m, d), day);
  }
}

TEST(ExtrasRules, TimesAndTexts) {
  EXPECT_EQ(TimeText(6083), "6.08 s");
  // Times round to the nearest hundredth, with halves going up.
  EXPECT_EQ(TimeText(6085), "6.09 s");
  EXPECT_EQ(TimeText(0), "0.00 s");
  EXPECT_EQ(TimeText(-5), "0.00 s");
  EXPECT_EQ(TimeText(59994), "59.99 s");
  // Rounding comes before the choice of form: 59995 ms becomes 60.00 s and so moves to minutes,
  // instead of showing as "60.00 s".
  EXPECT_EQ(TimeText(59995), "1:00.00");
  EXPECT_EQ(TimeText(65250), "1:05.25");
  EXPECT_EQ(PlayedText(0), "0:00");
  // Unlike TimeText, PlayedText cuts off the part second: 65999 ms is still 1:05.
  EXPECT_EQ(PlayedText(65999), "1:05");
  EXPECT_EQ(PlayedText(3723000), "1:02:03");
  EXPECT_EQ(Fill("TIME {time}", {{"time", "6.08 s"}}), "TIME 6.08 s");
  EXPECT_EQ(Fill("{a}{b}{a}", {{"a", "1"}, {"b", "2"}}), "121");
  // Unknown names and a brace that is never closed stay in the text as they are.
  EXPECT_EQ(Fill("{unknown} {", {{"a", "1"}}), "{unknown} {");
  EXPECT_EQ(Fill("", {}), "");
}

TEST(ExtrasRules, NextSkinGoal) {
  struct Case {
    const char* what;
    std::array<bool, 9> owned;
    std::int32_t coins;
    std::int32_t skin, price;
    float share;
  };
  const std::array<bool, 9> none{};
  std::array<bool, 9> firstThree{true, true, true};
  std::array<bool, 9> allButSix{true, true, true, true, true, false, true, true, true};
  std::array<bool, 9> all{};
  all.fill(true);
  // Index k - 1 of owned stands for skin k. Skin 1 is not offered even when its flag is false, so
  // a new player's goal is skin 2. The share is coins over price held within 0 and 1: 250 of 500
  // gives 0.5, 900 of 500 gives 1. With every skin owned the price is 0 and the share is 1.
  const Case cases[] = {
      {"a new player", none, 0, 2, 500, 0.0f},
      {"half way", none, 250, 2, 500, 0.5f},
      {"enough", none, 900, 2, 500, 1.0f},
      {"the cheapest not owned", firstThree, 1000, 4, 1500, 1000.0f / 1500.0f},
      {"only one left", allButSix, 10, 6, 2500, 10.0f / 2500.0f},
      {"a balance below zero", none, -40, 2, 500, 0.0f},
      {"every skin owned", all, 70, 0, 0, 1.0f},
  };
  for (const Case& c : cases) {
    const SkinGoal goal = NextSkinGoalFor(c.owned, c.coins);
    EXPECT_EQ(goal.skin, c.skin) << c.what;
    EXPECT_EQ(goal.price, c.price) << c.what;
    EXPECT_FLOAT_EQ(goal.Share(), c.share) << c.what;
  }
}

TEST(ExtrasRules, ParTimesFile) {
  struct Case {
    const char* text;
    const char* fault;  // a piece of the error, or "" for none
  };
  // Extra keys such as "replay" are accepted, but a level given as text is refused, not converted.
  const Case cases[] = {
      {R"({"levels": [{"level": 1, "parMs": 6083}, {"level": 2, "parMs": 4617, "replay": "x"}]})", ""},
      {R"({"levels": []})", ""},
      {R"({})", "expected"},
      {R"([])", "expected"},
      {R"({"levels": [{"level": 1}]})", "each level"},
      {R"({"levels": [{"level": "1", "parMs": 5}]})", "each level"},
      {R"({"levels": [{"level": 0, "parMs": 5}]})", "a level from 1"},
      {R"({"levels": [{"level": 3, "parMs": 0}]})", "above 0"},
      {R"({"levels": [{"level": 3, "parMs": 1}, {"level": 3, "parMs": 2}]})", "twice"},
  };
  for (const Case& c : cases) {
    ParTimes pars;
    const std::string error = ReadParTimes(nlohmann::json::parse(c.text), pars);
    // Rows without a fault need their own check, because find("") succeeds in any string and would
    // accept any error.
    if (*c.fault == '\0') {
      EXPECT_EQ(error, "") << c.text;
    } else {
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << ": " << error;
    }
  }
  ParTimes pars;
  ASSERT_EQ(ReadParTimes(nlohmann::json::parse(cases[0].text), pars), "");
  EXPECT_EQ(pars.at(1), 6083);
  EXPECT_EQ(pars.at(2), 4617);
}

}  // namespace
}  // namespace extras
