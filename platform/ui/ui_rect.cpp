// UI layout: rects from anchors, pivots, sizes and local positions, down from a Canvas.
#include "platform/ui/ui_rect.h"

#include "platform/load/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace tj {

// Lays out a UI object by climbing to its nearest Canvas and placing each object on the way back
// down inside its parent's rect. WorldRect starts the climb, PlaceFromCanvas recurses, and Place
// does the arithmetic and hands the combined scale to the next level. No result is kept, so each
// call reads the transforms as they stand.
const bool UiRect::registered = RegisterComponent<UiRect>("UiRect", &UiRect::Describe);

void UiRect::Describe(TypeBuilder<UiRect>& t) {
  t.Field("anchor", &UiRect::anchor_)
      .Field("size", &UiRect::size_, checks::BothAtLeast(0.0f))
      .Field("pivot", &UiRect::pivot_);
}

UiRect::Placement UiRect::CanvasPlacement(glm::vec2 canvasSize) {
  return {{0.0f, 0.0f, canvasSize.x, canvasSize.y}, glm::vec2(1.0f)};
}

UiRect::Placement UiRect::Place(const Placement& parent, const SceneObject& child) {
  return Place(parent, child, child.GetComponent<UiRect>());
}

UiRect::Placement UiRect::Place(const Placement& parent, const SceneObject& child,
                                const UiRect* r) {
  // The parent's placement passes through whole, so the position and scale of an object without a
  // UiRect do not reach its children.
  if (!r) return parent;
  const Transform& t = child.GetTransform();
  const glm::vec2 local(t.LocalPosition());
  const glm::vec2 scale = parent.scale * glm::vec2(t.LocalScale());
  const glm::vec2 parentMin(parent.rect.x, parent.rect.y);
  const glm::vec2 parentSize(parent.rect.w, parent.rect.h);
  // Offsets are in the parent's units, so a scaled parent scales its children's offsets too.
  const glm::vec2 pivotPoint = parentMin + r->anchor_ * parentSize + local * parent.scale;
  // Parent 200 by 100 at (0, 0), scale 1, default anchor and pivot, size 40 by 20, local position
  // (10, 0): the pivot point is (110, 50), a is (90, 40), b is (130, 60).
  const glm::vec2 a = pivotPoint - r->pivot_ * r->size_ * scale;
  const glm::vec2 b = a + r->size_ * scale;
  // A negative scale mirrors the element; its rect still has a positive size.
  const glm::vec2 lo = glm::min(a, b);
  const glm::vec2 hi = glm::max(a, b);
  return {{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, scale};
}

namespace {

// Checks for a Canvas before looking at the parent, so a nested canvas starts from the whole
// canvas. `out` is written only on success.
bool PlaceFromCanvas(const SceneObject& object, glm::vec2 canvasSize, UiRect::Placement& out) {
  if (object.GetComponent<Canvas>()) {
    out = UiRect::CanvasPlacement(canvasSize);
    return true;
  }
  const SceneObject* parent = object.Parent();
  if (!parent) return false;
  UiRect::Placement above;
  if (!PlaceFromCanvas(*parent, canvasSize, above)) return false;
  out = UiRect::Place(above, object);
  return true;
}

}  // namespace

bool UiRect::WorldRect(const SceneObject& object, glm::vec2 canvasSize, frame::CanvasRect& out) {
  Placement placement;
  if (!PlaceFromCanvas(object, canvasSize, placement)) return false;
  out = placement.rect;
  return true;
}

bool UiRect::WorldRect(const SceneObject& object, frame::CanvasRect& out) {
  return WorldRect(object, object.GetScene().Services().CanvasSize(), out);
}

}  // namespace tj
