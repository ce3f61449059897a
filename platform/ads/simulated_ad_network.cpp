// The simulated ad network: commands and the clock go to a worker thread, whose reports
// come back to the main thread in DeliverPending.
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>

#include "platform/log/log.h"

namespace tj::ads {

namespace {

// Frame times are sums of 1/60 s steps; without a little slack a one-second delay could
// end a frame late.
constexpr double kTimeSlack = 1e-9;

template <typename T>
bool Contains(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// config_ is declared before rng_, so the seed is read from the member after the move. The
// configured placements go in before the worker starts, which is why no lock is needed here.
SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkConfig config)
    : config_(std::move(config)), rng_(config_.seed) {
  for (const auto& name : config_.placements) FindOrAdd(name);
#if TJ_ADS_WORKER_THREAD
  worker_ = std::thread([this] { WorkerLoop(); });
#endif
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  {
    // Setting the flag under the mutex keeps the worker from missing it between testing its wait
    // condition and going to sleep. Commands still queued are dropped, because WorkerLoop tests
    // stopping_ before it processes anything.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workCv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SimulatedAdNetwork::Post(Command command) {
  {
    // The command, its count and posted_ change together under the lock, so a delivery that reads
    // postedCount_ as its target knows that many commands have been queued.
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
    ++postedCount_;
    posted_.store(true, std::memory_order_release);
  }
  workCv_.notify_one();
}

void SimulatedAdNetwork::Initialize(const std::string& gameId, bool testMode) {
  Post({Command::Kind::Initialize, gameId, 0.0, testMode, ShowResult::Failed});
}

void SimulatedAdNetwork::AddListener(std::shared_ptr<AdListener> listener) {
  // Delivery calls through each pointer without a null test, so null is kept out here. Duplicates
  // are recognised by pointer, not by content.
  if (!listener || Contains(listeners_, listener)) return;
  listeners_.push_back(std::move(listener));
}

bool SimulatedAdNetwork::IsReady(const std::string& placement) {
  return Contains(mirror_.ready, placement);
}

void SimulatedAdNetwork::Show(const std::string& placement) {
  shown_.push_back(placement);
  if (config_.automatic) Post({Command::Kind::Show, placement, 0.0, false, ShowResult::Failed});
}

void SimulatedAdNetwork::PostTick(double nowSeconds) {
  Post({Command::Kind::Tick, {}, nowSeconds, false, ShowResult::Failed});
}

void SimulatedAdNetwork::Close() {
  if (config_.automatic) Post({Command::Kind::Close, {}, 0.0, false, ShowResult::Failed});
}

void SimulatedAdNetwork::SetFailAll(bool failAll) {
  if (config_.automatic) Post({Command::Kind::FailAll, {}, 0.0, failAll, ShowResult::Failed});
}

bool SimulatedAdNetwork::ScriptedOnly(const char* what) const {
  if (!config_.automatic) return true;
  Warn(std::string("ads: ") + what +
       " drives the scripted network only; ignored in automatic mode");
  return false;
}

void SimulatedAdNetwork::ScriptReady(const std::string& placement) {
  if (ScriptedOnly("ScriptReady")) Post({Command::Kind::Ready, placement, 0.0, false, {}});
}

void SimulatedAdNetwork::ScriptStart(const std::string& placement) {
  if (ScriptedOnly("ScriptStart")) Post({Command::Kind::Start, placement, 0.0, false, {}});
}

void SimulatedAdNetwork::ScriptFinish(const std::string& placement, ShowResult result) {
  if (ScriptedOnly("ScriptFinish")) Post({Command::Kind::Finish, placement, 0.0, false, result});
}

void SimulatedAdNetwork::ScriptError(const std::string& message) {
  if (ScriptedOnly("ScriptError")) Post({Command::Kind::Error, message, 0.0, false, {}});
}

void SimulatedAdNetwork::DeliverPosted() {
  // Cleared before any listener runs, so a command posted from a handler sets it again and the
  // next frame's delivery picks it up. Clearing it at the end would lose that signal.
  posted_.store(false, std::memory_order_relaxed);
  {
    std::unique_lock lock(mutex_);
    // The target is fixed before waiting: with 5 commands posted and 3 processed, the wait below
    // lasts until processedCount_ reaches 5.
    const std::uint64_t target = postedCount_;
#if !TJ_ADS_WORKER_THREAD
    // Without a worker thread nothing else would raise processedCount_, and the wait would never
    // end.
    if (!commands_.empty()) ProcessPosted(lock);
#endif
    doneCv_.wait(lock, [&] { return processedCount_ >= target; });
    // delivering_ was cleared by the previous delivery, so the swap leaves reports_ empty for the
    // worker. Handlers then run without the mutex, which they need free because Show and
    // Initialize may lock it again in Post.
    delivering_.swap(reports_);
    // The copy is made only when the worker has published something new, and before the handlers
    // run, so IsReady inside a handler already answers from the state after the whole batch.
    if (publishedVersion_ != mirrorVersion_) {
      mirror_ = published_;
      mirrorVersion_ = publishedVersion_;
    }
  }
  // While this is set DeliverPending returns at once; a nested delivery would swap delivering_
  // while the loop below is walking it.
  inDelivery_ = true;
  for (const Report& report : delivering_) {
    // By index and raw pointer: a listener may register another one from its handler, and
    // listeners are never removed, so the objects stay where they are.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      AdListener* listener = listeners_[i].get();
      switch (report.kind) {
        case Report::Kind::Ready:
          listener->OnAdReady(report.text);
          break;
        case Report::Kind::Error:
          listener->OnAdError(report.text);
          break;
        case Report::Kind::Started:
          listener->OnAdStarted(report.text);
          break;
        case Report::Kind::Finished:
          listener->OnAdFinished(report.text, report.result);
          break;
      }
    }
  }
  delivering_.clear();
  inDelivery_ = false;
}

void SimulatedAdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    // The condition covers both spurious wake-ups and commands posted before the worker got here,
    // whose notification nobody was waiting for.
    workCv_.wait(lock, [&] { return stopping_ || !commands_.empty(); });
    if (stopping_) return;
    ProcessPosted(lock);
  }
}

void SimulatedAdNetwork::ProcessPosted(std::unique_lock<std::mutex>& lock) {
  // Taking the whole queue lets the mutex go during processing, so the main thread can keep
  // posting. Commands that arrive meanwhile land in commands_ and form the next batch.
  batch_.swap(commands_);
  lock.unlock();
  for (const Command& c : batch_) Process(c);
  const std::size_t done = batch_.size();
  batch_.clear();
  lock.lock();
  // Appended rather than swapped, since reports of an earlier batch may still be waiting for
  // delivery.
  for (Report& r : made_) reports_.push_back(std::move(r));
  made_.clear();
  if (changed_) Publish();
  // Raised under the same lock as the reports and the published state, so a delivery that sees its
  // target reached also finds everything those commands brought about.
  processedCount_ += done;
  doneCv_.notify_all();
}

void SimulatedAdNetwork::Process(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Initialize:
      // Only a successful call sets initialized_, so a valid id is still accepted after a refused
      // one, while a repeat after success reports an error and changes nothing.
      if (initialized_) {
        Emit(Report::Kind::Error, "advertising is already initialised; Initialize with game id " +
                                      Quoted(c.text) + " ignored");
      } else if (!IsValidGameId(c.text)) {
        Emit(Report::Kind::Error, "invalid game id " + Quoted(c.text) +
                                      ": expected a string of decimal digits; advertising "
                                      "stays uninitialised");
      } else {
        initialized_ = true;
        testMode_ = c.flag;
        changed_ = true;
        if (config_.automatic) {
          // Every placement begins as if reloading. With the default delay of 1 and now_ at 0,
          // they become ready at the Tick for 1.0.
          for (Placement& p : placements_) {
            p.reloading = true;
            p.readyAt = now_ + config_.readyDelaySeconds;
          }
        }
      }
      break;
    case Command::Kind::Show:
      ShowNow(c.text);
      break;
    case Command::Kind::Close:
      if (showing_) EndShow(ShowResult::Skipped);
      break;
    case Command::Kind::FailAll:
      failAll_ = c.flag;
      break;
    case Command::Kind::Tick:
      // Time never runs backwards here: a Tick of 2.0 after one of 3.0 leaves now_ at 3.0.
      now_ = std::max(now_, c.time);
      if (showing_) changed_ = true;  // the countdown moved
      break;
    case Command::Kind::Ready:
      FindOrAdd(c.text).ready = true;
      changed_ = true;
      Emit(Report::Kind::Ready, c.text);
      break;
    case Command::Kind::Start: {
      Placement& p = FindOrAdd(c.text);
      p.ready = false;
      showing_ = true;
      // Kept as an index because FindOrAdd can grow placements_ and move its elements, which would
      // leave a pointer dangling.
      showingIndex_ = static_cast<std::size_t>(&p - placements_.data());
      changed_ = true;
      Emit(Report::Kind::Started, c.text);
      break;
    }
    case Command::Kind::Finish:
      // Finishing a different placement leaves the advert on view running, but the Finished report
      // goes out either way.
      if (showing_ && placements_[showingIndex_].name == c.text) {
        showing_ = false;
        changed_ = true;
      }
      Emit(Report::Kind::Finished, c.text, c.result);
      break;
    case Command::Kind::Error:
      Emit(Report::Kind::Error, c.text);
      break;
  }
  if (config_.automatic) Advance();
}

void SimulatedAdNetwork::Advance() {
  // The running show ends before the reload check, so with a ready delay of 0 the same pass
  // reports Finished and then Ready for that placement.
  if (showing_ && now_ + kTimeSlack >= showEndsAt_) EndShow(ShowResult::Finished);
  for (Placement& p : placements_) {
    if (p.reloading && now_ + kTimeSlack >= p.readyAt) {
      p.reloading = false;
      p.ready = true;
      changed_ = true;
      Emit(Report::Kind::Ready, p.name);
    }
  }
}

void SimulatedAdNetwork::ShowNow(const std::string& placement) {
  // Each refusal sends an error with the reason and then a Failed finish, so a listener waiting
  // for the outcome of a show still gets one.
  auto refuse = [&](const std::string& why) {
    Emit(Report::Kind::Error, "cannot show " + Quoted(placement) + ": " + why);
    Emit(Report::Kind::Finished, placement, ShowResult::Failed);
  };
  if (!initialized_) return refuse("advertising is not initialised");
  Placement* p = Find(placement);
  if (p == nullptr) {
    std::string known;
    for (const auto& name : config_.placements) known += (known.empty() ? "" : ", ") + name;
    return refuse("no such placement (known: " + known + ")");
  }
  if (showing_) {
    return refuse("the advert for " + Quoted(placements_[showingIndex_].name) +
                  " is still showing");
  }
  if (!p->ready) return refuse("the placement is not ready yet");

  p->ready = false;
  changed_ = true;
  // Drawn for every show, so the sequence of outcomes depends on the seed alone. The
  // engine's 32 bits scaled by 2^-32 are the same on every platform, unlike a distribution.
  const double draw = static_cast<double>(rng_()) / 4294967296.0;
  // The draw lies from 0 up to but not including 1, so a rate of 0 never fails by chance and a
  // rate of 1 fails every time. It is taken before failAll_ is looked at, so switching that on
  // does not shift the later draws; shows refused above use none.
  if (failAll_ || draw < config_.failureRate) {
    p->reloading = true;
    p->readyAt = now_ + config_.readyDelaySeconds;
    return refuse("the advert failed to play");
  }
  showing_ = true;
  showingIndex_ = static_cast<std::size_t>(p - placements_.data());
  // With the default 5 seconds, a show started at 2.0 finishes at the Tick for 7.0, and EndShow
  // then sets readyAt to 8.0.
  showEndsAt_ = now_ + config_.adSeconds;
  Emit(Report::Kind::Started, placement);
}

// Needs showing_ to be true, as both callers check, since showingIndex_ means nothing otherwise.
void SimulatedAdNetwork::EndShow(ShowResult result) {
  Placement& p = placements_[showingIndex_];
  showing_ = false;
  changed_ = true;
  Emit(Report::Kind::Finished, p.name, result);
  p.reloading = true;
  p.readyAt = now_ + config_.readyDelaySeconds;
}

SimulatedAdNetwork::Placement* SimulatedAdNetwork::Find(const std::string& name) {
  for (Placement& p : placements_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// The returned reference holds only until the next placement is added, because push_back may move
// the whole vector.
SimulatedAdNetwork::Placement& SimulatedAdNetwork::FindOrAdd(const std::string& name) {
  if (Placement* p = Find(name)) return *p;
  Placement p;
  p.name = name;
  p.rewarded = Contains(config_.rewardedPlacements, name);
  p.title = PlacementTitle(config_, name);
  placements_.push_back(std::move(p));
  return placements_.back();
}

void SimulatedAdNetwork::Emit(Report::Kind kind, const std::string& text, ShowResult result) {
  // made_ belongs to the processing side alone, so no lock is needed; ProcessPosted moves its
  // contents to reports_ once it holds the mutex again.
  made_.push_back({kind, text, result});
}

// Runs with mutex_ held, as published_ is shared. It rebuilds the whole snapshot from the worker's
// state and raises the version that DeliverPosted compares with its own.
void SimulatedAdNetwork::Publish() {
  published_.initialized = initialized_;
  published_.ready.clear();
  for (const Placement& p : placements_) {
    if (p.ready) published_.ready.push_back(p.name);
  }
  AdView& view = published_.view;
  view.visible = showing_;
  view.testMode = testMode_;
  if (showing_) {
    const Placement& p = placements_[showingIndex_];
    view.placement = p.name;
    view.title = p.title;
    view.rewarded = p.rewarded;
    // A scripted advert does not count down: the script says when it ends.
    view.secondsLeft = static_cast<float>(config_.automatic ? std::max(0.0, showEndsAt_ - now_)
                                                            : config_.adSeconds);
  } else {
    view.placement.clear();
    view.title.clear();
    view.rewarded = false;
    view.secondsLeft = 0.0f;
  }
  ++publishedVersion_;
  changed_ = false;
}

}  // namespace tj::ads
