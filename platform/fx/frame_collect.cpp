// Filling a frame's draw data from the scene: camera, light, meshes, particles, then the UI.
#include "platform/fx/frame_collect.h"

#include "platform/fx/camera.h"
#include "platform/fx/camera_shake.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_collect.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_tree.h"

namespace tj {

// Turns a scene into one frame's draw lists, using a flattened copy of the object tree that is
// rebuilt only when the scene or its structure version changes. Each entry holds its object, a
// range of drawable parts and the index just past its subtree, so the per-frame walk is a plain
// loop that can jump over hidden branches. After a rebuild, room is reserved once, and the UI is
// collected last. The entries hold raw pointers, so they rely on the version changing whenever
// objects or components come or go.
void FrameCollector::Clear() {
  entries_.clear();
  parts_.clear();
  scene_ = nullptr;
  version_ = 0;
  reserved_ = false;
}


void FrameCollector::Refresh(const Scene& scene) {
  if (&scene == scene_ && scene.StructureVersion() == version_) return;
  entries_.clear();
  parts_.clear();
  for (const auto& root : scene.Roots()) Add(*root);
  scene_ = &scene;
  version_ = scene.StructureVersion();
  reserved_ = false;
}

// Every object is listed, inactive ones too: an active flag changes without the structure.
void FrameCollector::Add(const SceneObject& object) {
  // An index is kept because the recursion below grows the vector and can move its entries.
  const std::size_t index = entries_.size();
  entries_.push_back({&object, parts_.size(), parts_.size(), 0});
  for (const auto& owned : object.Components()) {
    const Component* c = owned.get();
    if (dynamic_cast<const MeshRenderer*>(c)) {
      parts_.push_back({Kind::Mesh, c});
    } else if (dynamic_cast<const ParticleSystem*>(c)) {
      parts_.push_back({Kind::Particles, c});
    } else if (dynamic_cast<const Camera*>(c)) {
      parts_.push_back({Kind::Camera, c});
    } else if (dynamic_cast<const Light*>(c)) {
      parts_.push_back({Kind::Light, c});
    }
  }
  // Closed before the children are added, so their parts stay out of this object's range.
  entries_[index].partsEnd = parts_.size();
  for (const auto& child : object.Children()) Add(*child);
  // For a root with children A and B, where A has one child, the order is root 0, A 1, its child
  // 2, B 3; A ends at 3 and the root at 4.
  entries_[index].end = entries_.size();
}

// Room in the strings of a UI item added while playing: names of sprites and short texts.
constexpr std::size_t kUiStringRoom = 32;

void FrameCollector::Reserve(const UiInput& ui, frame::FrameData& out) {
  std::size_t meshes = 0, particles = 0;
  // Parts of inactive objects count too, so showing them later need not grow the lists.
  for (const Part& part : parts_) {
    if (part.kind == Kind::Mesh) ++meshes;
    if (part.kind == Kind::Particles) {
      particles += static_cast<const ParticleSystem*>(part.component)->Particles().capacity();
    }
  }
  if (out.meshes.capacity() < meshes) out.meshes.reserve(meshes);
  if (out.particles.capacity() < particles) out.particles.reserve(particles);
  // An image and a text of every UI object; the strings of items not shown wait in the spare
  // list, two per item.
  const std::size_t uiItems = 2 * ui.Tree().Size();
  if (out.ui.capacity() < uiItems) out.ui.reserve(uiItems);
  if (spareUiStrings_.capacity() < 2 * uiItems) spareUiStrings_.reserve(2 * uiItems);
  // The check keeps the unsigned subtraction from wrapping. With 10 UI objects and 6 items already
  // made, 20 - 6 = 14 are unmade and the spare list is filled to 28 strings.
  const std::size_t unmade = uiItems > out.ui.size() ? uiItems - out.ui.size() : 0;
  while (spareUiStrings_.size() < 2 * unmade) {
    spareUiStrings_.emplace_back().reserve(kUiStringRoom);
  }
}

void FrameCollector::Collect(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  // A scene without a camera or light is drawn with the defaults.
  out.camera = frame::CameraData{};
  out.light = frame::LightData{};
  // Clearing keeps the capacity that Reserve set up.
  out.meshes.clear();
  out.particles.clear();
  Refresh(scene);
  if (!reserved_) {
    Reserve(ui, out);
    reserved_ = true;
  }
  bool haveCamera = false;
  bool haveLight = false;
  // The step is left to the body: a skipped object jumps to its end, others advance by one.
  for (std::size_t i = 0; i < entries_.size();) {
    const Entry& e = entries_[i];
    const SceneObject& object = *e.object;
    // Only the object's own flag needs testing, since a hidden ancestor has already skipped this
    // entry.
    if (object.Destroyed() || !object.ActiveFlag()) {
      i = e.end;
      continue;
    }
    for (std::size_t p = e.partsBegin; p < e.partsEnd; ++p) {
      const Component* c = parts_[p].component;
      if (c->Destroyed()) continue;
      switch (parts_[p].kind) {
        case Kind::Mesh: {
          // The kind recorded by Add settles the type, which spares a dynamic_cast each frame.
          const auto* mesh = static_cast<const MeshRenderer*>(c);
          if (!mesh->Rendering()) break;
          frame::MeshItem& item = out.meshes.emplace_back();
          item.shape = mesh->shape;
          item.variant = mesh->variant;
          item.model = object.GetTransform().WorldMatrix();
          item.color = mesh->color;
          item.accent = mesh->accent;
          item.castsShadow = mesh->castShadow;
          break;
        }
        case Kind::Particles: {
          const auto* particles = static_cast<const ParticleSystem*>(c);
          const auto& positions = particles->Particles();
          for (std::size_t k = 0; k < positions.size(); ++k) {
            out.particles.push_back({positions[k], particles->size, particles->ParticleColor(k)});
          }
          break;
        }
        case Kind::Camera:
          // The first camera met in tree order wins; one under an inactive object is never met, so
          // a later one can take over.
          if (!haveCamera) {
            out.camera = static_cast<const Camera*>(c)->Data();
            if (const CameraShake* shake = object.GetComponent<CameraShake>())
              out.camera.viewOffset = shake->Offset();
          }
          haveCamera = true;
          break;
        case Kind::Light:
          if (!haveLight) out.light = static_cast<const Light*>(c)->Data();
          haveLight = true;
          break;
      }
    }
    ++i;
  }
  // The UI list was not cleared above: its old items go in as they are, along with the spare
  // strings.
  CollectUi(scene, ui, out.ui, &spareUiStrings_);
}

}  // namespace tj
