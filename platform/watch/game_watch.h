// GameWatch: what a component can hear of the game without the game calling it: each line the
// debug log gets and each sound cue a scene plays, as they happen.
#pragma once

#include <string_view>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/ref.h"

namespace tj {

class Component;

// A component that listens. The calls come in the middle of another component's step (a
// contact, a tap), so a watcher only takes note there and acts in its own steps.
class Watcher {
 public:
  virtual void OnWatchedLine(std::string_view /*line*/) {}
  // `clip` is the cue's file name in the sounds folder ("tap.wav").
  virtual void OnWatchedCue(std::string_view /*clip*/) {}

 protected:
  ~Watcher() = default;
};

class GameWatch final : public LineListener {
 public:
  // `owner` is the watcher's component: the watcher is heard while it is live, and
  // forgotten once it is destroyed or its scene is gone.
  void Add(Component& owner, Watcher& watcher);
  void Line(std::string_view line) override;
  void Cue(std::string_view clip);
  // Live watchers now.
  std::size_t Count() const;

 private:
  struct Entry {
    Ref<Component> owner;
    Watcher* watcher;
  };
  template <class Call>
  void Tell(Call&& call);
  std::vector<Entry> entries_;
  bool telling_ = false;
};

}  // namespace tj
