// SimulatedAdNetwork: the ad network the game runs against, on a worker thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_network_config.h"
#include "platform/ads/ad_sdk.h"
#include "platform/frame/frame_data.h"

// A browser build has no threads: there the worker's part runs on the main thread, inside
// DeliverPending, with the same commands in the same order and the same reports.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TJ_ADS_WORKER_THREAD 0
#else
#define TJ_ADS_WORKER_THREAD 1
#endif

namespace tj::ads {

using frame::AdView;

// Everything the game and the app call runs on the main thread. Those calls only post work
// to the network's worker thread; the worker queues its reports, and DeliverPending hands
// them to the listeners on the main thread. No listener is ever called from the worker.
//
// Timing, for the engine: call Tick(now) and then DeliverPending() once per frame, in the
// event step. DeliverPending first waits for the worker to finish everything posted before
// it, so a command posted in one frame (Show, Close, Script*) is reported in the next
// frame's DeliverPending, and what a Tick brings about (an advert ready, a countdown run
// out) is reported in the DeliverPending of that same frame. Times in the network are the
// Tick times: a command takes effect at the time of the last Tick posted before it.
//
// Automatic mode (config.automatic): known placements become ready readyDelaySeconds after
// initialisation and again after every show; a show runs adSeconds and finishes, unless
// Close() skips it first or the configured failures make it fail.
// Scripted mode: nothing happens by itself; Script* calls say what the network reports.
class SimulatedAdNetwork : public AdSdk {
 public:
  explicit SimulatedAdNetwork(AdNetworkConfig config = {});
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void Initialize(const std::string& gameId, bool testMode) override;
  // Adding a listener that is already registered changes nothing: each hears a report once.
  void AddListener(std::shared_ptr<AdListener> listener) override;
  // As of the last DeliverPending: ready from the delivery of its OnAdReady until a show of
  // it is reported. Always false before initialisation in automatic mode.
  bool IsReady(const std::string& placement) override;
  // Recorded in Shown() at once. Scripted mode does nothing else with it.
  void Show(const std::string& placement) override;

  // The engine's frame clock, in seconds; a time earlier than the last one is ignored.
  // Automatic mode only: the scripted network has no clock.
  void Tick(double nowSeconds) {
    if (config_.automatic) PostTick(nowSeconds);
  }
  // Hands every report the worker has made so far to the listeners, in the order made.
  void DeliverPending() {
    // A listener that reaches back in here gets its reports at the next frame's delivery.
    // Reports and published state come only from processing posted commands: with nothing
    // posted since the last delivery there is nothing to wait for or hand over, and no lock.
    if (!inDelivery_ && posted_.load(std::memory_order_acquire)) DeliverPosted();
  }

  // The player pressed the advert's close button: a running advert ends as skipped.
  // Automatic mode only.
  void Close();
  // From now on every show of a ready placement fails, or no longer does (automatic mode).
  void SetFailAll(bool failAll);

  // Scripted mode: the script stands in for the network. Placements need not be configured.
  void ScriptReady(const std::string& placement);
  void ScriptStart(const std::string& placement);  // shows its advert; no longer ready
  void ScriptFinish(const std::string& placement, ShowResult result);
  void ScriptError(const std::string& message);

  // Every placement the game asked to show, in order, whether or not it could play.
  const std::vector<std::string>& Shown() const { return shown_; }
  // As of the last DeliverPending.
  AdView CurrentView() const { return mirror_.view; }
  bool Initialized() const { return mirror_.initialized; }

 private:
  struct Command {
    enum class Kind { Initialize, Show, Close, FailAll, Tick, Ready, Start, Finish, Error };
    Kind kind = Kind::Tick;
    std::string text;  // placement, game id or message
    double time = 0.0;
    bool flag = false;  // test mode, fail-all
    ShowResult result = ShowResult::Failed;
  };
  struct Report {
    enum class Kind { Ready, Error, Started, Finished };
    Kind kind = Kind::Error;
    std::string text;  // placement or message
    ShowResult result = ShowResult::Failed;
  };
  // What the main thread may read between deliveries.
  struct Published {
    bool initialized = false;
    std::vector<std::string> ready;
    AdView view;
  };
  struct Placement {
    std::string name;
    std::string title;
    bool rewarded = false;
    bool ready = false;
    bool reloading = false;  // becomes ready at readyAt
    double readyAt = 0.0;
  };

  void Post(Command command);
  void PostTick(double nowSeconds);
  void DeliverPosted();
  bool ScriptedOnly(const char* what) const;
  void WorkerLoop();
  // Processes every command posted so far; called with mutex_ held, returns with it held.
  void ProcessPosted(std::unique_lock<std::mutex>& lock);
  // Worker thread only, from here to the end of the worker's state.
  void Process(const Command& c);
  void Advance();
  void ShowNow(const std::string& placement);
  void EndShow(ShowResult result);
  Placement* Find(const std::string& name);
  Placement& FindOrAdd(const std::string& name);
  void Emit(Report::Kind kind, const std::string& text, ShowResult result = ShowResult::Failed);
  void Publish();

  const AdNetworkConfig config_;

  // Main thread only.
  std::vector<std::shared_ptr<AdListener>> listeners_;
  std::vector<std::string> shown_;
  Published mirror_;
  std::uint64_t mirrorVersion_ = 0;
  std::vector<Report> delivering_;
  bool inDelivery_ = false;

  // Shared, under mutex_.
  std::mutex mutex_;
  std::condition_variable workCv_;  // the worker waits for commands
  std::condition_variable doneCv_;  // DeliverPending waits for the worker
  std::vector<Command> commands_;
  std::vector<Report> reports_;
  Published published_;
  std::uint64_t publishedVersion_ = 0;
  std::uint64_t postedCount_ = 0;
  std::uint64_t processedCount_ = 0;
  bool stopping_ = false;
  // Set with each post (under mutex_), cleared by the delivery that takes it in: read first,
  // so a frame with nothing posted takes no lock.
  std::atomic<bool> posted_{false};

  // Worker thread only.
  std::vector<Command> batch_;
  std::vector<Report> made_;
  std::vector<Placement> placements_;
  std::mt19937 rng_;
  double now_ = 0.0;
  bool initialized_ = false;
  bool testMode_ = false;
  bool failAll_ = false;
  bool changed_ = false;
  bool showing_ = false;
  std::size_t showingIndex_ = 0;
  double showEndsAt_ = 0.0;

  std::thread worker_;  // last, so it starts after every member above exists; none without threads
};

}  // namespace tj::ads
