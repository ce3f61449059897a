// CoinFlight: coins that fly from a spot on the canvas to the coin counter as the balance it
// shows goes up; what the label shows is all it watches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/fx/count_watch.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

class Text;

// Sits on a UI object with no rect of its own under the canvas; its children are the coins,
// each an image with a rect, hidden until it flies. A rise seen within a scene sends one coin
// per coin shown (as the counter counts up); a balance that is higher when a scene starts
// than the last one shown in the process (the advert's reward, paid as the level changed)
// sends a whole flock. Coins in flight are drawn over the canvas, nothing else changes.
class CoinFlight : public Component {
 public:
  Ref<SceneObject> label;   // the balance's text
  Ref<SceneObject> target;  // where the coins land, e.g. the coin icon
  Ref<SceneObject> from;    // where they set off, e.g. the win panel
  float seconds = 0.6f;     // one coin's flight

  static constexpr std::size_t kMaxCoins = 16;
  // Between the coins of one flock.
  static constexpr double kFlockGap = 0.06;

  void OnStart() override;
  void OnFrame() override;

  // The coins in the air now.
  std::size_t Flying() const;
  // The last balance any CoinFlight saw, kept across scenes for the process.
  static std::optional<std::int64_t> lastSeen;

 private:
  void Launch(double at);

  CountWatch count_;
  bool first_ = true;
  // The label's text stamp when its text was last read (0: never).
  std::uint64_t readStamp_ = 0;
  // The label's text component, found while the structure was textStructure_ (0: not yet):
  // the same one while the structure stands, as none comes, goes or is freed without it
  // changing.
  const Text* text_ = nullptr;
  std::uint64_t textStructure_ = 0;
  std::array<double, kMaxCoins> startedAt_{};  // negative: idle
  std::size_t coins_ = 0;
  // How many of the first coins_ start times are not negative, kept as they are set.
  std::size_t flying_ = 0;
  // The scene's count of changes (Scene::PassChanges) when
  // the coins were last looked at with none in the air: all of them switched off then, and
  // still, while it is the same.
  std::uint64_t idleChanges_ = 0;
};

}  // namespace tj
