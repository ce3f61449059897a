// Ref<T>: a weak handle to a scene object or component that reads empty once its target is
// destroyed or its scene is gone.
#pragma once

#include <memory>
#include <type_traits>

namespace tj {

// Shared between a scene thing and the handles to it; it owns nothing but the flag, and
// outlives the thing while a handle holds it.
struct Liveness {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: a raw pointer to a live thing converts like in the scene code
    if (target) {
      ptr_ = target;
      token_ = target->LivenessToken();
      live_ = token_.get();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), live_(other.live_), token_(other.token_) {}

  // The target, or nullptr when it is absent, destroyed or its scene is gone.
  T* Get() const {
    // The handle shares the flag, so it is there to read for as long as the handle is; a
    // scene thing clears it when destroyed and at the latest when freed.
    return (ptr_ != nullptr && live_->alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Present() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    live_ = nullptr;
    token_.reset();
  }

  // A destroyed target compares equal to an empty reference.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  Liveness* live_ = nullptr;  // what token_ points at
  std::shared_ptr<Liveness> token_;
};

}  // namespace tj
