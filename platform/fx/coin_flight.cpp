// CoinFlight: each coin rises in an arc from `from` to `target`, shrinking as it lands.
#include "platform/fx/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scene_services.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace tj {

std::optional<std::int64_t> CoinFlight::lastSeen;

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<CoinFlight>("CoinFlight", [](TypeBuilder<CoinFlight>& t) {
      t.Required("label", &CoinFlight::label)
          .Required("target", &CoinFlight::target)
          .Required("from", &CoinFlight::from)
          .Field("seconds", &CoinFlight::seconds, checks::Above(0.0f));
    });
[[maybe_unused]] const bool resetRegistered =
    RegisterClassStateReset([] { CoinFlight::lastSeen.reset(); });

constexpr float kArc = 120.0f;  // canvas units the path bows upwards at its middle

glm::vec2 Centre(const SceneObject& o, glm::vec2 canvas) {
  frame::CanvasRect r;
  if (!UiRect::WorldRect(o, canvas, r)) return canvas * 0.5f;
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}
}  // namespace

void CoinFlight::OnStart() {
  coins_ = std::min(Object().Children().size(), kMaxCoins);
  startedAt_.fill(-1.0);
  flying_ = 0;
  for (std::size_t i = 0; i < coins_; ++i) Object().Children()[i]->SetActive(false);
}

std::size_t CoinFlight::Flying() const {
  return flying_;
}

void CoinFlight::Launch(double at) {
  for (std::size_t i = 0; i < coins_; ++i) {
    if (startedAt_[i] < 0.0) {
      startedAt_[i] = at;
      if (at >= 0.0) ++flying_;
      return;
    }
  }
}

void CoinFlight::OnFrame() {
  // At rest (no coin in the air, every coin found switched off, the label's text the one
  // read last), a frame would find nothing new while the structure, every active flag and
  // the text's stamp stand: the label and its text component are then the ones found before
  // (in the frame that found the coins off, which changed no structure).
  const Scene& scene = Object().GetScene();
  if (!first_ && flying_ == 0 && idleChanges_ == scene.PassChanges() &&
      (text_ == nullptr || text_->TextStamp() == readStamp_)) {
    if (text_ != nullptr && count_.Last()) lastSeen = count_.Last();
    // A text set anywhere moves the scene's count: until then every frame ends here.
    RestFrameUntilSceneChanges();
    return;
  }
  const std::uint64_t structure = scene.StructureVersion();
  if (textStructure_ != structure) {
    text_ = label->GetComponent<Text>();
    textStructure_ = structure;
  }
  const double now = Services().Now();
  if (const Text* text = text_) {
    if (first_) {
      // The balance this scene starts with, against the last one the process showed.
      first_ = false;
      count_.Seed(lastSeen);
      const std::int64_t gained = count_.Moved(text->GetText());
      for (std::int64_t i = 0; i < std::min<std::int64_t>(gained, kMaxCoins); ++i) {
        Launch(now + static_cast<double>(i) * kFlockGap);
      }
    } else if (text->TextStamp() != readStamp_) {
      // The same label showing the same text would read as no change.
      if (count_.Moved(text->GetText()) > 0) Launch(now);
    }
    readStamp_ = text->TextStamp();
    if (count_.Last()) lastSeen = count_.Last();
  }
  // With no coin in the air, the loop below only switches off a coin something else has
  // switched on; while no object's active flag and nothing of the structure has changed
  // since it last found them all off, it would do nothing, and each coin is not read.
  if (Flying() == 0 && idleChanges_ == scene.PassChanges()) {
    if (!first_) RestFrameUntilSceneChanges();
    return;
  }
  // The two ends of the path are laid out only in a frame with a coin in the air: mostly
  // none is, and the lay-out walks up to the canvas for each.
  bool placed = false;
  glm::vec2 a{0.0f}, b{0.0f};
  for (std::size_t i = 0; i < coins_; ++i) {
    SceneObject& coin = *Object().Children()[i];
    const double started = startedAt_[i];
    if (started < 0.0) {
      if (coin.ActiveFlag()) coin.SetActive(false);
      continue;
    }
    const float t = static_cast<float>((now - started) / seconds);
    if (t < 0.0f || t >= 1.0f) {
      if (t >= 1.0f) {
        // It was in the air: a start time that is a number and not negative.
        startedAt_[i] = -1.0;
        --flying_;
      }
      if (coin.ActiveFlag()) coin.SetActive(false);
      continue;
    }
    if (!placed) {
      const glm::vec2 canvas = Services().CanvasSize();
      a = Centre(*from, canvas);
      b = Centre(*target, canvas);
      placed = true;
    }
    // Ease out: quick off the mark, settling onto the counter.
    const float e = 1.0f - (1.0f - t) * (1.0f - t);
    const glm::vec2 p = a + (b - a) * e + glm::vec2(0.0f, kArc * std::sin(e * 3.14159265f));
    coin.GetTransform().SetLocalPosition({p.x, p.y, 0.0f});
    const float s = 1.0f - 0.45f * e;
    coin.GetTransform().SetLocalScale({s, s, 1.0f});
    if (!coin.ActiveFlag()) coin.SetActive(true);
  }
  const bool landed = Flying() == 0;
  // Taken after the loop, whose own switching off leaves every coin off.
  idleChanges_ = landed ? scene.PassChanges() : 0;
  // Landed, with the text just read: the next frame would end at the top.
  if (landed && !first_) RestFrameUntilSceneChanges();
}

}  // namespace tj
