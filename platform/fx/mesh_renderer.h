// MeshRenderer: draws its object as a box, a sphere or a character build.
#pragma once

#include <cstdint>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

class MeshRenderer : public Component {
 public:
  MeshRenderer() : Component(ComponentKind::Mesh) {}
  frame::MeshShape shape = frame::MeshShape::Box;
  std::int32_t variant = 1;  // the character build, 1..9; ignored by the other shapes
  Color color;               // main colour
  Color accent;              // second colour of a character (hat, belt, eyes)
  // Whether the mesh is drawn. Switching it leaves the object's active flag alone, so the
  // object keeps its frames, contacts and children.
  bool rendering = true;
  // Whether a soft shadow falls from it onto the top of the nearest box below.
  bool castShadow = false;

  void SetRendering(bool on) { rendering = on; }
  bool Rendering() const { return rendering; }

  // "box", "sphere", "character".
  static const char* ShapeName(frame::MeshShape shape);
};

}  // namespace tj
