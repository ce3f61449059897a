// Placeholder until the UI widgets land: nothing is under the pointer.
#include "platform/ui/event_system.h"

namespace tj {
struct EventSystem::Impl {};
EventSystem::EventSystem() : impl_(std::make_unique<Impl>()) {}
EventSystem::~EventSystem() = default;
void EventSystem::Process(Scene&, const InputState&) {}
bool EventSystem::IsPointerOverElement(int) const { return false; }
bool EventSystem::CenterOf(const SceneObject&, glm::vec2&) const { return false; }
void EventSystem::Reset() {}
}  // namespace tj
