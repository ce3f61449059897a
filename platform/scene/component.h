// Component: the base of everything attached to a scene object, with the moments at which
// the engine calls it.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/ref.h"
#include "platform/time/routine.h"

namespace tj {

class SceneObject;
class Scene;
class SceneServices;
class Collider;
struct Contact;
struct ComponentType;

class Component {
 public:
  Component() = default;
  // A copy (of a template object) is a new component: not started, owned by nobody yet.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const;
  // The services of the runtime that made this component's scene.
  SceneServices& Services() const;
  bool Started() const { return started_; }
  bool Destroyed() const { return !token_->alive; }
  // Live, and its object is active in the scene.
  bool ActiveAndLive() const;

  // When the scene loads (or the object is copied), for every component, active or not.
  virtual void OnCreate() {}
  // Once, at the first frame its object is active, before anything else in that frame.
  virtual void OnStart() {}
  // Every frame while its object is active.
  virtual void OnFrame() {}
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnVolumeEnter(Collider&) {}
  virtual void OnVolumeLeave(Collider&) {}
  // Engine services (animators, particles) advance here, after the routines of the frame.
  virtual void OnEngineStep(double /*dt*/) {}

  // Calls the public handler registered under `handler` after `seconds`. An unknown name is
  // a warning on stderr and returns false; nothing is scheduled.
  bool CallLater(const std::string& handler, double seconds);
  // Starts a routine of this component: its first step runs now, inside this call.
  void StartRoutine(Routine routine);

  const ComponentType* Type() const { return type_; }
  std::shared_ptr<Liveness> LivenessToken() const { return token_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class ComponentRegistry;
  friend class Runtime;
  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool started_ = false;
  std::shared_ptr<Liveness> token_ = std::make_shared<Liveness>();
};

}  // namespace tj
