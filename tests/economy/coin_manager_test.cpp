// The coin wallet: the balance at start, counted and plain gifts, takes, the count-up timing
// with overlapping routines, and sums held at the 32-bit limits.
#include "economy/coin_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// The ends of the 32-bit range, where the wallet's sums must hold instead of wrapping round.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// One wait of the count-up routine: 0.05 s is three frames of 1/60 s.
constexpr int kWait = 3;

// A wallet whose scene sets `coins` as the fallback balance, with or without its label.
std::string WalletScene(const std::string& coins, bool withLabel = true) {
  // Without the label only the reference is dropped. The Coins text stays in the scene, so a test
  // can still read it and see that nobody wrote to it.
  std::string label = withLabel ? R"(, "playerCoinsTextAmount": "Coins")" : "";
  return R"({"objects": [
      {"name": "Wallet", "components": [{"type": "CoinManager")" +
         (coins.empty() ? "" : ", \"playerCoins\": " + coins) + label + R"(}]},
      {"name": "Coins", "components": [{"type": "Text", "text": "scene"}]}]})";
}

class CoinManagerTest : public SceneFixture {
 protected:
  // Looked up on each call because every load brings a new wallet, and a reference kept across a
  // load would point into the old scene.
  game::CoinManager& Wallet() { return *game::CoinManager::singleton; }
  std::string Label() { return Get<tj::Text>("Coins").GetText(); }
  // The label after each of `waits` further waits of the routine.
  std::vector<std::string> LabelsOverWaits(int waits) {
    std::vector<std::string> seen;
    for (int i = 0; i < waits; ++i) {
      // Exactly one wait passes per sample, so each entry is the label just after the routine's
      // next step.
      Frames(kWait);
      seen.push_back(Label());
    }
    return seen;
  }
};

TEST_F(CoinManagerTest, StartShowsTheStoredBalanceElseTheSceneValueAndWritesNothing) {
  struct Case {
    const char* what;
    const char* sceneCoins;  // "" when the scene sets none
    bool stored;
    std::int32_t storedValue;
    std::string shown;
  };
  const Case cases[] = {
      {"no key, scene value", "120", false, 0, "120"},
      {"no key, no scene value", "", false, 0, "0"},
      {"stored balance wins", "120", true, 300, "300"},
      {"stored negative balance", "5", true, -42, "-42"},
      {"stored zero is a balance, not absent", "120", true, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store outlives the scene, so a balance left by the previous row would win over this
    // row's scene value.
    store.DeleteKey("CoinAmount");
    if (c.stored) store.SetInt("CoinAmount", c.storedValue);
    Load(WalletScene(c.sceneCoins));
    Frames(1);
    EXPECT_EQ(Label(), c.shown);
    EXPECT_EQ(std::to_string(Wallet().playerCoins), c.shown);
    // The count-up counter is separate from the label: it stays at 0 until a counted gift sets it,
    // even while the label shows the balance.
    EXPECT_EQ(Wallet().displayMoney, 0);
    EXPECT_EQ(store.HasKey("CoinAmount"), c.stored) << "the start step writes nothing";
  }
}

TEST_F(CoinManagerTest, CountedGiftIsStoredAtOnceAndCountedOneCoinPerWait) {
  Load(WalletScene("120"));
  Frames(1);
  Wallet().GivePlayerMoneyCounting(50);
  EXPECT_EQ(store.GetInt("CoinAmount", -1), 170) << "the full balance is saved at once";
  EXPECT_EQ(Wallet().playerCoins, 170);
  // The counter is set to the balance before the gift, 120, and one step is taken before the call
  // returns.
  EXPECT_EQ(Label(), "121") << "the first step runs inside the call";
  EXPECT_TRUE(OnDisk().empty()) << "the wallet does not flush";

  // Two frames are about 0.033 s, short of the 0.05 s wait. The third frame completes it.
  Frames(kWait - 1);
  EXPECT_EQ(Label(), "121") << "not before 0.05 s";
  Frames(1);
  EXPECT_EQ(Label(), "122");
  // The label stood at 122 after one wait, so 47 more bring it to 122 + 47 = 169. Index 46 is the
  // last of them.
  std::vector<std::string> labels = LabelsOverWaits(47);
  EXPECT_EQ(labels[46], "169") << "48 waits";
  Frames(kWait);
  EXPECT_EQ(Label(), "170") << "49 waits, about 2.45 s";
  Frames(kWait * 20);
  EXPECT_EQ(Label(), "170") << "it stays at the balance";
  EXPECT_EQ(Wallet().displayMoney, 170);
  // A routine that has caught up keeps waiting, which is what lets it count a later rise of the
  // balance.
  EXPECT_EQ(rt->Timers().RunningRoutines(), 1u) << "the routine never ends by itself";
}

TEST_F(CoinManagerTest, SecondCountedGiftJumpsToTheOldBalanceAndTwoRoutinesClimbTwoPerWait) {
  Load(WalletScene("120"));
  Frames(1);
  Wallet().GivePlayerMoneyCounting(50);
  // One step in the call and ten waits give 120 + 1 + 10 = 131.
  LabelsOverWaits(10);
  ASSERT_EQ(Label(), "131");
  Wallet().GivePlayerMoneyCounting(50);
  // The second gift resets the shared counter to 170, the balance it found, and steps once. The 39
  // coins from 131 to 170 are skipped and not counted.
  EXPECT_EQ(Label(), "171") << "the counter jumps to the balance before the gift, plus 1";
  EXPECT_EQ(store.GetInt("CoinAmount", -1), 220);
  // Both routines advance the same counter, so each wait adds two.
  EXPECT_EQ(LabelsOverWaits(3), (std::vector<std::string>{"173", "175", "177"}));
  // From 177 at two per wait the counter is at 219 after 21 waits. In the next one only the first
  // routine may step, since the second then finds the counter already at 220.
  LabelsOverWaits(30);
  EXPECT_EQ(Label(), "220") << "never past the balance";
  EXPECT_EQ(rt->Timers().RunningRoutines(), 2u) << "one routine more per counted gift";
}

TEST_F(CoinManagerTest, RiseByAPlainGiftIsCountedByTheRunningRoutine) {
  Load(WalletScene("120"));
  Frames(1);
  Wallet().GivePlayerMoneyCounting(2);
  // The first wait reaches 122 and the other two change nothing, so the routine is idle but alive
  // when the plain gift comes.
  LabelsOverWaits(3);
  ASSERT_EQ(Label(), "122");
  Wallet().GivePlayerMoney(3);
  EXPECT_EQ(Label(), "125") << "a plain gift shows at once";
  // The plain gift wrote 125 to the label but left the counter at 122, so the label falls back to
  // 123 and climbs again.
  EXPECT_EQ(LabelsOverWaits(3), (std::vector<std::string>{"123", "124", "125"}))
      << "and the routine counts on from its counter";
}

TEST_F(CoinManagerTest, TakeWhileCountingShowsTheBalanceThenCountsOnOnlyIfTheCounterIsBelow) {
  struct Case {
    const char* what;
    std::int32_t take;
    std::vector<std::string> nextLabels;
  };
  // The counter stands at 126 in both rows. Taking 30 leaves 140, so the routine goes on with 127.
  // Taking 60 leaves 110, below the counter, so the routine stops writing and the label keeps the
  // new balance.
  const Case cases[] = {
      {"counter below the new balance", 30, {"127", "128", "129"}},
      {"counter above the new balance", 60, {"110", "110", "110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.DeleteKey("CoinAmount");
    Load(WalletScene("120"));
    Frames(1);
    Wallet().GivePlayerMoneyCounting(50);
    LabelsOverWaits(5);
    ASSERT_EQ(Label(), "126");
    Wallet().TakePlayerMoney(c.take);
    EXPECT_EQ(Label(), std::to_string(170 - c.take)) << "the new balance shows at once";
    EXPECT_EQ(store.GetInt("CoinAmount", -1), 170 - c.take);
    EXPECT_EQ(LabelsOverWaits(3), c.nextLabels);
  }
}

TEST_F(CoinManagerTest, ZeroAndNegativeCountedGiftsLeaveTheLabel) {
  struct Case {
    std::int32_t gift;
    std::int32_t stored;
  };
  // Both gifts set the counter to the old balance, 120. That is not below the new balance of 120
  // or 100, so no step is taken and the label is not written.
  for (const Case c : {Case{0, 120}, Case{-20, 100}}) {
    SCOPED_TRACE(c.gift);
    store.DeleteKey("CoinAmount");
    Load(WalletScene("120"));
    Frames(1);
    Wallet().GivePlayerMoneyCounting(c.gift);
    Frames(kWait * 3);
    EXPECT_EQ(Label(), "120");
    EXPECT_EQ(store.GetInt("CoinAmount", -1), c.stored) << "written even when unchanged";
  }
}

TEST_F(CoinManagerTest, TakeBeyondTheBalanceGoesNegative) {
  Load(WalletScene("30"));
  Frames(1);
  // A take is neither refused nor floored at zero: 30 - 100 is stored and shown as -70.
  Wallet().TakePlayerMoney(100);
  EXPECT_EQ(Label(), "-70");
  EXPECT_EQ(store.GetInt("CoinAmount", 0), -70);
  EXPECT_EQ(Wallet().GetPlayerMoney(), -70);
}

TEST_F(CoinManagerTest, WithoutALabelPlainGiftsAndTakesStillChangeAndStoreTheBalance) {
  Load(WalletScene("40", false));
  ::testing::internal::CaptureStderr();
  // The wallet's start step runs in this frame, so the capture around it would catch a warning
  // about the missing label.
  Frames(1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a wallet may have no label";
  Wallet().GivePlayerMoney(15);
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 55);
  Wallet().TakePlayerMoney(5);
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 50);
  EXPECT_EQ(Label(), "scene") << "the unreferenced text is untouched";
}

TEST_F(CoinManagerTest, DestroyedLabelIsSkippedByPlainGifts) {
  Load(WalletScene("40"));
  Frames(1);
  // Destroyed after the start step, so the wallet had a working label and lost it. From here only
  // the store is checked, since Label() would look up the missing object: 40 + 10 - 3 = 47.
  rt->ActiveScene()->Destroy(Obj("Coins"));
  Wallet().GivePlayerMoney(10);
  Wallet().TakePlayerMoney(3);
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 47);
}

TEST_F(CoinManagerTest, SceneChangeWhileCountingShowsTheFullBalanceInTheNextScene) {
  Load(WalletScene("120"));
  Frames(1);
  Wallet().GivePlayerMoneyCounting(50);
  LabelsOverWaits(4);
  // The change comes with the counter at 125. Nothing is lost, because the gift stored 170 at once
  // and a stored balance wins over the new scene's 0.
  Load(WalletScene("0"));
  Frames(1);
  EXPECT_EQ(Label(), "170");
  Frames(kWait * 5);
  EXPECT_EQ(Label(), "170") << "the old scene's routines went with it";
  // The new wallet starts no routine of its own until it gets a counted gift.
  EXPECT_EQ(rt->Timers().RunningRoutines(), 0u);
}

TEST_F(CoinManagerTest, SecondWalletInTheSceneDestroysItsOwnObject) {
  Load(R"({"objects": [
      {"name": "Wallet", "components": [{"type": "CoinManager", "playerCoinsTextAmount": "Coins"}]},
      {"name": "Extra", "components": [{"type": "CoinManager", "playerCoins": 9}]},
      {"name": "Coins", "components": [{"type": "Text"}]}]})");
  // Wallet comes first in the scene and claims the singleton, so the later Extra is the one to go,
  // already during the load.
  EXPECT_EQ(rt->ActiveScene()->Find("Extra"), nullptr) << "the newcomer destroyed its object";
  EXPECT_EQ(&game::CoinManager::singleton->Object(), &Obj("Wallet"));
}

TEST(CoinSums, AddAndSubtractHoldAtTheThirtyTwoBitLimits) {
  struct Case {
    std::int32_t a, b, sum, difference;
  };
  // The rows sit on both sides of the limits. 0 - kMin would be one more than kMax and is held
  // there, while -1 - kMax is exactly kMin and needs no holding.
  const Case cases[] = {
      {120, 50, 170, 70},         {5, -7, -2, 12},
      {kMax, 1, kMax, kMax - 1},  {kMax, kMax, kMax, 0},
      {kMin, -1, kMin, kMin + 1}, {kMin, kMin, kMin, 0},
      {kMax, kMin, -1, kMax},     {kMin, kMax, -1, kMin},
      {0, kMin, kMin, kMax},      {-1, kMax, kMax - 1, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(game::SaturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
}

TEST_F(CoinManagerTest, WalletBalanceStopsAtTheLimitsInsteadOfWrapping) {
  Load(WalletScene(std::to_string(kMax - 10)));
  Frames(1);
  Wallet().GivePlayerMoneyCounting(50);
  EXPECT_EQ(store.GetInt("CoinAmount", 0), kMax);
  // The gift would pass the limit by 40. The counter still starts from the old balance, kMax - 10,
  // and takes its first step.
  EXPECT_EQ(Label(), std::to_string(kMax - 9));
  // Nine waits reach kMax and the rest must not step further, as one more coin would overflow the
  // counter.
  LabelsOverWaits(20);
  EXPECT_EQ(Label(), std::to_string(kMax)) << "the counter stops at the held balance";

  // The stored kMax would otherwise win over the next scene's value near kMin.
  store.DeleteKey("CoinAmount");
  Load(WalletScene(std::to_string(kMin + 10)));
  Frames(1);
  Wallet().TakePlayerMoney(100);
  EXPECT_EQ(store.GetInt("CoinAmount", 0), kMin);
  EXPECT_EQ(Label(), std::to_string(kMin));
}

}  // namespace
}  // namespace tj::test
