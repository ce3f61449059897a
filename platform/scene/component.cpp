// Component moments and the timed calls a component can ask for.
#include "platform/scene/component.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scheduler.h"

namespace tj {

Component::Component(const Component& other) : type_(other.type_), kind_(other.kind_) {}

Component::~Component() {
  token_->alive = false;
}

Scene& Component::GetScene() const {
  return object_->GetScene();
}

bool Component::ActiveAndLive() const {
  return token_->alive && object_ && object_->ActiveInHierarchy();
}

bool Component::CallLater(const std::string& handler, double seconds) {
  const ComponentClass* type = Type();
  const Handler* h = type ? type->FindHandler(handler) : nullptr;
  if (!h) {
    Warn("CallLater: " + (type ? type->ClassName() : std::string("this component")) +
         " has no public handler named \"" + handler + "\"; nothing scheduled");
    return false;
  }
  SceneServices& services = Services();
  services.Timers().CallLater(*this, h, services.Now() + seconds);
  return true;
}

void Component::StartRoutine(Routine routine) {
  SceneServices& services = Services();
  services.Timers().Start(*this, std::move(routine), services.Now());
}

void Component::EngineRestChanged(bool resting) {
  engineResting_ = resting;
  // Not in a scene yet: the scene's lists are made again when it joins one.
  if (object_) object_->GetScene().EngineRestChanged();
}

void Component::ShownChanged() {
  // Not in a scene yet: nothing there can be resting on it.
  if (object_) object_->GetScene().ShownChanged();
}

void Component::FrameRestTaken() {
  frameResting_ = true;
  if (object_) object_->GetScene().FrameRestChanged();
}

SceneServices& Component::Services() const {
  return GetScene().Services();
}

}  // namespace tj
