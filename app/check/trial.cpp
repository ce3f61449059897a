// One trial of the level checker, played through the headless runner with a frame watcher.
#include "app/check/trial.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "app/headless/headless_runner.h"
#include "app/headless/script.h"
#include "gameplay/camera_follow.h"
#include "gameplay/player_controller.h"
#include "gameplay/progress_bar.h"
#include "platform/runtime.h"

namespace tj::check {

namespace {

constexpr std::string_view kWinLine = "Hit Finish Line";
constexpr std::string_view kFloorLine = "Hit floor";
// Half the character's height: its top and bottom must both stay in view.
constexpr float kCharacterHalfHeight = 0.5f;
// The least fill at which the bar may stop for good before the win.
constexpr float kFrozenFillFloor = 0.75f;

// What a trial watches, found once in the level after its first frame.
struct Watched {
  Scene* scene = nullptr;
  game::PlayerController* controller = nullptr;
  game::ProgressBar* bar = nullptr;
  game::CameraFollow* follow = nullptr;
};

Watched Find(Scene& scene) {
  Watched w;
  w.scene = &scene;
  std::vector<Component*> all;
  scene.CollectComponents(all);
  for (Component* c : all) {
    if (auto* p = dynamic_cast<game::PlayerController*>(c); p && !w.controller) w.controller = p;
    if (auto* b = dynamic_cast<game::ProgressBar*>(c); b && !w.bar) w.bar = b;
    if (auto* f = dynamic_cast<game::CameraFollow*>(c); f && !w.follow) w.follow = f;
  }
  return w;
}

// Normalised device Y of a world point as the camera shows it (perspective, vertical field
// of view), or NaN when the point is behind the camera.
float ScreenY(const Camera& camera, glm::vec3 point) {
  const Transform& t = camera.Object().GetTransform();
  const glm::quat r = t.Rotation();
  const glm::vec3 d = point - t.Position();
  const float depth = glm::dot(d, r * glm::vec3(0, 0, 1));
  if (depth <= 0.0f) return std::nanf("");
  const float up = glm::dot(d, r * glm::vec3(0, 1, 0));
  return up / depth / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
}

}  // namespace

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Won:
      return "won";
    case Outcome::Fell:
      return "fell";
    case Outcome::LeftView:
      return "left the view";
    case Outcome::BarStopped:
      return "froze the bar";
    case Outcome::Running:
      return "still running";
    case Outcome::Error:
      return "error";
  }
  return "?";
}

std::string ScheduleScript(const std::vector<int>& taps, int lastFrame) {
  std::ostringstream s;
  int at = 0;  // frames run so far
  for (int tap : taps) {
    if (tap - 1 > at) s << "frames " << (tap - 1 - at) << "\n";
    s << "tap\n";
    at = tap;
  }
  if (lastFrame > at) s << "frames " << (lastFrame - at) << "\n";
  return s.str();
}

std::vector<int> TapsOfScript(const std::string& text, const std::string& label, int& endFrame,
                              std::string& error) {
  using headless::Op;
  headless::ParseResult parsed = headless::ParseScript(text, label);
  std::vector<int> taps;
  endFrame = 0;
  if (!parsed.error.empty()) {
    error = parsed.error;
    return {};
  }
  // Counted wide: each `frames` may be as large as an int, and their sum must not wrap.
  std::int64_t at = 0;
  const auto advance = [&](std::int64_t frames, int line) {
    at += frames;
    if (at <= std::numeric_limits<int>::max()) {
      endFrame = static_cast<int>(at);
      return true;
    }
    error = label + ":" + std::to_string(line) + ": the replay runs past frame " +
            std::to_string(std::numeric_limits<int>::max());
    return false;
  };
  for (const headless::Command& c : parsed.commands) {
    switch (c.op) {
      case Op::Frames:
        if (!advance(c.count, c.line)) return {};
        break;
      case Op::Wait:
        if (!advance(headless::FramesFor(c.seconds), c.line)) return {};
        break;
      case Op::Tap:
        if (c.hasPosition) {
          error = label + ":" + std::to_string(c.line) + ": a tap at a position is not a plain tap";
          return {};
        }
        if (!advance(1, c.line)) return {};
        taps.push_back(static_cast<int>(at));
        break;
      case Op::Print:
      case Op::Prefs:
      case Op::Scene:
      case Op::Frame:
      case Op::Sounds:
      case Op::Log:
      case Op::LogFrames:
      case Op::AdsShown:
        break;
      case Op::Quit:
      case Op::Crash:
        return taps;
      default:
        error = label + ":" + std::to_string(c.line) +
                ": only frames, wait and tap can make a tap schedule";
        return {};
    }
  }
  return taps;
}

TrialResult RunTrial(const std::filesystem::path& assetsDir, const TrialRequest& request) {
  TrialResult result;
  Watched w;
  std::size_t logSeen = 0;
  bool barMoving = true;
  float barFill = 0.0f;  // the fill of the bar's last update
  headless::RunOptions o;
  o.start.kind = app::StartChoice::Kind::Level;
  o.start.level = request.level;
  o.assetsDir = assetsDir;
  o.script = ScheduleScript(request.taps, request.lastFrame);
  o.scriptLabel = "trial";
  o.afterFrame = [&](Runtime& runtime) {
    const int frame = static_cast<int>(runtime.FrameCount());
    result.frame = frame;
    Scene* scene = runtime.ActiveScene();
    if (!scene) {
      result.outcome = Outcome::Error;
      result.error = "no scene after frame " + std::to_string(frame);
      return false;
    }
    if (scene != w.scene) w = Find(*scene);
    if (!w.controller || !w.bar || !w.follow || !w.follow->MyCamera) {
      result.outcome = Outcome::Error;
      result.error = "the level has no character, progress bar or following camera";
      return false;
    }
    const glm::vec3 p = w.controller->Object().GetTransform().Position();
    result.x = p.x;
    result.y = p.y;
    result.grounded = w.controller->currentJump == 0;
    // The bar keeps its fill while the character is above the end line or higher than the
    // start distance. A winning run may end so, on a jump onto the finish line, but not with
    // the bar stopped for good while it still showed less than kFrozenFillFloor.
    if (w.bar->endLine) {
      const float endY = w.bar->endLine->GetTransform().Position().y;
      barMoving = p.y <= endY && p.y <= w.bar->maxDistance;
      if (barMoving) barFill = 1.0f - w.bar->getDistance() / w.bar->maxDistance;
    }
    const auto& lines = runtime.Log().Lines();
    for (; logSeen < lines.size(); ++logSeen) {
      if (lines[logSeen] == kWinLine) {
        result.outcome = barMoving || barFill >= kFrozenFillFloor ? Outcome::Won
                                                                  : Outcome::BarStopped;
        if (result.outcome == Outcome::BarStopped) {
          result.error = "the bar stopped for good at " +
                         std::to_string(static_cast<int>(barFill * 100.0f)) + "%";
        }
        return false;
      }
      if (lines[logSeen] == kFloorLine) {
        result.outcome = Outcome::Fell;
        return false;
      }
    }
    const Camera& camera = *w.follow->MyCamera;
    const float top = ScreenY(camera, p + glm::vec3(0, kCharacterHalfHeight, 0));
    const float bottom = ScreenY(camera, p - glm::vec3(0, kCharacterHalfHeight, 0));
    const float middle = ScreenY(camera, p);
    if (!(top <= kScreenTop) || !(bottom >= kScreenBottom) || !(middle <= kHudBottom)) {
      result.outcome = Outcome::LeftView;
      return false;
    }
    result.outcome = Outcome::Running;
    return true;
  };
  std::ostringstream out, err;
  headless::RunResult run = headless::Run(o, out, err);
  if (run.exitCode != 0) {
    result.outcome = Outcome::Error;
    result.error = err.str();
    while (!result.error.empty() && result.error.back() == '\n') result.error.pop_back();
  }
  return result;
}

}  // namespace tj::check
