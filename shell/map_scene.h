// MapScene: the recipe map. (The map's behaviour arrives with the shell scenes;
// the chosen recipe index lives here for the whole run.)
#pragma once

namespace ss {

class MapScene {
 public:
  static inline int selectedLevelNumber = 0;  // recipe index last chosen on the map
};

}  // namespace ss
