// Ref<T>: a weak handle to a scene object or component that reads empty once its target is
// destroyed or its scene is gone.
#pragma once

#include <memory>
#include <type_traits>

namespace tj {

// Shared between a scene thing and the handles to it; it owns nothing but the flag.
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
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  // The target, or nullptr when it is absent, destroyed or its scene is gone.
  T* Get() const {
    if (!ptr_) return nullptr;
    auto token = token_.lock();
    return (token && token->alive) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Present() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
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
  std::weak_ptr<Liveness> token_;
};

}  // namespace tj
