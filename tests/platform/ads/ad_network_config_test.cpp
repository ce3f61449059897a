// Reading the advertising settings file.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/ad_network_config.h"

namespace tj::ads {
namespace {

// Reads the real settings file from the source assets, so an edit there that breaks a rule of the
// parser or drops a title fails here.
TEST(AdSettingsFile, TheShippedFileLoadsWithASevenDigitGameId) {
  AdSettings s;
  ASSERT_EQ(LoadAdSettings(std::string(TAPJUMP_SOURCE_ASSETS) + "/ads.json", s), "");
  EXPECT_EQ(s.gameId.size(), 7u);
  EXPECT_TRUE(IsValidGameId(s.gameId));
  // The order is compared too, not just the set of names.
  EXPECT_EQ(s.network.placements,
            (std::vector<std::string>{"video", "rewardedVideo", "skipLevelAd"}));
  EXPECT_EQ(s.network.rewardedPlacements,
            (std::vector<std::string>{"rewardedVideo", "skipLevelAd"}));
  EXPECT_GT(s.network.adSeconds, 0.0);
  for (const std::string& placement : s.network.placements) {
    EXPECT_EQ(s.network.titles.count(placement), 1u) << placement << " has words for a player";
    EXPECT_NE(PlacementTitle(s.network, placement), placement) << "never the id itself";
  }
  EXPECT_EQ(PlacementTitle(s.network, "skipLevelAd"), "Skip this level");
  EXPECT_EQ(PlacementTitle(s.network, "rewardedVideo"), "Rewarded video");
}

// Only one title is given. The other two fall back to words for a rewarded placement and for a
// plain video, so the player does not see an id.
TEST(AdSettingsFile, APlacementWithNoTitleShowsWordsForItsKind) {
  AdSettings s;
  ASSERT_EQ(ParseAdSettings(R"({"titles": {"skipLevelAd": "Skip this level"}})", "ads.json", s),
            "");
  EXPECT_EQ(PlacementTitle(s.network, "skipLevelAd"), "Skip this level");
  EXPECT_EQ(PlacementTitle(s.network, "rewardedVideo"), "Rewarded video");
  EXPECT_EQ(PlacementTitle(s.network, "video"), "Video advert");
}

TEST(AdSettingsFile, AbsentFieldsKeepTheirDefaults) {
  AdSettings s;
  // Set before parsing, so a parser that started again from a fresh settings object would lose it
  // and fail the check below.
  s.network.automatic = true;  // the mode is the backend's, never the file's
  ASSERT_EQ(ParseAdSettings(R"({"failureRate": 0.25, "seed": 9})", "ads.json", s), "");
  EXPECT_DOUBLE_EQ(s.network.failureRate, 0.25);
  EXPECT_EQ(s.network.seed, 9u);
  EXPECT_DOUBLE_EQ(s.network.readyDelaySeconds, 1.0);
  EXPECT_DOUBLE_EQ(s.network.adSeconds, 5.0);
  EXPECT_TRUE(s.network.automatic);
  EXPECT_EQ(s.gameId, "");
  EXPECT_EQ(s.network.placements.size(), 3u);
}

TEST(AdSettingsFile, BadInputIsOneMessageNamingTheFileAndTheFieldAndChangesNothing) {
  struct Case {
    const char* text;
    // For a rejected value this is the path of the field; for text that cannot be read it is a
    // piece of the reader's own message.
    const char* field;  // expected in the message
  };
  // The seed 4294967296 is 2 to the power 32, one more than 32 unsigned bits can hold. A game id
  // must be a string of digits, so the bare number is refused as well. Rewarded placements and
  // titles may name only listed placements. In the out-of-range message, column 15 is where the
  // number 1e400 starts.
  const Case cases[] = {
      {R"({"gameId": "18a9213"})", "/gameId"},
      {R"({"gameId": 1849213})", "/gameId"},
      {R"({"gameId": ""})", "/gameId"},
      {R"({"readyDelaySeconds": -1})", "/readyDelaySeconds"},
      {R"({"adSeconds": 0})", "/adSeconds"},
      {R"({"adSeconds": "5"})", "/adSeconds"},
      {R"({"failureRate": 1.5})", "/failureRate"},
      {R"({"failureRate": -0.1})", "/failureRate"},
      {R"({"seed": -3})", "/seed"},
      {R"({"seed": 1.5})", "/seed"},
      {R"({"seed": 4294967296})", "/seed"},
      {R"({"placements": "video"})", "/placements"},
      {R"({"placements": ["video", ""]})", "/placements"},
      {R"({"placements": ["video", "video"]})", "/placements"},
      {R"({"placements": ["video"], "rewardedPlacements": ["rewardedVideo"]})",
       "/rewardedPlacements"},
      {R"({"automatic": true})", "/automatic"},
      {R"({"titles": ["Skip this level"]})", "/titles"},
      {R"({"titles": {"skipLevelAd": ""}})", "/titles"},
      {R"({"titles": {"skipLevelAd": 3}})", "/titles"},
      {R"({"titles": {"skipLevel": "Skip this level"}})", "/titles"},
      {R"({"failureRate": 0.1,})", "byte"},
      {R"({"adSeconds": 1e400})", "number out of range at line 1, column 15"},
      {R"({"seed": 1e400})", "number overflow parsing '1e400'"},
      {R"([1, 2])", "object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdSettings s;
    // A value is in place before the parse, so a failed read that cleared or overwrote it would be
    // noticed.
    s.gameId = "1849213";
    const std::string err = ParseAdSettings(c.text, "assets/ads.json", s);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file name.
    EXPECT_EQ(err.rfind("assets/ads.json: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.field), std::string::npos) << err;
    EXPECT_EQ(s.gameId, "1849213");
    EXPECT_DOUBLE_EQ(s.network.failureRate, 0.0);
    // In the rewarded-placements case the list of one placement is valid by itself and the error
    // lies in the later field. Finding 3 here shows that nothing is taken over until the whole
    // text has passed.
    EXPECT_EQ(s.network.placements.size(), 3u);
  }
}

// A file that cannot be opened gives an error text with its path, not an empty string, which would
// mean success.
TEST(AdSettingsFile, AMissingFileIsNamed) {
  AdSettings s;
  const std::string err = LoadAdSettings("/nonexistent/ads.json", s);
  EXPECT_NE(err.find("/nonexistent/ads.json"), std::string::npos) << err;
}

}  // namespace
}  // namespace tj::ads
