// SceneObject: a node of the scene graph with name, tag, active flags, a full 3D
// transform (position, rotation, scale relative to its parent), children and
// components. Rotations are set from Euler degrees in the order of Quat::FromEuler
// (z, then x, then y), so a turn about y foreshortens a sprite as it is drawn.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"

namespace ss {

class World;

class SceneObject {
 public:
  SceneObject(World* world, std::string name, int sceneId);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  // Activity: own flag and in-hierarchy flag (own flag of every ancestor too).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // World-space transform.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 deg);
  // Parent-space transform.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 deg);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().Inverse(); }

  // Hierarchy. Re-parenting keeps the world position (and rotation and drawn size) by default.
  SceneObject* parent() const { return parent_; }
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;          // none when out of range
  SceneObject* Find(std::string_view name) const;  // direct children only, exact name
  SceneObject* FindPath(std::string_view path) const;  // "a/b/c" below this object
  std::string Path() const;                        // "Root/Child/Grandchild"

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Components of this object and its active descendants (self included when active).
  template <class T>
  std::vector<T*> GetComponentsInActiveTree() const {
    std::vector<T*> out;
    CollectActive<T>(this, out, true);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void AddComponentOwned(std::unique_ptr<Component> c) { Attach(std::move(c)); }
  // Sets the own flag without telling anyone: for building a scene before it goes live.
  void SetActiveAtLoad(bool active) { activeSelf_ = active; }

  // Lifetime.
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  bool destroyed() const { return !token_->alive; }
  World* world() const { return world_; }
  int sceneId() const { return sceneId_; }
  bool dontDestroyOnLoad = false;

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> c);
  void NotifyActivation(bool wasActive);
  template <class T>
  static void CollectActive(const SceneObject* o, std::vector<T*>& out, bool root) {
    if (!root && !o->activeSelf_) return;
    for (auto& c : o->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : o->children_) CollectActive<T>(ch, out, false);
  }

  World* world_;
  int sceneId_;
  bool activeSelf_ = true;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace ss
