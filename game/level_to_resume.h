// The level to resume: the one place that writes it, and the level that follows another.
// Every handler that moves the player on (the level buttons, the shop's way back, a watched
// advert) saves through here, so the key is always written the same way and reaches disk at
// once.
#pragma once

#include <cstdint>

#include "game/names.h"
#include "platform/store/save_store.h"

namespace game {

// The build index after `buildIndex`. The scene loader wraps an index past the last level
// round to the first, so the saved value is the plain next one, as the next boot resumes it.
inline constexpr std::int32_t LevelAfter(std::int32_t buildIndex) { return buildIndex + 1; }

// Saves `buildIndex` as the level to resume and flushes the store, with whatever else has been
// set in it since the last flush.
inline void SaveLevelToResume(tj::SaveStore& store, std::int32_t buildIndex) {
  store.SetInt(names::kCurrentLevelKey, buildIndex);
  store.Flush();
}

}  // namespace game
