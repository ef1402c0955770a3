// Retranslating the texts on show.
#include "platform/i18n/retranslate.h"

#include <vector>

#include "platform/i18n/translator.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace ss::i18n {

// The order matters: a text can be matched against its old translation only before Choose swaps
// the catalog, so the texts are collected first and rewritten from `written` afterwards.
std::string ChooseAndRetranslate(const std::string& code, World& world) {
  std::vector<UIText*> asLoaded;
  world.Walk([&](SceneObject* o) {
    if (UIText* t = o->GetComponent<UIText>(); t && !t->written.empty() && t->text == Translate(t->written))
      asLoaded.push_back(t);
    return true;
  });
  std::string chosen = Translations().Choose(code);
  for (UIText* t : asLoaded) t->text = Translate(t->written);
  return chosen;
}

}  // namespace ss::i18n
