// The headless runner: loads the first scene, then plays a scenario script frame by frame.
#include "app/headless/headless_runner.h"

#include <memory>
#include <ostream>

#include "app/start/property_printer.h"
#include "app/headless/script.h"
#include "app/start/language_choice.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/store/save_lock.h"
#include "platform/time/frame_length.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"

namespace tj::headless {

namespace {

// Owns everything one run needs and plays the parsed commands on it in order. Run prepares and
// starts the game, Execute carries out one command, and Step is the one place that advances a
// frame.
class Session {
 public:
  Session(const RunOptions& options, std::ostream& out, std::ostream& err)
      : options_(options),
        out_(out),
        err_(err),
        store_(options.saveDir.empty() ? SaveStore() : OpenLockedStore(options.saveDir, lock_)),
        game_(options.assetsDir, options.adsAutomatic, store_, log_),
        runtime_(game_.Rt()),
        ads_(game_.Ads()) {
    // One frame number is stored for each forwarded line, so that `log frames` can pair the two
    // lists by index. The callback captures `this`, so the session must stay where it was built.
    log_.SetForward([this](std::string_view line) {
      logFrames_.push_back(runtime_.FrameCount());
      out_ << "log: " << line << "\n";
    });
    runtime_.SetAudioOutput(&audio_);
  }

  // A property as `print` shows it; "shown" is a label's text as the player reads it, in the
  // language of the run.
  std::string Print(const std::string& path, const std::string& property) const {
    // "shown" is answered here because it needs the runtime's translations; other properties go to
    // PrintProperty. A missing scene, object or Text component gives "<missing>".
    if (property == "shown") {
      const SceneObject* object = runtime_.ActiveScene() ? runtime_.ActiveScene()->Find(path) : nullptr;
      const Text* text = object ? object->GetComponent<Text>() : nullptr;
      return text ? runtime_.Texts().Translate(text->GetText()) : "<missing>";
    }
    return app::PrintProperty(runtime_.ActiveScene(), path, property);
  }

  // Language and extras are applied before Start. If any of the three fails, the message goes to
  // `err_`, no command is played and the store is not flushed here.
  RunResult Run(const std::vector<Command>& commands) {
    if (!options_.language.empty()) {
      const LanguageInfo* language = app::ParseLanguageFlag(options_.language);
      // One string covers both failures: an unknown code gets the message built here, while a
      // known one gets whatever UseLanguage answers, with empty meaning success.
      const std::string error =
          language == nullptr ? "--language " + options_.language + ": not one of the game's languages (" +
                                    app::LanguageCodes() + ")"
                              : game_.UseLanguage(*language);
      if (!error.empty()) {
        err_ << "tapjump: " << error << "\n";
        return {1, false};
      }
    }
    if (options_.extras) {
      if (app::StartResult on = game_.EnableExtras(options_.today); on.exitCode != 0) {
        err_ << "tapjump: " << on.message << "\n";
        return {on.exitCode, false};
      }
    }
    app::StartResult started = game_.Start(options_.start);
    if (started.exitCode != 0) {
      err_ << "tapjump: " << started.message << "\n";
      return {started.exitCode, false};
    }
    for (const Command& c : commands) {
      // `stopped_` is tested before each command, so a run ended by `afterFrame` also skips later
      // prints and still reaches the flush below.
      if (c.op == Op::Quit || stopped_) break;
      if (c.op == Op::Crash) {
        // The output is flushed here because the caller must exit without flushing after a crash.
        // Returning now leaves out the store_.Flush() that a normal end performs.
        out_.flush();
        return {0, true};
      }
      Execute(c);
    }
    store_.Flush();
    out_.flush();
    return {0, false};
  }

 private:
  void Step() {
    InputState& in = runtime_.Input();
    // A tap leaves its release to the next frame, whichever command runs it. With `tap` and then
    // `frames 3`, the press is in the tap's own frame and the release in the first of the three.
    if (releaseNext_) {
      in.pointerUp = true;
      in.pointerHeld = false;
      releaseNext_ = false;
    }
    if (stopped_) return;
    runtime_.Frame(kFrameSeconds);
    // Once this is set, Step returns before playing a frame, so the rest of a long `frames` or
    // `wait` passes without effect.
    if (options_.afterFrame && !options_.afterFrame(runtime_)) stopped_ = true;
  }

  // The pointer counts as held until something clears it: Step does so after a tap, and the click
  // command does it itself.
  void PressAt(glm::vec2 at) {
    InputState& in = runtime_.Input();
    in.mousePresent = true;
    in.mousePosition = at;
    in.pointerDown = true;
    in.pointerHeld = true;
  }

  glm::vec2 Centre() const {
    glm::vec2 canvas = runtime_.CanvasSize();
    return canvas * 0.5f;
  }

  void Execute(const Command& c) {
    switch (c.op) {
      case Op::Frames:
        for (int i = 0; i < c.count; ++i) Step();
        break;
      case Op::Wait:
        for (int i = 0, n = FramesFor(c.seconds); i < n; ++i) Step();
        break;
      case Op::Tap:
        // Without a position the tap lands in the middle of the canvas, as it is sized at that
        // moment.
        PressAt(c.hasPosition ? c.position : Centre());
        Step();
        releaseNext_ = true;
        break;
      case Op::Touch: {
        InputState& in = runtime_.Input();
        // A phone has no mouse pointer: a touch frame leaves only the touch to hit-test.
        in.mousePresent = false;
        // For a touch, `property` holds the phase and `count` the finger id. The parser admits
        // four phase words, so the last branch stands for "ended".
        TouchPhase phase = c.property == "began"        ? TouchPhase::Began
                           : c.property == "moved"      ? TouchPhase::Moved
                           : c.property == "stationary" ? TouchPhase::Stationary
                                                        : TouchPhase::Ended;
        in.touches.push_back({c.count, phase, c.position});
        // Touches also drive the pointer flags. A moved or stationary touch leaves them alone, so
        // a finger that is down stays held.
        if (phase == TouchPhase::Began) {
          in.pointerDown = true;
          in.pointerHeld = true;
        } else if (phase == TouchPhase::Ended) {
          in.pointerUp = true;
          in.pointerHeld = false;
        }
        Step();
        break;
      }
      case Op::Click: {
        Scene* scene = runtime_.ActiveScene();
        SceneObject* target = scene ? scene->Find(c.path) : nullptr;
        glm::vec2 at{0.0f};
        if (!target || !runtime_.Ui().CenterOf(*target, at)) {
          out_ << "click " << c.path << " = <missing>\n";
          // A missing target still plays two frames, the same as a click that lands, so the frame
          // numbers of later commands don't depend on whether the object was found.
          Step();
          Step();
          break;
        }
        // A click is complete in itself: a frame with the press, then a frame with the release.
        // Both use the centre measured before the press, even if the object moves in between.
        PressAt(at);
        Step();
        InputState& in = runtime_.Input();
        in.mousePresent = true;
        in.mousePosition = at;
        in.pointerUp = true;
        in.pointerHeld = false;
        Step();
        break;
      }
      case Op::Print:
        out_ << c.path << " " << c.property << " = " << Print(c.path, c.property) << "\n";
        break;
      case Op::Prefs:
        for (const auto& [key, value] : store_.Values()) {
          out_ << "prefs " << key << " = " << value << "\n";
        }
        break;
      case Op::PrefsSet:
        store_.SetInt(c.path, c.value);
        break;
      case Op::PrefsDelete:
        store_.DeleteKey(c.path);
        break;
      case Op::Scene: {
        Scene* scene = runtime_.ActiveScene();
        out_ << "scene " << (scene ? scene->Name() : std::string("<none>")) << " "
             << runtime_.ActiveBuildIndex() << "\n";
        break;
      }
      case Op::Frame:
        out_ << "frame " << runtime_.FrameCount() << "\n";
        break;
      case Op::Sounds:
        // The list covers the whole run so far, so a second `sounds` repeats the earlier lines.
        for (const auto& play : audio_.Plays()) {
          out_ << "sound " << std::filesystem::path(play.clip).filename().string()
               << (play.pausedAtThatMoment ? " paused" : " heard")
               << "\n";
        }
        break;
      case Op::Log:
        for (const auto& line : log_.Lines()) out_ << "log: " << line << "\n";
        break;
      case Op::LogFrames:
        for (std::size_t i = 0; i < log_.Lines().size(); ++i) {
          // The bounds check gives frame 0 to a line that has no stored number.
          out_ << "log frame " << (i < logFrames_.size() ? logFrames_[i] : 0) << ": "
               << log_.Lines()[i] << "\n";
        }
        break;
      case Op::AdsReady:
        ads_.ScriptReady(c.path);
        break;
      case Op::AdsStart:
        ads_.ScriptStart(c.path);
        break;
      case Op::AdsFinish: {
        // The parser lets through just finished, skipped and failed, and the value starts as
        // Failed.
        ads::ShowResult result = ads::ShowResult::Failed;
        ads::ParseShowResult(c.property, result);
        ads_.ScriptFinish(c.path, result);
        break;
      }
      case Op::AdsError:
        ads_.ScriptError(c.path);
        break;
      case Op::AdsShown:
        for (const auto& placement : ads_.Shown()) out_ << "ads shown " << placement << "\n";
        break;
      case Op::AdsClose:
        ads_.Close();
        break;
      case Op::Quit:
      // Run deals with both of these before it calls Execute.
      case Op::Crash:
        break;
    }
  }

  // Held by reference, so the caller's options must outlive the session.
  const RunOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  // Members are built in the order declared here, whatever the initializer list says. The lock
  // must exist before the store that is opened with it, and the log and store before the game that
  // receives them; `runtime_` and `ads_` refer into `game_` and so come after it. Destruction runs
  // in reverse, so the store goes before its lock.
  DebugLog log_;
  SaveFolderLock lock_;
  SaveStore store_;
  RecordingAudioOutput audio_;
  app::GameSession game_;
  Runtime& runtime_;
  ads::SimulatedAdNetwork& ads_;
  bool releaseNext_ = false;
  bool stopped_ = false;  // afterFrame asked to end the run
  std::vector<std::uint64_t> logFrames_;  // the frame of each debug log line
};

}  // namespace

RunResult Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  ParseResult parsed = ParseScript(options.script, options.scriptLabel);
  // The whole script is parsed before a session exists, so a typo in the last line means exit code
  // 2 with no frame played and no save folder opened.
  if (!parsed.error.empty()) {
    err << "tapjump: " << parsed.error << "\n";
    return {2, false};
  }
  // Each run starts from a fresh process state, also when tests run several in one process.
  ResetClassState();
  // The session has to be built after the reset, because its constructor already creates the game.
  Session session(options, out, err);
  return session.Run(parsed.commands);
}

}  // namespace tj::headless
