// The recipe completion mark: the last level of recipe j stores 1 under
// "Level" + (j + 1); the map opens recipe k when "Level" + k holds 1.
#pragma once

#include <string>

namespace ss {

inline std::string RecipeMarkKey(int recipeIndex) { return "Level" + std::to_string(recipeIndex); }
// Writes the mark for the recipe chosen on the map (MapScene::selectedLevelNumber).
void MarkRecipeComplete();

}  // namespace ss
