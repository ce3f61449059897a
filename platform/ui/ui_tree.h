// The walk over a scene's UI in draw order, shared by the hit test and the frame collection.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace tj::ui_tree {

namespace detail {

template <class Visit>
void WalkUi(const SceneObject& object, const UiRect::Placement& parent, glm::vec2 canvasSize,
            Button* button, Visit& visit) {
  if (object.Destroyed() || !object.ActiveFlag()) return;
  // A canvas nested in another starts again from the whole canvas.
  const UiRect::Placement placement = object.GetComponent<Canvas>()
                                          ? UiRect::CanvasPlacement(canvasSize)
                                          : UiRect::Place(parent, object);
  if (Button* own = object.GetComponent<Button>()) button = own;
  visit(object, placement, button);
  for (const auto& child : object.Children()) WalkUi(*child, placement, canvasSize, button, visit);
}

template <class Visit>
void FindCanvases(const SceneObject& object, glm::vec2 canvasSize, Visit& visit) {
  if (object.Destroyed() || !object.ActiveFlag()) return;
  if (object.GetComponent<Canvas>()) {
    WalkUi(object, UiRect::CanvasPlacement(canvasSize), canvasSize, nullptr, visit);
    return;
  }
  for (const auto& child : object.Children()) FindCanvases(*child, canvasSize, visit);
}

}  // namespace detail

// Calls visit(const SceneObject&, const UiRect::Placement&, Button* enclosing) for every
// object active in the hierarchy under an active Canvas (the Canvas included), parents before
// children and earlier siblings first, which is the draw order: later is on top. `enclosing`
// is the nearest Button on the object or above it, the one a press on the object goes to.
template <class Visit>
void ForEachUiObject(const Scene& scene, glm::vec2 canvasSize, Visit&& visit) {
  for (const auto& root : scene.Roots()) detail::FindCanvases(*root, canvasSize, visit);
}

}  // namespace tj::ui_tree
