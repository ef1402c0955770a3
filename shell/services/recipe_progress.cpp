// Writing the completion mark of the chosen recipe.
#include "shell/services/recipe_progress.h"

#include "platform/engine/engine.h"

namespace ss {

int& ChosenRecipe() {
  static int chosen = 0;
  return chosen;
}

void MarkRecipeComplete() { engine().prefs.SetInt(RecipeMarkKey(ChosenRecipe() + 1), 1); }

}  // namespace ss
