// Component: the base of everything attached to a scene object, with the moments at which
// the engine calls it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/scene/component_class_key.h"
#include "platform/scene/ref.h"
#include "platform/time/routine.h"

namespace tj {

class SceneObject;
class Scene;
class SceneServices;
class Collider;
struct Contact;

// The per-frame steps a component can take part in, as bits. A component class has a step when
// it (or a class between it and Component) overrides the step's member; the runtime visits a
// component only in the passes of the steps it has.
using ComponentSteps = std::uint8_t;
inline constexpr ComponentSteps kFrameStep = 1;
inline constexpr ComponentSteps kEngineStep = 2;
inline constexpr ComponentSteps kEveryStep = kFrameStep | kEngineStep;

// What a component is to the engine's readers of the scene index (SceneIndex::OfKind): the
// physics world's bodies and colliders, the frame's meshes, particles, camera and light. A
// class says so in its constructor; every other component is Other.
enum class ComponentKind : std::uint8_t { Other, Body, Collider, Mesh, Particles, Camera, Light };
inline constexpr std::size_t kComponentKinds = 7;

class Component {
 public:
  Component() = default;
  explicit Component(ComponentKind kind) : kind_(kind) {}
  // A copy (of a template object) is a new component: not started, owned by nobody yet. Its
  // class is set by whoever makes it (the registry's copy), as the copy may be of another
  // class than the original.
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

  // The class this component was made as, once that class has been described; nullptr for
  // a component attached bare (Attach of a component made elsewhere), which has no handlers
  // to call by name and is not copied with its object.
  const ComponentClass* Type() const {
    return type_ ? type_ : (classKey_ ? classKey_->described : nullptr);
  }
  std::shared_ptr<Liveness> LivenessToken() const { return token_; }
  // The steps this component takes part in (see StepsOf).
  ComponentSteps Steps() const { return steps_; }
  bool HasStep(ComponentSteps step) const { return (steps_ & step) != 0; }
  ComponentKind Kind() const { return kind_; }

  // The steps of class T, read by the compiler from which members T overrides. A member it
  // cannot see (a private override, an overload) counts as overridden, so nothing is missed.
  template <class T>
  static constexpr ComponentSteps StepsOf();
  // Whether the runtime leaves this component out of its engine steps for now (see
  // RestEngineStep).
  bool EngineStepResting() const { return engineResting_; }

 protected:
  // For a component whose engine step has nothing to do while it is idle (no burst in the
  // air, no clip playing): RestEngineStep tells the runtime that its engine step would change
  // nothing, and the runtime stops calling it until WakeEngineStep. Rest only when the step
  // would do nothing until one of the component's own members changes that, and wake from
  // every such member; a component that never rests is called every frame as before.
  void RestEngineStep() {
    if (!engineResting_) EngineRestChanged(true);
  }
  void WakeEngineStep() {
    if (engineResting_) EngineRestChanged(false);
  }
  // For a component whose frame would change nothing while the scene stays as it is (no
  // object or component added, no object moved to another parent, destroyed or freed, no
  // active flag set, no object's activation changed, no label's text and no button's
  // interactable flag set): the runtime leaves it out of the frame steps until one of those
  // happens, then calls it again, in the same pass when a component before it made the
  // change, else at the next frame. Call it from the frame step, and only when the step
  // would do nothing until such a change; a component that never rests is called every
  // frame as before.
  void RestFrameUntilSceneChanges() {
    if (!frameResting_) FrameRestTaken();
  }
  // For a component whose state is shown (a label's text, a button's interactable flag):
  // tells the scene it changed, which wakes the components resting until the scene changes.
  void ShownChanged();

 private:
  friend class SceneObject;
  friend class Scene;
  friend class ComponentRegistry;
  friend class SceneIndex;
  friend class Runtime;
  SceneObject* object_ = nullptr;
  const ComponentClass* type_ = nullptr;
  bool started_ = false;
  // A component made without its class at hand (a bare Attach) has every step, and no class
  // key, so a lookup by class asks its type.
  ComponentSteps steps_ = kEveryStep;
  const ComponentClassKey* classKey_ = nullptr;
  ComponentKind kind_ = ComponentKind::Other;
  // Left out of the engine steps until woken; a new component or a copy is awake.
  bool engineResting_ = false;
  // Left out of the frame steps until the scene changes (RestFrameUntilSceneChanges).
  bool frameResting_ = false;
  std::shared_ptr<Liveness> token_ = std::make_shared<Liveness>();

  void EngineRestChanged(bool resting);
  void FrameRestTaken();

  // Called by whoever made the component as a T.
  template <class T>
  void TakeClassOf() {
    steps_ = StepsOf<T>();
    classKey_ = &kComponentClassKey<T>;
  }
};

template <class T>
constexpr ComponentSteps Component::StepsOf() {
  static_assert(std::is_base_of_v<Component, T>);
  ComponentSteps steps = 0;
  if constexpr (requires { &T::OnFrame; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) {
      steps |= kFrameStep;
    }
  } else {
    steps |= kFrameStep;
  }
  if constexpr (requires { &T::OnEngineStep; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnEngineStep), void (Component::*)(double)>) {
      steps |= kEngineStep;
    }
  } else {
    steps |= kEngineStep;
  }
  return steps;
}

}  // namespace tj

// The component questions SceneObject's lookups ask, where both classes are complete.
#include "platform/scene/scene_object.h"

namespace tj {

inline bool SceneObject::ComponentGone(const Component& c) { return c.Destroyed(); }

inline bool SceneObject::IsExactly(const Component& c, const ComponentClassKey* classKey,
                                   const std::type_info& type) {
  if (c.classKey_) return c.classKey_ == classKey;
  return typeid(c) == type;
}

}  // namespace tj
