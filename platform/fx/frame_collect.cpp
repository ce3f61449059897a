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

void FrameCollector::Clear() {
  scene_ = nullptr;
  version_ = 0;
}

// Room in the strings of a UI item added while playing: names of sprites and short texts.
constexpr std::size_t kUiStringRoom = 32;

void FrameCollector::Reserve(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  const SceneIndex& index = scene.Index();
  const std::size_t meshes = index.OfKind(ComponentKind::Mesh).size();
  std::size_t particles = 0;
  for (const Component* c : index.OfKind(ComponentKind::Particles)) {
    particles += static_cast<const ParticleSystem*>(c)->Particles().capacity();
  }
  if (out.meshes.capacity() < meshes) out.meshes.reserve(meshes);
  if (out.particles.capacity() < particles) out.particles.reserve(particles);
  // An image and a text of every UI object; the strings of items not shown wait in the spare
  // list, two per item.
  const std::size_t uiItems = 2 * ui.Tree().Size();
  if (out.ui.capacity() < uiItems) out.ui.reserve(uiItems);
  if (spareUiStrings_.capacity() < 2 * uiItems) spareUiStrings_.reserve(2 * uiItems);
  const std::size_t unmade = uiItems > out.ui.size() ? uiItems - out.ui.size() : 0;
  while (spareUiStrings_.size() < 2 * unmade) {
    spareUiStrings_.emplace_back().reserve(kUiStringRoom);
  }
}

namespace {
// Live, and its object and every parent active and not destroyed.
bool Shows(const Component& c) { return !c.Destroyed() && c.Object().ActiveInHierarchy(); }
}  // namespace

void FrameCollector::Collect(const Scene& scene, const UiInput& ui, frame::FrameData& out) {
  // A scene without a camera or light is drawn with the defaults.
  out.camera = frame::CameraData{};
  out.light = frame::LightData{};
  out.meshes.clear();
  out.particles.clear();
  const SceneIndex& index = scene.Index();
  if (&scene != scene_ || scene.StructureVersion() != version_) {
    Reserve(scene, ui, out);
    scene_ = &scene;
    version_ = scene.StructureVersion();
  }
  for (const Component* c : index.OfKind(ComponentKind::Camera)) {
    if (!Shows(*c)) continue;
    out.camera = static_cast<const Camera*>(c)->Data();
    if (const CameraShake* shake = c->Object().GetComponent<CameraShake>()) {
      out.camera.viewOffset = shake->Offset();
    }
    break;
  }
  for (const Component* c : index.OfKind(ComponentKind::Light)) {
    if (!Shows(*c)) continue;
    out.light = static_cast<const Light*>(c)->Data();
    break;
  }
  for (const Component* c : index.OfKind(ComponentKind::Mesh)) {
    const auto* mesh = static_cast<const MeshRenderer*>(c);
    if (!Shows(*c) || !mesh->Rendering()) continue;
    frame::MeshItem& item = out.meshes.emplace_back();
    item.shape = mesh->shape;
    item.variant = mesh->variant;
    item.model = c->Object().GetTransform().WorldMatrix();
    item.color = mesh->color;
    item.accent = mesh->accent;
    item.castsShadow = mesh->castShadow;
  }
  for (const Component* c : index.OfKind(ComponentKind::Particles)) {
    if (!Shows(*c)) continue;
    const auto* particles = static_cast<const ParticleSystem*>(c);
    const auto& positions = particles->Particles();
    for (std::size_t k = 0; k < positions.size(); ++k) {
      out.particles.push_back({positions[k], particles->size, particles->ParticleColor(k)});
    }
  }
  CollectUi(scene, ui, out.ui, &spareUiStrings_);
}

}  // namespace tj
