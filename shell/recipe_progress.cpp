// Writing the completion mark of the chosen recipe.
#include "shell/recipe_progress.h"

#include "platform/engine/engine.h"
#include "shell/map_scene.h"

namespace ss {

void MarkRecipeComplete() { engine().prefs.SetInt(RecipeMarkKey(MapScene::selectedLevelNumber + 1), 1); }

}  // namespace ss
