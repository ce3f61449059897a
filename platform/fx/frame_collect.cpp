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

namespace {

struct Collector {
  frame::FrameData& out;
  bool haveCamera = false;
  bool haveLight = false;

  // Depth first in scene order; an inactive or destroyed object hides its whole subtree, so
  // no scratch list is needed and a steady frame allocates nothing but growth of `out`.
  void Visit(const SceneObject& object) {
    if (object.Destroyed() || !object.ActiveFlag()) return;
    for (const auto& owned : object.Components()) {
      const Component* c = owned.get();
      if (c->Destroyed()) continue;
      if (auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
        if (!mesh->Rendering()) continue;
        frame::MeshItem& item = out.meshes.emplace_back();
        item.shape = mesh->shape;
        item.variant = mesh->variant;
        item.model = object.GetTransform().WorldMatrix();
        item.color = mesh->color;
        item.accent = mesh->accent;
        item.castsShadow = mesh->castShadow;
      } else if (auto* particles = dynamic_cast<const ParticleSystem*>(c)) {
        const auto& positions = particles->Particles();
        for (std::size_t i = 0; i < positions.size(); ++i) {
          out.particles.push_back({positions[i], particles->size, particles->ParticleColor(i)});
        }
      } else if (auto* camera = dynamic_cast<const Camera*>(c)) {
        if (!haveCamera) {
          out.camera = camera->Data();
          if (const CameraShake* shake = object.GetComponent<CameraShake>())
            out.camera.viewOffset = shake->Offset();
        }
        haveCamera = true;
      } else if (auto* light = dynamic_cast<const Light*>(c)) {
        if (!haveLight) out.light = light->Data();
        haveLight = true;
      }
    }
    for (const auto& child : object.Children()) Visit(*child);
  }
};

}  // namespace

void CollectFrameData(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  // A scene without a camera or light is drawn with the defaults.
  out.camera = frame::CameraData{};
  out.light = frame::LightData{};
  out.meshes.clear();
  out.particles.clear();
  Collector collector{out};
  for (const auto& root : scene.Roots()) collector.Visit(*root);
  CollectUi(scene, ui, out.ui);
}

}  // namespace tj
