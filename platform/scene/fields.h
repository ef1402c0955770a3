// Field binding: a script names each of its fields once, in its Fields() member:
//
//   void Fields(FieldVisitor& v) override {
//     v.Public("plateCollider", plateCollider);
//     v.Private("isFirstSectionComplete", isFirstSectionComplete);
//   }
//
// The scene loader walks them to assign values from the scene file; the state dump
// walks them to write every value out.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

namespace ss {

// An animation clip field: its name is the animator state it stands for.
struct AnimationClip {
  std::string name;
};

// A Ref<T> to some component type, seen without its type.
struct ComponentSlot {
  virtual ~ComponentSlot() = default;
  virtual const char* typeName() const = 0;
  virtual bool Assign(SceneObject* o) = 0;  // false when the object has no such component
  virtual SceneObject* object() const = 0;
};

template <class T>
struct ComponentSlotT final : ComponentSlot {
  explicit ComponentSlotT(Ref<T>& r) : ref(r) {}
  Ref<T>& ref;
  const char* typeName() const override { return T::kTypeName; }
  bool Assign(SceneObject* o) override {
    if (!o) { ref = nullptr; return true; }
    T* c = o->GetComponent<T>();
    if (!c) return false;
    ref = c;
    return true;
  }
  SceneObject* object() const override {
    T* c = ref.get();
    return c ? c->object() : nullptr;
  }
};

struct ListSlot;
using FieldRef = std::variant<bool*, int*, float*, std::string*, Vec3*, Color*, Ref<SceneObject>*,
                              ComponentSlot*, Sprite*, SoundClipRef*, AnimationClip*, ListSlot*>;

struct ListSlot {
  virtual ~ListSlot() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t n) = 0;
  virtual void With(size_t i, const std::function<void(FieldRef)>& fn) = 0;
};

template <class T, class F>
void WithFieldRef(T& x, F&& fn);

template <class T>
struct ListSlotT final : ListSlot {
  explicit ListSlotT(std::vector<T>& v) : vec(v) {}
  std::vector<T>& vec;
  size_t size() const override { return vec.size(); }
  void resize(size_t n) override { vec.resize(n); }
  void With(size_t i, const std::function<void(FieldRef)>& fn) override { WithFieldRef(vec[i], fn); }
};

template <class T>
struct IsRef : std::false_type {};
template <class C>
struct IsRef<Ref<C>> : std::true_type { using Inner = C; };
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class T, class F>
void WithFieldRef(T& x, F&& fn) {
  if constexpr (IsVector<T>::value) {
    ListSlotT<typename T::value_type> s(x);
    fn(FieldRef(static_cast<ListSlot*>(&s)));
  } else if constexpr (IsRef<T>::value) {
    if constexpr (std::is_same_v<typename IsRef<T>::Inner, SceneObject>) {
      fn(FieldRef(&x));
    } else {
      ComponentSlotT<typename IsRef<T>::Inner> s(x);
      fn(FieldRef(static_cast<ComponentSlot*>(&s)));
    }
  } else {
    fn(FieldRef(&x));
  }
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  template <class T>
  void Public(const char* name, T& field) {
    WithFieldRef(field, [&](FieldRef r) { Visit(name, r, true); });
  }
  template <class T>
  void Private(const char* name, T& field) {
    WithFieldRef(field, [&](FieldRef r) { Visit(name, r, false); });
  }
  virtual void Visit(const char* name, FieldRef ref, bool isPublic) = 0;
};

// True for fields that hold references to scene content (objects, components,
// sprites, clips, animation clips, lists of them): a scene must give each of them.
bool IsReferenceField(const FieldRef& ref);

}  // namespace ss
