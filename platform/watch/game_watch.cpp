// The watchers of the game: kept by weak reference, told in the order they were added.
#include "platform/watch/game_watch.h"

#include <algorithm>

#include "platform/scene/component.h"

namespace tj {

void GameWatch::Add(Component& owner, Watcher& watcher) {
  for (const Entry& e : entries_) {
    if (e.watcher == &watcher && e.owner.Get() == &owner) return;
  }
  entries_.push_back({Ref<Component>(owner), &watcher});
}

template <class Call>
void GameWatch::Tell(Call&& call) {
  if (entries_.empty() || telling_) return;  // a line written by a watcher is not told again
  telling_ = true;
  bool gone = false;
  // By index: a watcher told may add another, which hears from the next event on.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].owner.Get() == nullptr) {
      gone = true;
      continue;
    }
    call(*entries_[i].watcher);
  }
  telling_ = false;
  if (gone) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.owner.Get() == nullptr; }),
                   entries_.end());
  }
}

void GameWatch::Line(std::string_view line) {
  Tell([line](Watcher& w) { w.OnWatchedLine(line); });
}

void GameWatch::Cue(std::string_view clip) {
  Tell([clip](Watcher& w) { w.OnWatchedCue(clip); });
}

std::size_t GameWatch::Count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return e.owner.Get() != nullptr; }));
}

}  // namespace tj
