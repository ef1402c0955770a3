// World: owns every scene object of every loaded scene, in hierarchy order.
// Destruction is deferred to the end of the frame (World::FlushDestroyed), but a
// destroyed object's references read as none from the moment Destroy is called.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace ss {

class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  SceneObject* Create(std::string name, int sceneId, SceneObject* parent = nullptr);
  // A copy of `source` (components and children included) under the same parent,
  // where the source is.
  SceneObject* Copy(const SceneObject* source);
  // A copy at a world position with no rotation.
  SceneObject* Copy(const SceneObject* source, Vec3 position);
  void Destroy(SceneObject* object);
  // Every root of that scene, except those kept across scene changes unless asked.
  void DestroyScene(int sceneId, bool includingSurvivors = false);
  // Tells the components of a newly built tree that they are live (scripts wake).
  void GoLive(SceneObject* root);
  void FlushDestroyed();

  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* FindRoot(std::string_view name, int sceneId = -1) const;
  SceneObject* FindPath(std::string_view path, int sceneId = -1) const;
  // Depth-first over every live object, roots in order; fn returns false to skip children.
  void Walk(const std::function<bool(SceneObject*)>& fn) const;
  size_t objectCount() const { return objects_.size(); }

  // Hook for observers (the trace): called when SetActive changes an object's own flag.
  std::function<void(SceneObject*, bool)> onSetActive;
  // Hook called for every component of an object that just became live (scripts' Awake).
  std::function<void(SceneObject*)> onCreated;

 private:
  friend class SceneObject;
  SceneObject* CopyTree(const SceneObject* src, SceneObject* parent);
  void Unroot(SceneObject* o);
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> pendingDestroy_;
};

}  // namespace ss
