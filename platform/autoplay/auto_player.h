// AutoPlayer: the built-in player. It follows each scene's walkthrough
// (assets/walkthroughs/<scene>.json: drag X onto Y, rub X over Y until the bar is
// full, tap X, wait until Y is shown) by adding pointer events to every frame's
// input, and goes on with whatever scene comes next, through the whole game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace ss {

class Engine;

class AutoPlayer {
 public:
  explicit AutoPlayer(Engine& e);
  ~AutoPlayer();
  // Called once per frame before Engine::Frame: adds the player's pointer events.
  void Feed(FrameInput& in);
  // True once a scene without a walkthrough is reached or the last step of the game is done.
  bool finished() const;
  // What the player is doing now, for logs ("7.Baklava_1: step 3 drag @Baklava_1.sugerBowl").
  std::string status() const;
  // Scenes whose walkthrough has been played to its last step, in order.
  const std::vector<std::string>& completedScenes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss
