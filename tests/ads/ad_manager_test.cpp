// The advert manager: SDK set-up, interstitial pacing, the rewarded button, payouts and advances.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "ads/ad_manager.h"
#include "platform/load/component_registry.h"
#include "economy/coin_manager.h"
#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using ads::ShowResult;
using Lines = std::vector<std::string>;

// Records what the game asks of the SDK; its reports wait until the frame's event step.
class FakeAdSdk : public ads::AdSdk {
 public:
  // Every request in the order it came, readiness questions included, so a test can check both the
  // order and that nothing else was asked.
  Lines calls;
  // The placements IsReady answers yes for. A test fills it before the level starts, because the
  // button's state is decided then.
  std::set<std::string> ready;
  // Shared ownership keeps a listener alive here after the scene that made it has gone.
  std::vector<std::shared_ptr<ads::AdListener>> listeners;

  void Initialize(const std::string& gameId, bool testMode) override {
    calls.push_back("initialize " + gameId + (testMode ? " test" : " live"));
  }
  void AddListener(std::shared_ptr<ads::AdListener> listener) override {
    calls.push_back("listen");
    listeners.push_back(std::move(listener));
  }
  bool IsReady(const std::string& placement) override {
    calls.push_back("ready? " + placement);
    return ready.count(placement) > 0;
  }
  void Show(const std::string& placement) override { calls.push_back("show " + placement); }

  void ReportReady(const std::string& placement) {
    // The placement is captured by value because the report runs later, when the caller's string
    // may no longer exist.
    queued_.push_back([placement](ads::AdListener& l) { l.OnAdReady(placement); });
  }
  void ReportFinished(const std::string& placement, ShowResult result) {
    queued_.push_back(
        [placement, result](ads::AdListener& l) { l.OnAdFinished(placement, result); });
  }
  void ReportError(const std::string& message) {
    queued_.push_back([message](ads::AdListener& l) { l.OnAdError(message); });
  }
  void Deliver() {
    // The queue is emptied before any report runs, so a report queued by a listener waits for the
    // next Deliver and cannot disturb this loop.
    auto reports = std::move(queued_);
    queued_.clear();
    for (auto& report : reports) {
      for (auto& listener : listeners) report(*listener);
    }
  }
  // Returns the calls and leaves the list empty, so the next check sees only what came after this
  // one.
  Lines TakeCalls() { return std::exchange(calls, {}); }

 private:
  std::vector<std::function<void(ads::AdListener&)>> queued_;
};

// Sound output that notes which thread started each cue.
class ThreadNotingOutput : public RecordingAudioOutput {
 public:
  void Play(const std::string& clip, float volume) override {
    // Noted on the calling thread before the cue is recorded, so `threads` has one entry per Play
    // call and repeats show up.
    threads.push_back(std::this_thread::get_id());
    RecordingAudioOutput::Play(clip, volume);
  }
  // Accepts any clip, since the scenes name click.wav and buy.wav but the fixture writes no sound
  // files.
  bool Preload(const std::string&, std::string&) override { return true; }
  std::vector<std::thread::id> threads;
};

// Levels L0 to L6. Tests that finish an advert start low enough for the next index to exist too.
constexpr int kLevels = 7;

// A level: a wallet with `coins` as its fallback balance, the sound cues, and the AdManager
// on the object of its button, with `adFields` added to its scene-set fields.
std::string LevelScene(const nlohmann::json& adFields = nlohmann::json::object(), int coins = 100,
                       bool secondManager = false) {
  nlohmann::json ad = {{"type", "AdManager"}};
  // Fields given by the test replace those already present and add the rest; fields it leaves out
  // keep the component's own defaults.
  ad.update(adFields);
  nlohmann::json objects = {
      {{"name", "GameManager"},
       {"components",
        {{{"type", "CoinManager"}, {"playerCoins", coins}, {"playerCoinsTextAmount", "Coins"}},
         {{"type", "SoundManager"},
          {"buttonClick", "Sounds/Click"},
          {"fallOnFloor", "Sounds/Click"},
          {"finishGame", "Sounds/Click"},
          {"buySkin", "Sounds/Buy"}}}}},
      {{"name", "Sounds"},
       {"children",
        {{{"name", "Click"}, {"components", {{{"type", "AudioSource"}, {"clip", "click.wav"}}}}},
         {{"name", "Buy"}, {"components", {{{"type", "AudioSource"}, {"clip", "buy.wav"}}}}}}}},
      {{"name", "Coins"}, {"components", {{{"type", "Text"}}}}},
      {{"name", "RewardButton"}, {"components", {{{"type", "Button"}}, ad}}}};
  if (secondManager) {
    // The second manager gets the same fields as the first, so only its place in the scene tells
    // them apart.
    objects.push_back({{"name", "SecondButton"}, {"components", {{{"type", "Button"}}, ad}}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

struct AdsTest : SceneFixture {
  TempDir assets;
  TempDir saves;
  FakeAdSdk sdk;
  ThreadNotingOutput audio;
  ads::AdSettings shipped;

  void SetUp() override {
    // The start count and the initialised flag belong to the class, not to a scene, so they would
    // otherwise carry over from the test before.
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    nlohmann::json levels = nlohmann::json::array();
    for (int i = 0; i < kLevels; ++i) {
      // The position in this list is the build index, so L3 is level 3 and its file name must
      // match.
      levels.push_back("L" + std::to_string(i));
      assets.Write("scenes/L" + std::to_string(i) + ".json", LevelScene());
    }
    assets.Write("scenes/build.json", nlohmann::json{{"levels", levels}}.dump());
    // The runtime saves into this temporary folder, and OnDisk opens the same folder again to see
    // what was really written.
    store = SaveStore(saves.Path());
    RuntimeOptions options;
    options.assetsDir = assets.Path();
    ASSERT_EQ(ads::LoadAdSettings(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "ads.json", shipped),
              "");
    // Set before any level loads, because a manager whose scene gives no gameID initialises the
    // SDK with this one.
    game::AdManager::SetShippedGameId(shipped.gameId);
    rt = std::make_unique<Runtime>(options, store, log);
    ASSERT_EQ(rt->LoadBuildList(), "");
    rt->SetAudioOutput(&audio);
    // Reports queued by a test reach the listeners only when a frame runs this step, so each
    // Report call needs a Frames call after it.
    rt->SetAds(&sdk, [this](double) { sdk.Deliver(); });
  }

  // Loads a level and runs one frame, the frame in which its manager starts, asks about adverts
  // and counts the start.
  void Level(int buildIndex) {
    ASSERT_EQ(rt->LoadSceneNow(buildIndex), "");
    Frames(1);
  }
  // Looked up afresh on each call, because loading a level replaces the objects. A reference taken
  // before a level change must not be used after it.
  Button& RewardButton() { return *Find("RewardButton")->GetComponent<Button>(); }
  game::AdManager& Manager() { return *Find("RewardButton")->GetComponent<game::AdManager>(); }
  Lines Cues() {
    Lines out;
    for (const PlayRecord& p : audio.Plays())
      out.push_back(std::filesystem::path(p.clip).filename().string());
    return out;
  }
  // What a restarted game would read from the save file.
  std::int32_t OnDisk(const std::string& key) { return SaveStore(saves.Path()).GetInt(key, -1); }
};

TEST_F(AdsTest, FirstStartRegistersThenInitialisesOnceBeforeTheButtonIsSetUp) {
  ASSERT_EQ(
      rt->LoadSceneFromText("First", 0, LevelScene({{"gameID", "7654321"}, {"isTestAd", false}})),
      "");
  Frames(1);
  // Listening comes before initialising, so no early report can be missed. The last question is
  // there because start 0 is due for an interstitial.
  EXPECT_EQ(sdk.TakeCalls(), (Lines{"listen", "initialize 7654321 live", "ready? rewardedVideo",
                                    "ready? skipLevelAd", "ready? video"}));
  EXPECT_TRUE(game::AdManager::isInitialized);
  Level(1);
  // The second start neither registers nor initialises again, and start 1 is not due, so the video
  // is not asked about.
  EXPECT_EQ(sdk.TakeCalls(), (Lines{"ready? rewardedVideo", "ready? skipLevelAd"}));
  EXPECT_EQ(sdk.listeners.size(), 1u);
  // The registered listener is an object of its own, not a scene component.
  EXPECT_EQ(dynamic_cast<Component*>(sdk.listeners[0].get()), nullptr);
}

TEST_F(AdsTest, TheDefaultGameIdIsTheShippedSettingInTestMode) {
  ASSERT_TRUE(ads::IsValidGameId(shipped.gameId));
  Level(0);
  // Entry 0 is "listen", so the initialise call is entry 1.
  EXPECT_EQ(sdk.calls.at(1), "initialize " + shipped.gameId + " test");
}

TEST_F(AdsTest, TheSkipLevelReadinessDecidesTheButtonAtStart) {
  // A ready cash advert alone leaves the button off: at the start only the answer for skipLevelAd
  // counts.
  struct Case {
    std::set<std::string> ready;
    bool interactable;
  } cases[] = {{{}, false},
               {{"rewardedVideo"}, false},
               {{"skipLevelAd"}, true},
               {{"rewardedVideo", "skipLevelAd"}, true},
               {{"video"}, false}};
  for (const Case& c : cases) {
    sdk.ready = c.ready;
    Level(0);
    EXPECT_EQ(RewardButton().Interactable(), c.interactable)
        << testing::PrintToString(std::vector<std::string>(c.ready.begin(), c.ready.end()));
    // Each reload makes a new manager and button, and the new manager's listener must point at the
    // new button.
    EXPECT_EQ(Manager().Listener().myButton.Get(), &RewardButton());
    EXPECT_EQ(Manager().Listener().skipButton.Get(), &RewardButton());
  }
}

TEST_F(AdsTest, TheButtonShowsTheCashAdvertWithoutAskingIfItIsReady) {
  Level(0);
  // Drops the calls made at the start, so the exact comparison below also proves that no readiness
  // question comes before the show.
  sdk.TakeCalls();
  RewardButton().Click();
  EXPECT_EQ(sdk.TakeCalls(), Lines{"show rewardedVideo"});
  // Called directly because the button's click is tied to the cash advert.
  Manager().ShowRewardedVideoSkipLevel();
  EXPECT_EQ(sdk.TakeCalls(), Lines{"show skipLevelAd"});
}

TEST_F(AdsTest, TheInterstitialIsTriedAtEveryMultipleOfThePeriodsMagnitude) {
  struct Case {
    std::int32_t period;
    std::set<int> due;  // of the starts 0..21
  } cases[] = {{7, {0, 7, 14, 21}},
               {-7, {0, 7, 14, 21}},
               {1, {}},  // every start: filled in below
               {-1, {}},
               {0, {0}},
               {5, {0, 5, 10, 15, 20}}};
  for (int n = 0; n < 22; ++n) {
    // Entries 2 and 3 are the periods 1 and -1, for which all 22 starts are due. The order of the
    // table matters here.
    cases[2].due.insert(n);
    cases[3].due.insert(n);
  }
  // The video is ready throughout, so only the pacing decides whether it is shown.
  sdk.ready = {"video"};
  for (const Case& c : cases) {
    // Each period must count from start 0, otherwise the second case would begin at 22.
    ResetClassState();
    std::set<int> shown;
    for (int n = 0; n < 22; ++n) {
      ASSERT_EQ(rt->LoadSceneFromText("L", 0, LevelScene({{"ShowEveryStartFunction", c.period}})),
                "");
      // Start-up work happens in the frame, not in the load, so clearing here leaves just this
      // start's calls. With period -7, starts 0, 7, 14 and 21 show the video.
      sdk.TakeCalls();
      Frames(1);
      Lines calls = sdk.TakeCalls();
      if (std::find(calls.begin(), calls.end(), "show video") != calls.end()) shown.insert(n);
    }
    EXPECT_EQ(shown, c.due) << "period " << c.period;
    // Every start is counted, whether or not an interstitial was due.
    EXPECT_EQ(game::AdManager::loadCount, 22);
  }
}

TEST_F(AdsTest, ADueInterstitialThatIsNotReadyIsSkippedNotPostponed) {
  Level(0);
  // Start 0 is due and asks, but the video is not ready, so the question is the last call and no
  // show follows.
  EXPECT_EQ(sdk.TakeCalls().back(), "ready? video");
  sdk.ready = {"video"};
  // Starts 1 to 6 show nothing although the video is now ready: the missed turn is not made up.
  // Start 7 is the next multiple of the default period.
  for (int n = 1; n < 7; ++n) Level(0);
  EXPECT_EQ(std::count(sdk.calls.begin(), sdk.calls.end(), "show video"), 0);
  Level(0);
  EXPECT_EQ(sdk.calls.back(), "show video");
}

TEST_F(AdsTest, PacingHoldsForExtremePeriodsAndCounts) {
  // The magnitude of INT32_MIN does not fit in 32 bits, so it needs a wider type or equal care. A
  // period of 0 must not divide, and is due at start 0 only.
  struct Case {
    std::int32_t period, starts;
    bool due;
  } cases[] = {{INT32_MIN, 0, true},  {INT32_MIN, INT32_MAX, false}, {INT32_MAX, INT32_MAX, true},
               {INT32_MAX, 1, false}, {-1, INT32_MAX, true},         {0, 0, true},
               {0, 1, false},         {0, INT32_MAX, false},         {3, 6, true},
               {-3, 7, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::AdManager::InterstitialDue(c.period, c.starts), c.due)
        << "period " << c.period << " start " << c.starts;
  }
  // The count stays at its maximum instead of overflowing on one more start.
  game::AdManager::loadCount = INT32_MAX;
  Level(0);
  EXPECT_EQ(game::AdManager::loadCount, INT32_MAX);
}

TEST_F(AdsTest, FinishedCashAdvertPaysSavesFlushesAndMovesOn) {
  Level(4);
  // Clears cues from loading the level, so only those caused by the advert are compared.
  audio.ClearPlays();
  sdk.ReportFinished("rewardedVideo", ShowResult::Finished);
  Frames(1);
  EXPECT_EQ(Cues(), Lines{"buy.wav"});
  // The wallet's fallback balance of 100 plus the payout of 500. OnDisk opens a new store, so the
  // value must have been flushed and not just held in memory.
  EXPECT_EQ(OnDisk("CoinAmount"), 600);
  // Level 4 was active, so the saved level is 5, and the same frame has already loaded it.
  EXPECT_EQ(OnDisk("CurrentLevel"), 5);
  EXPECT_EQ(rt->ActiveBuildIndex(), 5);
  // The new level's wallet shows the whole balance at once.
  Frames(1);
  EXPECT_EQ(Find("Coins")->GetComponent<Text>()->GetText(), "600");
}

TEST_F(AdsTest, FinishedSkipAdvertMovesOnWithoutCoinsOrCue) {
  Level(2);
  audio.ClearPlays();
  sdk.ReportFinished("skipLevelAd", ShowResult::Finished);
  Frames(1);
  EXPECT_TRUE(Cues().empty());
  EXPECT_EQ(OnDisk("CurrentLevel"), 3);
  // -1 is OnDisk's fallback, so the balance was never written at all.
  EXPECT_EQ(OnDisk("CoinAmount"), -1);
  EXPECT_EQ(rt->ActiveBuildIndex(), 3);
}

TEST_F(AdsTest, SkippedFailedAndInterstitialResultsChangeNothing) {
  struct Case {
    const char* placement;
    ShowResult result;
  } cases[] = {{"rewardedVideo", ShowResult::Skipped}, {"rewardedVideo", ShowResult::Failed},
               {"skipLevelAd", ShowResult::Skipped},   {"skipLevelAd", ShowResult::Failed},
               {"video", ShowResult::Finished},        {"video", ShowResult::Skipped},
               {"unknown", ShowResult::Finished}};
  // The level is loaded once for all cases, so a change made by any of them would also fail the
  // ones after it.
  Level(2);
  for (const Case& c : cases) {
    audio.ClearPlays();
    sdk.ReportFinished(c.placement, c.result);
    // An error report goes along with every result and must be just as quiet: no save, no load and
    // no log line.
    sdk.ReportError("no fill");
    Frames(1);
    SCOPED_TRACE(std::string(c.placement) + " " + ads::ShowResultName(c.result));
    EXPECT_EQ(rt->ActiveBuildIndex(), 2);
    // Catches a level change that was asked for but has not been carried out yet, which the active
    // index alone would not show.
    EXPECT_FALSE(rt->LoadPending());
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(OnDisk("CurrentLevel"), -1);
    EXPECT_TRUE(Cues().empty());
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(AdsTest, ReadyReportsEnableTheButtonInTheFirstScene) {
  struct Case {
    const char* placement;
    bool interactable;
  } cases[] = {{"rewardedVideo", true}, {"skipLevelAd", true}, {"video", false}, {"other", false}};
  for (const Case& c : cases) {
    ResetClassState();
    // With the class state reset the next manager registers again, so the old listener has to go
    // or it would receive the reports too.
    sdk.listeners.clear();
    Level(0);
    // Nothing is ready at the start, so any later change comes from the report.
    ASSERT_FALSE(RewardButton().Interactable());
    sdk.ReportReady(c.placement);
    Frames(1);
    EXPECT_EQ(RewardButton().Interactable(), c.interactable) << c.placement;
  }
}

TEST_F(AdsTest, LaterScenesKeepTheirStartStateYetStillPayAndAdvance) {
  Level(0);
  Level(1);
  // The first scene's manager has gone with its scene, so this one survived its creation.
  ASSERT_EQ(game::AdManager::singleton.Get(), &Manager());
  ASSERT_FALSE(RewardButton().Interactable());
  sdk.ReportReady("rewardedVideo");
  sdk.ReportReady("skipLevelAd");
  Frames(1);
  // The one registered listener came from the first scene's manager, so ready reports do not touch
  // this scene's button.
  EXPECT_FALSE(RewardButton().Interactable());

  audio.ClearPlays();
  sdk.ReportFinished("rewardedVideo", ShowResult::Finished);
  Frames(1);
  EXPECT_EQ(Cues(), Lines{"buy.wav"});
  EXPECT_EQ(OnDisk("CoinAmount"), 600);
  // Counted from the active level 1, not from level 0 where the listener was made, which would
  // have given 1.
  EXPECT_EQ(OnDisk("CurrentLevel"), 2);
  EXPECT_EQ(rt->ActiveBuildIndex(), 2);

  Frames(1);
  sdk.ReportFinished("skipLevelAd", ShowResult::Finished);
  Frames(1);
  EXPECT_EQ(OnDisk("CurrentLevel"), 3);
  EXPECT_EQ(rt->ActiveBuildIndex(), 3);
  EXPECT_EQ(sdk.listeners.size(), 1u);
}

TEST_F(AdsTest, ASecondManagerInASceneRemovesItselfWithItsButton) {
  ASSERT_EQ(rt->LoadSceneFromText(
                "Two", 0, LevelScene(nlohmann::json::object(), 100, /*secondManager=*/true)),
            "");
  // Checked before any frame has run: the second manager goes during the load, and its whole
  // object goes with it.
  EXPECT_EQ(Find("SecondButton"), nullptr);
  EXPECT_EQ(game::AdManager::singleton.Get(), &Manager());
  Frames(1);
  // Only the surviving manager starts, so one scene counts as one start, and a click on its button
  // has a single handler.
  EXPECT_EQ(game::AdManager::loadCount, 1);
  EXPECT_EQ(sdk.listeners.size(), 1u);
  EXPECT_EQ(RewardButton().ListenerCount(), 1u);
}

// The real simulated network reports from its worker thread; the game must hear them only in
// the frame's event step, on the main thread.
struct AdsNetworkTest : AdsTest {
  std::unique_ptr<ads::SimulatedAdNetwork> net;
  void SetUp() override {
    // The base set-up builds the runtime and connects the fake; SetAds below then puts the
    // simulated network in its place.
    AdsTest::SetUp();
    ads::AdNetworkConfig config;
    config.automatic = true;
    config.readyDelaySeconds = 0.1;
    config.adSeconds = 0.5;
    net = std::make_unique<ads::SimulatedAdNetwork>(config);
    // Tick passes the frame's time to the network, and DeliverPending hands over its waiting
    // reports on the thread that runs the frame.
    rt->SetAds(net.get(), [this](double now) {
      net->Tick(now);
      net->DeliverPending();
    });
  }
  void TearDown() override {
    // The runtime holds a plain pointer to the network and a step that uses it, so both are
    // detached first and the network is destroyed last.
    rt->SetAds(nullptr, {});
    AdsTest::TearDown();
    net.reset();
  }
};

TEST_F(AdsNetworkTest, WorkerReportsReachTheGameOnTheMainThreadInTheFrame) {
  Level(0);
  ASSERT_FALSE(RewardButton().Interactable());
  // The worker makes its ready reports now; nothing may reach the button before a frame.
  net->Tick(rt->Now() + 1.0);
  // One second of game time is past the 0.1 second ready delay; the sleep gives the worker real
  // time to act on it. Without DeliverPending the button must stay off.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(RewardButton().Interactable());
  Frames(1);
  EXPECT_TRUE(RewardButton().Interactable());

  audio.ClearPlays();
  audio.threads.clear();
  RewardButton().Click();
  // The worker runs in its own time, so the number of frames varies. The limit of 300 makes a lost
  // report fail the test instead of hanging it.
  for (int i = 0; i < 300 && rt->ActiveBuildIndex() == 0; ++i) Frames(1);
  EXPECT_EQ(rt->ActiveBuildIndex(), 1);
  EXPECT_EQ(OnDisk("CurrentLevel"), 1);
  EXPECT_EQ(OnDisk("CoinAmount"), 600);
  ASSERT_EQ(Cues(), Lines{"buy.wav"});
  // Comparing the whole list proves both that the cue played once and that it played on the main
  // thread.
  EXPECT_EQ(audio.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace tj::test

namespace tj::test {
namespace {

// The listener outlives the scene that made it; a later scene may lack the wallet and the
// sound cues, and a finished advert there still moves on, saying once what it could not do.
TEST_F(AdsTest, AFinishedCashAdvertInASceneWithoutManagersWarnsOnceAndStillMovesOn) {
  // Overwrites level 1 before it is loaded with a scene that has neither wallet nor sounds. The
  // listener still comes from level 0.
  assets.Write("scenes/L1.json", R"({"objects": [{"name": "Bare"}]})");
  Level(0);
  Level(1);
  audio.ClearPlays();
  ::testing::internal::CaptureStderr();
  sdk.ReportFinished("rewardedVideo", ShowResult::Finished);
  // A second report in the same frame shows that each warning appears once, not once per advert.
  sdk.ReportFinished("rewardedVideo", ShowResult::Finished);
  Frames(1);
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    // Searches on from one past each match, so every occurrence is counted.
    for (auto at = warnings.find(what); at != std::string::npos; at = warnings.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("no SoundManager"), 1u) << warnings;
  EXPECT_EQ(count("no CoinManager"), 1u) << warnings;
  EXPECT_TRUE(Cues().empty());
  EXPECT_EQ(OnDisk("CoinAmount"), -1) << "no wallet, no coins";
  // Both reports arrive while level 1 is active, so the pair moves on by one level, to 2 and not
  // 3.
  EXPECT_EQ(OnDisk("CurrentLevel"), 2);
  EXPECT_EQ(rt->ActiveBuildIndex(), 2);
}

TEST_F(AdsTest, ACopiedManagerCopiesEveryFieldIntoAListenerOfItsOwn) {
  Level(0);
  game::AdManager& original = Manager();
  // Each value set here is meant to differ from the default, so a field left out of the copy would
  // show up below.
  original.gameID = "copied-id";
  original.isTestAd = false;
  original.videoAdLevel = "video2";
  original.ShowEveryStartFunction = 3;
  original.Listener().rewardedAdCash = "cash2";
  original.Listener().skipLevelAd = "skip2";
  original.Listener().level_index = 4;
  auto copy = ComponentRegistry::Instance().Copy(original);
  auto& copied = static_cast<game::AdManager&>(*copy);
  EXPECT_EQ(copied.gameID, "copied-id");
  EXPECT_FALSE(copied.isTestAd);
  EXPECT_EQ(copied.videoAdLevel, "video2");
  EXPECT_EQ(copied.ShowEveryStartFunction, 3);
  EXPECT_EQ(copied.Listener().rewardedAdCash, "cash2");
  EXPECT_EQ(copied.Listener().skipLevelAd, "skip2");
  EXPECT_EQ(copied.Listener().level_index, 4);
  // The button reference is copied as it is, so the copy points at the original's button.
  EXPECT_EQ(copied.Listener().myButton.Get(), &RewardButton());
  EXPECT_NE(&copied.Listener(), &original.Listener()) << "the SDK's listener stays the original's";
  // Writing to the copy must not reach the original, which shows that the two listeners share no
  // state.
  copied.Listener().level_index = 9;
  EXPECT_EQ(original.Listener().level_index, 4);
}

}  // namespace
}  // namespace tj::test
