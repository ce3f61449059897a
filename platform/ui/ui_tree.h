// The walk over a scene's UI in draw order, shared by the hit test and the frame collection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace tj {

// The objects under the canvases of one scene, in draw order, with the UI components each
// carries. The list follows the scene's structure (objects and components added, moved or
// destroyed) and is made again only when that changes; active flags, transforms and the
// canvas size are read at each walk, so a walk sees the UI as it stands.
class UiTree {
 public:
  // One UI object and its UI components (the first live one of each kind, or nullptr).
  struct Item {
    const SceneObject* object = nullptr;
    Button* button = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
  };

  // Calls visit(const Item&, const UiRect::Placement&, Button* enclosing) for every object
  // active in the hierarchy under an active Canvas (the Canvas included), parents before
  // children and earlier siblings first, which is the draw order: later is on top.
  // `enclosing` is the nearest Button on the object or above it, the one a press on the
  // object goes to. A canvas nested in another starts again from the whole canvas.
  template <class Visit>
  void ForEach(const Scene& scene, glm::vec2 canvasSize, Visit&& visit) {
    Refresh(scene);
    const UiRect::Placement whole = UiRect::CanvasPlacement(canvasSize);
    for (std::size_t i = 0; i < entries_.size();) {
      const Entry& e = entries_[i];
      const SceneObject& object = *e.item.object;
      // Above a top canvas are only objects that hold no UI: they can hide it all the same.
      const bool shown = e.parent == kTop ? object.ActiveInHierarchy()
                                          : !object.Destroyed() && object.ActiveFlag();
      if (!shown) {
        i = e.end;
        continue;
      }
      Walked& w = walked_[i];
      const Walked* parent = e.parent == kTop ? nullptr : &walked_[e.parent];
      w.placement = e.canvas ? whole : UiRect::Place(parent->placement, object, e.rect);
      w.enclosing = e.item.button ? e.item.button : parent ? parent->enclosing : nullptr;
      visit(e.item, w.placement, w.enclosing);
      ++i;
    }
  }

  // Makes the list again if the scene's structure changed since it was made. The UI input
  // calls it every frame, so the list is ready before the first press and a press never
  // waits on (or allocates for) it.
  void Prepare(const Scene& scene) { Refresh(scene); }
  // Whether Prepare would make the list again: it was made from another scene, or before
  // the structure last changed.
  bool Stale(const Scene& scene) const {
    return &scene != scene_ || scene.StructureVersion() != version_;
  }
  // How many objects the list holds: the most a walk can visit.
  std::size_t Size() const { return entries_.size(); }

  // Forgets the list, as when the scene it was made from is replaced.
  void Clear() {
    entries_.clear();
    walked_.clear();
    scene_ = nullptr;
    version_ = 0;
  }

 private:
  static constexpr std::size_t kTop = static_cast<std::size_t>(-1);
  struct Entry {
    Item item;
    const UiRect* rect = nullptr;
    bool canvas = false;
    std::size_t parent = kTop;  // the entry of the object's parent; kTop for a top canvas
    std::size_t end = 0;        // one past the last entry of the object's subtree
  };
  // What the walk worked out for an entry, read by its children.
  struct Walked {
    UiRect::Placement placement;
    Button* enclosing = nullptr;
  };

  // The look is asked every frame and the walk rarely, so only the look is inline.
  void Refresh(const Scene& scene) {
    if (Stale(scene)) Remake(scene);
  }
  [[gnu::noinline]] void Remake(const Scene& scene) {
    entries_.clear();
    for (const auto& root : scene.Roots()) FindCanvases(*root);
    walked_.resize(entries_.size());
    scene_ = &scene;
    version_ = scene.StructureVersion();
  }

  // A destroyed object stays destroyed until it is freed, which changes the structure; an
  // inactive one is kept, since it can be set active again at any moment.
  void FindCanvases(const SceneObject& object) {
    if (object.Destroyed()) return;
    if (object.GetComponent<Canvas>()) {
      Add(object, kTop);
      return;
    }
    for (const auto& child : object.Children()) FindCanvases(*child);
  }

  void Add(const SceneObject& object, std::size_t parent) {
    if (object.Destroyed()) return;
    const std::size_t index = entries_.size();
    Entry& e = entries_.emplace_back();
    e.item = {&object, object.GetComponent<Button>(), object.GetComponent<Image>(),
              object.GetComponent<Text>()};
    e.rect = object.GetComponent<UiRect>();
    e.canvas = object.GetComponent<Canvas>() != nullptr;
    e.parent = parent;
    for (const auto& child : object.Children()) Add(*child, index);
    entries_[index].end = entries_.size();
  }

  std::vector<Entry> entries_;
  std::vector<Walked> walked_;
  const Scene* scene_ = nullptr;
  std::uint64_t version_ = 0;
};

namespace ui_tree {

// The same walk made afresh, for a caller that keeps no UiTree: visit(const SceneObject&,
// const UiRect::Placement&, Button* enclosing).
template <class Visit>
void ForEachUiObject(const Scene& scene, glm::vec2 canvasSize, Visit&& visit) {
  UiTree tree;
  tree.ForEach(scene, canvasSize,
               [&visit](const UiTree::Item& item, const UiRect::Placement& p, Button* enclosing) {
                 visit(*item.object, p, enclosing);
               });
}

}  // namespace ui_tree

}  // namespace tj
