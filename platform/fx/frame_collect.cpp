// Filling a frame's draw data from the scene: camera, light, meshes, particles, then the UI.
#include "platform/fx/frame_collect.h"

#include "platform/fx/camera.h"
#include "platform/fx/camera_shake.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_collect.h"

namespace tj {

void FrameCollector::Clear() {
  entries_.clear();
  parts_.clear();
  scene_ = nullptr;
  version_ = 0;
}

void FrameCollector::Refresh(const Scene& scene) {
  if (&scene == scene_ && scene.StructureVersion() == version_) return;
  entries_.clear();
  parts_.clear();
  for (const auto& root : scene.Roots()) Add(*root);
  scene_ = &scene;
  version_ = scene.StructureVersion();
}

// A destroyed object stays destroyed until it is freed, which changes the structure; an
// inactive one is kept, since it can be set active again at any moment. A subtree with
// nothing to draw is left out.
void FrameCollector::Add(const SceneObject& object) {
  if (object.Destroyed()) return;
  const std::size_t index = entries_.size();
  const std::size_t firstPart = parts_.size();
  for (const auto& owned : object.Components()) {
    const Component* c = owned.get();
    if (c->Destroyed()) continue;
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
  entries_.push_back({&object, 0, firstPart, parts_.size()});
  for (const auto& child : object.Children()) Add(*child);
  if (parts_.size() == firstPart) {
    entries_.resize(index);
    return;
  }
  entries_[index].end = entries_.size();
}

void FrameCollector::Collect(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  // A scene without a camera or light is drawn with the defaults.
  out.camera = frame::CameraData{};
  out.light = frame::LightData{};
  out.meshes.clear();
  out.particles.clear();
  Refresh(scene);
  bool haveCamera = false;
  bool haveLight = false;
  // Depth first in scene order; an inactive or destroyed object hides its whole subtree.
  for (std::size_t i = 0; i < entries_.size();) {
    const Entry& e = entries_[i];
    const SceneObject& object = *e.object;
    if (object.Destroyed() || !object.ActiveFlag()) {
      i = e.end;
      continue;
    }
    for (std::size_t p = e.firstPart; p < e.partsEnd; ++p) {
      const Component* c = parts_[p].component;
      if (c->Destroyed()) continue;
      switch (parts_[p].kind) {
        case Kind::Mesh: {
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
  CollectUi(scene, ui, out.ui);
}

void CollectFrameData(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  FrameCollector collector;
  collector.Collect(scene, ui, out);
}

}  // namespace tj
