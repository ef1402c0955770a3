// Ref<T>: a reference to a scene object or component that reads as none once the
// object is destroyed, the way level scripts expect ("a reference to a destroyed
// object reads as none"). Dereferencing a none reference throws, and the engine
// turns that into one logged error for the script instead of a crash.
#pragma once

#include <memory>
#include <stdexcept>

namespace ss {

struct LifeToken {
  bool alive = true;
};

class NoneReference : public std::logic_error {
 public:
  NoneReference() : std::logic_error("reference to an unset or destroyed object") {}
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw NoneReference();
    return p;
  }
  T& operator*() const { return *operator->(); }
  // Reads as a plain pointer: none (nullptr) once the object is gone.
  operator T*() const { return get(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace ss
