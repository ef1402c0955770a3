// SceneLoader: reads a scene file (assets/scenes/<name>.json) into the world:
// the camera, the object tree with its components, shared pieces ("prefab"), and
// the scripts with their fields bound by name. Any problem stops the load cleanly
// (nothing of the half-built scene stays) with one message naming the file, the
// object path and the field.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/host_services.h"

namespace ss {

class Engine;

struct SceneLoadResult {
  bool ok = false;
  std::string error;
  // Public reference fields the file left out (the scene test treats these as faults).
  std::vector<std::string> unbound;
};

class SceneLoader {
 public:
  explicit SceneLoader(Engine& e) : engine_(e) {}
  SceneLoadResult Load(const std::string& sceneName, int sceneId);
  // Loads from text already read; `file` names it in messages.
  SceneLoadResult LoadText(const std::string& file, const std::string& text, int sceneId);
  // The pictures of the scene's file (every object's sprite and image, those of
  // objects that show later too: a panel, a finished dish) at the size they are
  // drawn on a screen `screenHeight` pixels high; nothing is built. What cannot be
  // read is left out.
  std::vector<ScenePicture> Pictures(const std::string& sceneName, float screenHeight);

 private:
  Engine& engine_;
};

}  // namespace ss
