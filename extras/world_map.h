// The map of the worlds: WorldMap fills the map scene from the saved keys (open and locked
// levels, stars, best times, the counters); MapLevel is one level's tile, which plays the
// level when it is open; MapLink opens the map from a level or the shop and leads back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scene_services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace extras {

class MapLevel : public tj::Component {
 public:
  std::int32_t level = 1;  // the level number the player sees
  tj::Ref<tj::Text> starsText;
  tj::Ref<tj::Text> timeText;
  tj::Ref<tj::SceneObject> lockIcon;
  tj::Ref<tj::Image> panel;  // the tile's own picture, tinted by whether it is open
  tj::Color openColor{250, 250, 220, 255};
  tj::Color lockedColor{150, 160, 175, 255};
  std::string starFull = "\u2605";
  std::string starEmpty = "\u2606";
  std::string noTimeText = "-";

  // Internal: what the tile shows.
  bool open = false;
  std::int32_t stars = 0;
  std::int32_t bestMs = -1;

  void Show(bool isOpen, std::int32_t starCount, std::int32_t best);
  void OnMapLevelClick();
};

class WorldMap : public tj::Component {
 public:
  tj::Ref<tj::Text> statsText;
  std::string statsFormat =
      "{stars} STARS   RUNS {runs}   WINS {wins}   FALLS {falls}\nTAPS {taps}   PLAYED {played}";

  // Internal.
  std::int32_t levels = 0;    // the tiles found
  std::int32_t furthest = 0;  // build index of the furthest level open
  std::int32_t starTotal = 0;

  void OnStart() override;
};

class MapLink : public tj::Component {
 public:
  // Remembers where the map was opened from (a level, or the shop) and opens it.
  void OnMapButtonClick();
  // Back to where the map was opened from; with nothing remembered, the furthest level.
  void OnMapBackClick();
};

// Opens the map from `current` (a level or the shop), remembering it as the way back; from the
// map itself it only opens it again.
void OpenMap(tj::SceneServices& services, const tj::Scene& current);

// Played time as "12:05" or "1:02:03".
std::string PlayedText(std::int64_t ms);

}  // namespace extras
