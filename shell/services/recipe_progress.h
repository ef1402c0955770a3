// The recipe completion mark: the last level of recipe j stores 1 under
// "Level" + (j + 1); the map opens recipe k when "Level" + k holds 1.
#pragma once

#include <string>

namespace ss {

inline std::string RecipeMarkKey(int recipeIndex) { return "Level" + std::to_string(recipeIndex); }
// The recipe index last chosen on the map, kept for the whole run. The map
// publishes it as MapScene::selectedLevelNumber; the levels below the map read it here.
int& ChosenRecipe();

// Writes the mark for the recipe chosen on the map.
void MarkRecipeComplete();

}  // namespace ss
