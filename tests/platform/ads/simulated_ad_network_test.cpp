// The simulated ad network: where and when reports arrive, both modes, and the records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/time/frame_length.h"
#include "platform/ads/simulated_ad_network.h"

namespace tj::ads {
namespace {

// Exercises the simulated network by recording what its listeners hear as short text lines and
// comparing those with the expected list. In the scripted mode the Script calls post reports,
// while in the automatic mode Initialize, Show and Close set things going and Tick moves them on
// by the clock. In both modes a report is queued first and reaches listeners in the next
// DeliverPending, so the tests act, run a frame or a delivery, then read the lines. Times are
// counted in frames of kFrame seconds, sixty to the second.
constexpr double kFrame = tj::kFrameSeconds;

// Writes each report as one short line: "ready video", "finished video skipped", ...
class RecordingListener : public AdListener {
 public:
  void OnAdReady(const std::string& p) override { Add("ready " + p); }
  void OnAdError(const std::string& m) override { Add("error " + m); }
  void OnAdStarted(const std::string& p) override { Add("started " + p); }
  void OnAdFinished(const std::string& p, ShowResult r) override {
    Add("finished " + p + " " + ShowResultName(r));
  }

  std::vector<std::string> lines;
  // One entry per report, in the same order as the lines. Take does not clear it, so a test can
  // still check the threads after taking the lines.
  std::vector<std::thread::id> threads;
  // Optional: while null, Add makes no check. When set, every report that comes in while the flag
  // is false adds one to outsideDelivery.
  std::atomic<bool>* insideDelivery = nullptr;
  int outsideDelivery = 0;

  // Lines since the last call, with error texts cut to "error" so tests need not spell them.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. "error network down" becomes "error", while a placement that merely contained the word
    // would be kept whole.
    for (auto& l : lines) out.push_back(l.rfind("error ", 0) == 0 ? "error" : l);
    lines.clear();
    return out;
  }

 private:
  // The vectors have no lock, so reports must come from one thread at a time, and another thread
  // may read them only after joining that one.
  void Add(std::string line) {
    if (insideDelivery != nullptr && !insideDelivery->load()) ++outsideDelivery;
    threads.push_back(std::this_thread::get_id());
    lines.push_back(std::move(line));
  }
};

using Lines = std::vector<std::string>;

// The default configuration is the scripted mode. This changes only the mode, so the tests rely on
// the default delay, advert length and placements.
AdNetworkConfig Automatic() {
  AdNetworkConfig c;
  c.automatic = true;
  return c;
}

// Drives a network the way the engine does: one Tick and one delivery per frame.
class AutomaticNetwork {
 public:
  explicit AutomaticNetwork(AdNetworkConfig config = Automatic())
      : net(config), listener(std::make_shared<RecordingListener>()) {
    net.AddListener(listener);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Tick takes the time since the start, not a step, so the clock has to keep its value
      // between calls to Frames. Ticking before delivering lets a report that falls due in this
      // frame reach the listener in the same frame; the other way round, each would come a frame
      // late.
      now += kFrame;
      net.Tick(now);
      net.DeliverPending();
    }
  }
  // Initialises and runs until every placement has reported ready.
  void StartReady() {
    net.Initialize("1849213", true);
    Frames(60);
    listener->Take();
  }

  SimulatedAdNetwork net;
  std::shared_ptr<RecordingListener> listener;
  double now = 0.0;
};

TEST(AdNetworkDelivery, ReportsReachListenersOnlyInsideDeliverPendingOnTheCallingThread) {
  SimulatedAdNetwork net;
  auto listener = std::make_shared<RecordingListener>();
  std::atomic<bool> inside{false};
  listener->insideDelivery = &inside;
  net.AddListener(listener);

  // A thread of its own plays the main thread, so "the caller's thread" cannot be confused
  // with the test's thread by accident.
  std::thread::id mainId;
  // The body runs on its own thread and the test thread reads the listener only after the join, so
  // the unlocked vectors are not shared while being written.
  std::thread main([&] {
    mainId = std::this_thread::get_id();
    net.ScriptReady("video");
    net.ScriptError("network down");
    // Gives a worker that wrongly called listeners itself the time to do so.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(listener->lines.empty()) << "a report arrived before DeliverPending";
    // The flag is true only around the delivery itself, so a report made during the Script calls,
    // the sleep or after the delivery would be counted as outside.
    inside = true;
    net.DeliverPending();
    inside = false;
  });
  main.join();

  EXPECT_EQ(listener->Take(), (Lines{"ready video", "error"}));
  EXPECT_EQ(listener->outsideDelivery, 0);
  // Without this check the loop below would pass on an empty list and prove nothing about threads.
  ASSERT_EQ(listener->threads.size(), 2u);
  for (auto id : listener->threads) {
    EXPECT_EQ(id, mainId);
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

// Mixes kinds of report and placements on purpose: one queue for each kind or each placement would
// still deliver everything, but not in the order posted.
TEST(AdNetworkDelivery, ScriptedCommandsArriveInOrderAtTheNextDelivery) {
  SimulatedAdNetwork net;
  auto listener = std::make_shared<RecordingListener>();
  net.AddListener(listener);

  net.ScriptReady("rewardedVideo");
  net.ScriptStart("rewardedVideo");
  net.ScriptError("busy");
  net.ScriptFinish("rewardedVideo", ShowResult::Skipped);
  net.ScriptReady("video");
  net.ScriptFinish("skipLevelAd", ShowResult::Finished);
  net.DeliverPending();
  EXPECT_EQ(listener->Take(), (Lines{"ready rewardedVideo", "started rewardedVideo", "error",
                                     "finished rewardedVideo skipped", "ready video",
                                     "finished skipLevelAd finished"}));

  // Delivered once only: a second delivery with nothing new posted brings nothing.
  net.DeliverPending();
  EXPECT_TRUE(listener->Take().empty());
  net.ScriptError("later");
  net.DeliverPending();
  EXPECT_EQ(listener->Take(), (Lines{"error"}));
}

// Adding the same listener again must not double its reports, and a null listener must be ignored
// rather than called at delivery.
TEST(AdNetworkDelivery, EachListenerHearsEachReportOnceEvenIfAddedTwice) {
  SimulatedAdNetwork net;
  auto first = std::make_shared<RecordingListener>();
  auto second = std::make_shared<RecordingListener>();
  net.AddListener(first);
  net.AddListener(first);
  net.AddListener(second);
  net.AddListener(nullptr);

  net.ScriptReady("video");
  net.ScriptFinish("video", ShowResult::Finished);
  net.DeliverPending();
  EXPECT_EQ(first->Take(), (Lines{"ready video", "finished video finished"}));
  EXPECT_EQ(second->Take(), (Lines{"ready video", "finished video finished"}));
}

// A listener that asks for a show from inside a report, as the game's listener may.
class ShowOnReady : public RecordingListener {
 public:
  explicit ShowOnReady(SimulatedAdNetwork& n) : net(n) {}
  void OnAdReady(const std::string& p) override {
    RecordingListener::OnAdReady(p);
    // This runs inside DeliverPending, so Show adds a report while the network is handing others
    // out. The placement already has to count as ready at this point, or the show would be
    // reported as an error.
    if (p == "video") net.Show(p);
  }
  // A plain reference, so the network must stay alive for as long as reports can reach this
  // listener.
  SimulatedAdNetwork& net;
};

TEST(AdNetworkDelivery, AShowAskedForDuringADeliveryIsReportedAtTheNextOne) {
  AdNetworkConfig config = Automatic();
  // With a single placement the only ready line is the one that triggers the show.
  config.placements = {"video"};
  SimulatedAdNetwork net(config);
  auto listener = std::make_shared<ShowOnReady>(net);
  net.AddListener(listener);
  net.Initialize("1849213", false);
  double now = 0.0;
  for (int i = 0; i < 60; ++i) {
    now += kFrame;
    net.Tick(now);
    net.DeliverPending();
  }
  // Ready arrives in the 60th frame and the show is asked for within that same delivery. Its start
  // must wait, since delivering until the queue is empty could go on forever with a listener that
  // keeps asking.
  EXPECT_EQ(listener->Take(), (Lines{"ready video"}));
  net.Tick(now + kFrame);
  net.DeliverPending();
  EXPECT_EQ(listener->Take(), (Lines{"started video"}));
}

TEST(AdNetworkScripted, ReadinessAndTheViewFollowTheScriptAndShowOnlyRecords) {
  AdNetworkConfig config;
  // Differs from the default of five seconds, so the view below must take its remaining time from
  // the configuration. No Tick runs in this test, so the full 4 seconds are still left after the
  // start.
  config.adSeconds = 4.0;
  SimulatedAdNetwork net(config);
  auto listener = std::make_shared<RecordingListener>();
  net.AddListener(listener);

  net.Show("video");  // nothing happens by itself, not even an error
  net.ScriptReady("rewardedVideo");
  EXPECT_FALSE(net.IsReady("rewardedVideo")) << "readiness changes only at a delivery";
  net.DeliverPending();
  EXPECT_EQ(listener->Take(), (Lines{"ready rewardedVideo"}));
  EXPECT_TRUE(net.IsReady("rewardedVideo"));
  EXPECT_FALSE(net.IsReady("video"));

  net.Show("rewardedVideo");
  net.ScriptStart("rewardedVideo");
  net.DeliverPending();
  EXPECT_FALSE(net.IsReady("rewardedVideo")) << "a started advert is no longer ready";
  AdView view = net.CurrentView();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.placement, "rewardedVideo");
  EXPECT_EQ(view.title, "Rewarded video") << "the player reads words, not the id";
  EXPECT_TRUE(view.rewarded);
  EXPECT_FLOAT_EQ(view.secondsLeft, 4.0f);

  net.ScriptFinish("rewardedVideo", ShowResult::Finished);
  net.DeliverPending();
  EXPECT_FALSE(net.CurrentView().visible);
  EXPECT_EQ(listener->Take(), (Lines{"started rewardedVideo", "finished rewardedVideo finished"}));
  // Both requests are recorded, including the one for "video", which was never ready and never
  // started.
  EXPECT_EQ(net.Shown(), (Lines{"video", "rewardedVideo"}));

  // A placement the configuration does not list is still the script's to report.
  net.ScriptReady("bonus");
  net.DeliverPending();
  EXPECT_TRUE(net.IsReady("bonus"));
}

TEST(AdNetworkAutomatic, EveryPlacementBecomesReadyOnceAfterTheDelay) {
  AutomaticNetwork a;
  a.net.Initialize("1849213", true);
  // The delay is one second: after 59 frames the clock is at 59/60 s and nothing may be ready, and
  // the 60th frame completes it.
  a.Frames(59);
  EXPECT_TRUE(a.listener->Take().empty());
  EXPECT_FALSE(a.net.IsReady("video"));
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"ready video", "ready rewardedVideo", "ready skipLevelAd"}));
  EXPECT_TRUE(a.net.IsReady("video"));
  EXPECT_TRUE(a.net.IsReady("skipLevelAd"));
  EXPECT_FALSE(a.net.IsReady("bonus"));
  // Four more seconds, several times the delay, would bring a second ready if the timer repeated.
  a.Frames(240);
  EXPECT_TRUE(a.listener->Take().empty()) << "ready is reported once";
}

TEST(AdNetworkAutomatic, AShowStartsThenFinishesAfterItsSecondsAndReloads) {
  AutomaticNetwork a;
  a.StartReady();
  a.net.Show("rewardedVideo");
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"started rewardedVideo"}));
  EXPECT_FALSE(a.net.IsReady("rewardedVideo"));
  AdView view = a.net.CurrentView();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.placement, "rewardedVideo");
  EXPECT_TRUE(view.rewarded);
  EXPECT_TRUE(view.testMode);
  // The countdown runs from the Show call, not from the delivery of the start, so one frame has
  // already gone when the start is reported.
  EXPECT_NEAR(view.secondsLeft, 5.0 - kFrame, 1e-4);

  a.Frames(298);  // 299 frames after the show: a frame short of five seconds
  EXPECT_TRUE(a.listener->Take().empty());
  EXPECT_NEAR(a.net.CurrentView().secondsLeft, kFrame, 1e-4);
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"finished rewardedVideo finished"}));
  EXPECT_FALSE(a.net.CurrentView().visible);

  // The reload delay starts at the finish: 59 frames later the placement is still not ready, and
  // the 60th makes it so.
  a.Frames(59);
  EXPECT_FALSE(a.net.IsReady("rewardedVideo"));
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"ready rewardedVideo"}));
  EXPECT_TRUE(a.net.IsReady("rewardedVideo"));
}

TEST(AdNetworkAutomatic, CloseBeforeTheEndSkipsAndCloseWithNothingShowingDoesNothing) {
  AutomaticNetwork a;
  a.StartReady();
  a.net.Close();
  a.Frames(1);
  EXPECT_TRUE(a.listener->Take().empty());

  a.net.Show("video");
  // Two seconds into a five-second advert, so the close comes well before the natural end.
  a.Frames(120);
  a.net.Close();
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"started video", "finished video skipped"}));
  EXPECT_FALSE(a.net.CurrentView().visible);
  EXPECT_FALSE(a.net.CurrentView().rewarded);
  // This runs past both the 60-frame reload and the moment the advert would have ended by itself,
  // 300 frames after the show. A finish left over from the closed advert would therefore appear
  // here as an extra line.
  a.Frames(400);
  EXPECT_EQ(a.listener->Take(), (Lines{"ready video"})) << "a skipped advert reloads, once";
}

// A refused show still ends with a finished report, so a caller waiting for the result of its show
// gets one in every case. The error comes first and gives the reason.
TEST(AdNetworkAutomatic, ShowsThatCannotPlayReportAnErrorThenFailed) {
  struct Case {
    const char* name;
    bool initialise;
    int framesBeforeShow;
    std::vector<std::string> shows;  // all asked for in one frame
    Lines expected;
  };
  const Case cases[] = {
      {"before initialisation", false, 60, {"video"}, {"error", "finished video failed"}},
      {"before ready", true, 30, {"video"}, {"error", "finished video failed"}},
      {"unknown placement", true, 60, {"bonus"}, {"error", "finished bonus failed"}},
      {"while another shows",
       true,
       60,
       {"video", "skipLevelAd"},
       {"started video", "error", "finished skipLevelAd failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutomaticNetwork a;
    if (c.initialise) a.net.Initialize("1849213", false);
    a.Frames(c.framesBeforeShow);
    a.listener->Take();
    // The shows come before a single frame, so the last case has its second request refused
    // because of the first, although both placements are ready.
    for (const auto& p : c.shows) a.net.Show(p);
    a.Frames(1);
    EXPECT_EQ(a.listener->Take(), c.expected);
  }
}

TEST(AdNetworkAutomatic, ConfiguredFailuresFailTheShowAndThePlacementReloads) {
  AdNetworkConfig config = Automatic();
  // A rate of 1 makes every show fail, whatever the seed.
  config.failureRate = 1.0;
  AutomaticNetwork a(config);
  a.StartReady();
  a.net.Show("skipLevelAd");
  a.Frames(1);
  EXPECT_EQ(a.listener->Take(), (Lines{"error", "finished skipLevelAd failed"}));
  EXPECT_FALSE(a.net.CurrentView().visible);
  // A failed show uses up the placement just as a played one does, so it has to go through the
  // whole ready delay again.
  a.Frames(60);
  EXPECT_EQ(a.listener->Take(), (Lines{"ready skipLevelAd"}));

  AutomaticNetwork b;
  b.StartReady();
  b.net.SetFailAll(true);
  b.net.Show("video");
  b.Frames(1);
  EXPECT_EQ(b.listener->Take(), (Lines{"error", "finished video failed"}));
  b.net.SetFailAll(false);
  // The earlier failure used up only "video". This placement is still ready and can show that the
  // switch, once off, has no lasting effect.
  b.net.Show("rewardedVideo");
  b.Frames(1);
  EXPECT_EQ(b.listener->Take(), (Lines{"started rewardedVideo"}));
}

// Outcomes of 40 shows of one placement, each given time to reload.
std::string Outcomes(double failureRate, unsigned seed) {
  AdNetworkConfig config = Automatic();
  config.failureRate = failureRate;
  config.seed = seed;
  // No reload delay and an advert of one frame keep each round down to two frames: the advert ends
  // and the placement is ready again before the next show.
  config.readyDelaySeconds = 0.0;
  config.adSeconds = kFrame;
  config.placements = {"video"};
  AutomaticNetwork a(config);
  a.net.Initialize("1849213", false);
  a.Frames(1);
  std::string out;
  for (int i = 0; i < 40; ++i) {
    // Drops the ready line left by the previous round, so that the first line read below belongs
    // to this show.
    a.listener->Take();
    a.net.Show("video");
    a.Frames(2);
    Lines lines = a.listener->Take();
    // A failed show reports its error first, hence the look at the first line. A show asked for
    // too early would count as F as well, so the rounds must leave time to reload.
    out += (!lines.empty() && lines[0] == "error") ? 'F' : 'S';
  }
  return out;
}

TEST(AdNetworkAutomatic, AFailureRateFailsSomeShowsTheSameWayForTheSameSeed) {
  const std::string half = Outcomes(0.5, 7);
  EXPECT_EQ(half, Outcomes(0.5, 7));
  EXPECT_NE(half.find('F'), std::string::npos) << half;
  EXPECT_NE(half.find('S'), std::string::npos) << half;
  EXPECT_NE(half, Outcomes(0.5, 8));
  // With no failures all 40 must succeed, which also proves that two frames a round are enough for
  // the reload.
  EXPECT_EQ(Outcomes(0.0, 7), std::string(40, 'S'));
}

TEST(AdNetworkAutomatic, ABadGameIdIsAnErrorAndLeavesTheNetworkUninitialised) {
  // Covers the empty id, letters, a sign, a space on either side and a decimal point, each of
  // which a lenient number parser might let through.
  for (const char* id : {"", "abc", "12a4", "-1849213", " 1849213", "1849213 ", "18.5"}) {
    SCOPED_TRACE(std::string("game id \"") + id + "\"");
    AutomaticNetwork a;
    a.net.Initialize(id, true);
    // Twice the ready delay, so a network that had started in spite of the error would have
    // reported its placements by now.
    a.Frames(120);
    EXPECT_EQ(a.listener->Take(), (Lines{"error"}));
    EXPECT_FALSE(a.net.Initialized());
    EXPECT_FALSE(a.net.IsReady("video"));
  }

  // The error text says what was wrong with which id.
  SimulatedAdNetwork net;
  auto listener = std::make_shared<RecordingListener>();
  net.AddListener(listener);
  net.Initialize("12a4", false);
  net.DeliverPending();
  // Reads the lines directly because Take would cut the text down to "error". No Tick was needed,
  // as Initialize checks the id and posts the error at once.
  ASSERT_EQ(listener->lines.size(), 1u);
  EXPECT_NE(listener->lines[0].find("\"12a4\""), std::string::npos) << listener->lines[0];
  EXPECT_NE(listener->lines[0].find("decimal digits"), std::string::npos) << listener->lines[0];
}

TEST(AdNetworkAutomatic, ASecondInitializeIsAnErrorAndKeepsTheFirst) {
  AutomaticNetwork a;
  a.net.Initialize("1849213", false);
  a.Frames(30);
  a.net.Initialize("1234567", true);
  // Ready comes 60 frames after the first call. Had the second call restarted the delay, it would
  // come at frame 90 and these lines would be missing.
  a.Frames(30);
  EXPECT_EQ(a.listener->Take(),
            (Lines{"error", "ready video", "ready rewardedVideo", "ready skipLevelAd"}));
  EXPECT_TRUE(a.net.Initialized());
  a.net.Show("video");
  a.Frames(1);
  EXPECT_FALSE(a.net.CurrentView().testMode);
}

TEST(AdNetworkAutomatic, ShownListsEveryShowAskedForInOrder) {
  AutomaticNetwork a;
  a.net.Show("video");  // before initialisation: fails, still listed
  a.StartReady();
  a.net.Show("rewardedVideo");
  a.Frames(1);
  // Ends the running advert so that the next show is not refused. The list would be the same
  // either way, since it records requests and not results.
  a.net.Close();
  a.net.Show("video");
  a.Frames(1);
  EXPECT_EQ(a.net.Shown(), (Lines{"video", "rewardedVideo", "video"}));
}

TEST(AdNetworkAutomatic, ScriptCommandsAreIgnored) {
  // Initialize is never called, so any line or readiness seen here could only have come from the
  // Script calls.
  AutomaticNetwork a;
  a.net.ScriptReady("video");
  a.net.ScriptError("x");
  a.Frames(1);
  EXPECT_TRUE(a.listener->Take().empty());
  EXPECT_FALSE(a.net.IsReady("video"));
}

}  // namespace
}  // namespace tj::ads
