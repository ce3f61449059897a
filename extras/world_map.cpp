// The map of the worlds, its level tiles and the links to and from it.
#include "extras/world_map.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "extras/extras_keys.h"
#include "extras/progress_rules.h"
#include "extras/run_record.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"

namespace extras {

namespace {

// Initialising this constant performs the registration during static initialisation, so nothing
// has to call it; the two constants below work the same way.
[[maybe_unused]] const bool levelRegistered =
    tj::RegisterComponent<MapLevel>("MapLevel", [](tj::TypeBuilder<MapLevel>& t) {
      // The lower bound of 1 keeps level - 1, used as a build index below, from going negative.
      t.Field("level", &MapLevel::level, tj::checks::Within(1, 999))
          .Required("starsText", &MapLevel::starsText)
          .Required("timeText", &MapLevel::timeText)
          .Field("lockIcon", &MapLevel::lockIcon)
          .Required("panel", &MapLevel::panel)
          .Field("openColor", &MapLevel::openColor)
          .Field("lockedColor", &MapLevel::lockedColor)
          .Field("starFull", &MapLevel::starFull)
          .Field("starEmpty", &MapLevel::starEmpty)
          .Field("noTimeText", &MapLevel::noTimeText)
          .Internal("open", &MapLevel::open)
          .Internal("stars", &MapLevel::stars)
          .Internal("bestMs", &MapLevel::bestMs)
          .Handler("OnMapLevelClick", &MapLevel::OnMapLevelClick);
    });

[[maybe_unused]] const bool mapRegistered =
    tj::RegisterComponent<WorldMap>("WorldMap", [](tj::TypeBuilder<WorldMap>& t) {
      t.Required("statsText", &WorldMap::statsText)
          .Field("statsFormat", &WorldMap::statsFormat)
          .Internal("levels", &WorldMap::levels)
          .Internal("furthest", &WorldMap::furthest)
          .Internal("starTotal", &WorldMap::starTotal);
    });

[[maybe_unused]] const bool linkRegistered =
    tj::RegisterComponent<MapLink>("MapLink", [](tj::TypeBuilder<MapLink>& t) {
      t.Handler("OnMapButtonClick", &MapLink::OnMapButtonClick)
          .Handler("OnMapBackClick", &MapLink::OnMapBackClick);
    });

}  // namespace

// Drops the part of a second, then picks the form by length: 725999 ms is 725 s and gives "12:05";
// 3723000 ms is 3723 s and gives "1:02:03". Only the leading number goes unpadded, and a negative
// input reads "0:00".
std::string PlayedText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const std::int64_t seconds = ms / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

// Called by WorldMap::OnStart for each tile. A negative `best` means no time. A locked tile shows
// neither stars nor time, whatever is passed, though the fields still keep the values.
void MapLevel::Show(bool isOpen, std::int32_t starCount, std::int32_t best) {
  open = isOpen;
  stars = std::clamp(starCount, 0, 3);
  bestMs = best;
  std::string row;
  // The row has three places whatever the count: 2 stars give full, full, empty.
  for (int i = 0; i < 3; ++i) row += i < stars ? starFull : starEmpty;
  starsText->SetText(open ? row : std::string());
  timeText->SetText(open && bestMs >= 0 ? TimeText(bestMs) : (open ? noTimeText : std::string()));
  // The lock icon is optional, unlike the texts and the panel, so it alone is tested before use.
  if (tj::SceneObject* lock = lockIcon.Get()) lock->SetActive(!open);
  // A locked tile stays pressable, so it is not drawn as waiting for something: pressing it
  // does nothing.
  panel->SetColor(open ? openColor : lockedColor);
}

void MapLevel::OnMapLevelClick() {
  if (!open) return;
  // Level numbers start at 1 and build indices at 0, so level 1 loads index 0.
  tj::engine::LoadScene(*this, level - 1);
}

// Works in two passes: the tiles are counted first, because FurthestLevel needs the number of
// levels before any tile can be judged open or locked.
void WorldMap::OnStart() {
  std::vector<tj::SceneObject*> objects;
  GetScene().CollectObjects(objects);
  std::vector<MapLevel*> tiles;
  for (tj::SceneObject* object : objects) {
    if (MapLevel* tile = object->GetComponent<MapLevel>()) tiles.push_back(tile);
  }
  levels = static_cast<std::int32_t>(tiles.size());
  const tj::SaveStore& store = tj::engine::Store(*this);
  furthest = FurthestLevel(store, levels);
  starTotal = 0;
  for (MapLevel* tile : tiles) {
    // Clamped here as well as in Show, so the total adds up the same stars the tiles display.
    const std::int32_t stars = std::clamp(store.GetInt(keys::Stars(tile->level), 0), 0, 3);
    // 0 is a level started but not won yet.
    const std::int32_t best = store.GetInt(keys::BestTime(tile->level), 0);
    // `furthest` is a build index and is itself open: with 4, level 5 is open and level 6 locked.
    // A saved 0 becomes -1, since Show would print 0 as a time.
    tile->Show(tile->level - 1 <= furthest, stars, best > 0 ? best : -1);
    starTotal += stars;
  }
  statsText->SetText(Fill(statsFormat,
                          {{"stars", std::to_string(starTotal)},
                           {"runs", std::to_string(store.GetInt(keys::kStatRuns, 0))},
                           {"wins", std::to_string(store.GetInt(keys::kStatWins, 0))},
                           {"falls", std::to_string(store.GetInt(keys::kStatFalls, 0))},
                           {"taps", std::to_string(store.GetInt(keys::kStatTaps, 0))},
                           {"played", PlayedText(store.GetInt(keys::kStatPlayMs, 0))}}));
}

void OpenMap(tj::SceneServices& services, const tj::Scene& current) {
  if (current.Name() != keys::kMapScene) {
    // The shop is stored as -1, which no build index uses; OnMapBackClick then loads it by name.
    // Opening the map from itself skips this write, so the earlier way back survives.
    const bool fromShop = current.Name() == game::names::kShopScene;
    services.Store().SetInt(keys::kMapReturnScene, fromShop ? -1 : current.BuildIndex());
  }
  services.RequestLoad(std::string(keys::kMapScene));
}

void MapLink::OnMapButtonClick() { OpenMap(Services(), GetScene()); }

void MapLink::OnMapBackClick() {
  const tj::SaveStore& store = tj::engine::Store(*this);
  // Tested separately because a default of 0 would look the same as a remembered first level.
  if (!store.HasKey(keys::kMapReturnScene)) {
    // Where a launch would resume.
    tj::engine::LoadScene(*this, store.GetInt(game::names::kCurrentLevelKey, 0));
    return;
  }
  const std::int32_t from = store.GetInt(keys::kMapReturnScene, 0);
  if (from < 0) {
    tj::engine::LoadScene(*this, std::string(game::names::kShopScene));
  } else {
    tj::engine::LoadScene(*this, from);
  }
}

}  // namespace extras
