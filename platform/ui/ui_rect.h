// UiRect: where a UI element sits in its parent's rect, and the layout of UI objects.
#pragma once

#include <glm/glm.hpp>

#include "platform/frame/canvas_math.h"
#include "platform/scene/component.h"

namespace tj {

template <class T>
class TypeBuilder;

class UiRect : public Component {
 public:
  // A laid-out UI object: its rect in canvas units and the scale its children inherit.
  struct Placement {
    frame::CanvasRect rect;
    glm::vec2 scale{1.0f};
  };

  // 0..1 of the parent rect: the point the element's local position is measured from.
  glm::vec2 Anchor() const { return anchor_; }
  void SetAnchor(glm::vec2 anchor) { anchor_ = anchor; }
  // Canvas units, before any scale of the element or its parents.
  glm::vec2 Size() const { return size_; }
  void SetSize(glm::vec2 size) { size_ = glm::max(size, glm::vec2(0.0f)); }
  // 0..1 of the element's own rect: the point that sits at anchor + local position.
  glm::vec2 Pivot() const { return pivot_; }
  void SetPivot(glm::vec2 pivot) { pivot_ = pivot; }

  // The whole canvas, as a Canvas object sees it.
  static Placement CanvasPlacement(glm::vec2 canvasSize);
  // Where `child` sits inside its parent's placement: by its UiRect and its transform's local
  // position and scale (X, Y), or, with no UiRect, exactly on the parent's rect. Rotation is
  // not applied to UI.
  static Placement Place(const Placement& parent, const SceneObject& child);
  // The rect of `object` in canvas units, laid out from its nearest Canvas ancestor (or
  // itself); false when no Canvas is above it.
  static bool WorldRect(const SceneObject& object, glm::vec2 canvasSize, frame::CanvasRect& out);
  // The same on the current runtime's canvas (the reference 1080 x 1920 without a runtime).
  static bool WorldRect(const SceneObject& object, frame::CanvasRect& out);

 private:
  static void Describe(TypeBuilder<UiRect>& t);
  static const bool registered;

  glm::vec2 anchor_{0.5f, 0.5f};
  glm::vec2 size_{100.0f, 100.0f};
  glm::vec2 pivot_{0.5f, 0.5f};
};

}  // namespace tj
