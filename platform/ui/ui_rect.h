// UiRect: where a UI element sits in its parent's rect, and the layout of UI objects.
#pragma once

#include <glm/glm.hpp>

#include "platform/frame/canvas_math.h"
#include "platform/scene/component.h"

namespace tj {

template <class T>
class TypeBuilder;

class UiRect final : public Component {
 public:
  // A laid-out UI object: its rect in canvas units and the scale its children inherit.
  struct Placement {
    frame::CanvasRect rect;
    glm::vec2 scale{1.0f};
  };

  // The whole canvas, as a Canvas object sees it.
  static Placement CanvasPlacement(glm::vec2 canvasSize);
  // Where `child` sits inside its parent's placement: by its UiRect and its transform's local
  // position and scale (X, Y), or, with no UiRect, exactly on the parent's rect. Rotation is
  // not applied to UI.
  static Placement Place(const Placement& parent, const SceneObject& child);
  // The same with the child's UiRect already at hand (nullptr: it has none).
  static Placement Place(const Placement& parent, const SceneObject& child, const UiRect* rect);
  // The rect of `object` in canvas units, laid out from its nearest Canvas ancestor (or
  // itself); false when no Canvas is above it.
  static bool WorldRect(const SceneObject& object, glm::vec2 canvasSize, frame::CanvasRect& out);
  // The same on the canvas of the object's scene.
  static bool WorldRect(const SceneObject& object, frame::CanvasRect& out);

 private:
  static void Describe(TypeBuilder<UiRect>& t);
  static const bool registered;

  // Set by the scene file only.
  glm::vec2 anchor_{0.5f, 0.5f};    // 0..1 of the parent rect: where the local position starts
  glm::vec2 size_{100.0f, 100.0f};  // canvas units, before any scale of it or its parents
  glm::vec2 pivot_{0.5f, 0.5f};     // 0..1 of its own rect: the point at anchor + position
};

}  // namespace tj
