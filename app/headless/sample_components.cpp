// Small components of the physics sample scene: they write what they receive to the debug log,
// so a scenario script shows contacts, trigger volumes and a tweened rotation at work.
#include <cmath>
#include <string>

#include "platform/load/component_registry.h"
#include "platform/load/value_format.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/engine.h"

namespace tj::sample {

namespace {

void Say(const Component& c, const std::string& line) { engine::Log(c, line); }

// "contact begin Box with Floor" for every contact that begins with its object.
class SampleContactLogger : public Component {
 public:
  void OnContactBegin(const Contact& contact) override {
    const SceneObject* other = contact.other.Get();
    Say(*this, "contact begin " + Object().Name() + " with " + (other ? other->Name() : "?"));
  }
};

// "trigger enter Volume by Ball" and "trigger leave Volume by Ball", for the object of the
// collider that comes in or goes out.
class SampleTriggerLogger : public Component {
 public:
  void OnVolumeEnter(Collider& other) override {
    Say(*this, "trigger enter " + Object().Name() + " by " + other.Object().Name());
  }
  void OnVolumeLeave(Collider& other) override {
    Say(*this, "trigger leave " + Object().Name() + " by " + other.Object().Name());
  }
};

// Turns its object about Z to `angle` over `seconds` from its start, and says so once when
// the angle is reached: "rotation reached 90".
class SampleRotator : public Component {
 public:
  float angle = 90.0f;  // degrees
  float seconds = 0.5f;

  void OnStart() override { engine::Tweens(*this).RotateZ(Object(), angle, seconds); }
  void OnFrame() override {
    if (reported_) return;
    float z = Object().GetTransform().EulerAngles().z;
    float off = std::fmod(std::abs(z - angle), 360.0f);
    if (std::min(off, 360.0f - off) > 0.01f) return;
    reported_ = true;
    Say(*this, "rotation reached " + FormatFloat(angle));
  }

 private:
  bool reported_ = false;
};

[[maybe_unused]] const bool contactLogger = RegisterComponent<SampleContactLogger>(
    "SampleContactLogger", [](TypeBuilder<SampleContactLogger>&) {});
[[maybe_unused]] const bool triggerLogger = RegisterComponent<SampleTriggerLogger>(
    "SampleTriggerLogger", [](TypeBuilder<SampleTriggerLogger>&) {});
[[maybe_unused]] const bool rotator =
    RegisterComponent<SampleRotator>("SampleRotator", [](TypeBuilder<SampleRotator>& t) {
      t.Field("angle", &SampleRotator::angle).Field("seconds", &SampleRotator::seconds);
    });

}  // namespace

}  // namespace tj::sample
