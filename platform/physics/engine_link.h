// EngineLink: a value the engine keeps on a component for itself, which a copy never takes.
#pragma once

namespace tj {

// A template copy is a new component with no body or fixture of its own yet, so the engine's
// bookkeeping on it starts from the default again instead of sharing the original's.
template <class T>
class EngineLink {
 public:
  EngineLink() = default;
  EngineLink(const EngineLink&) {}
  EngineLink& operator=(const EngineLink&) {
    value = T{};
    return *this;
  }

  T value{};
};

}  // namespace tj
