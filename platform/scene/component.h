// Base of everything attached to a scene object: sprites, colliders, animators,
// particle effects, UI widgets, audio sources and the game's scripts.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/ref.h"

namespace ss {

class SceneObject;

class Component {
 public:
  virtual ~Component() = default;
  SceneObject* object() const { return object_; }
  const std::shared_ptr<LifeToken>& lifeToken() const;
  virtual const char* TypeName() const = 0;
  // A copy for SceneObject copies; the copy is attached to the new object.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Called when the object becomes active in the hierarchy / stops being so.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // What the component shows, for the state dump.
  virtual void Dump(nlohmann::json& out) const;

 private:
  friend class SceneObject;
  SceneObject* object_ = nullptr;
};

}  // namespace ss

// Declares the type name and the copy of a component class.
#define SS_COMPONENT(T)                                                           \
 public:                                                                          \
  static constexpr const char* kTypeName = #T;                                    \
  const char* TypeName() const override { return kTypeName; }                     \
  std::unique_ptr<::ss::Component> Clone() const override {                       \
    return std::make_unique<T>(*this);                                            \
  }                                                                               \
                                                                                  \
 private:
