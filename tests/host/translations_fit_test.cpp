// Every text of every scene in every language, drawn as the game draws it: no
// letter is missing (the font chosen for the text has each of its glyphs) and the
// text fits its box at a size a child still reads, keeping the lines it was
// written in.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_driver.h"
#include "platform/host_sdl/text_renderer.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/locale_dirs.h"
#include "platform/i18n/translator.h"
#include "platform/ui/widgets.h"

namespace ss::host {
namespace {

// The 1440x960 window and a small 720x480 one (sizes round differently there).
constexpr float kPixelsPerUnit[] = {150, 75};
constexpr float kSmallestShrink = 0.6f;

std::vector<std::string> SceneNames() {
  std::ifstream in(std::string(SUGARSPOON_SOURCE_ASSETS) + "/scenes/scenes.json");
  nlohmann::json list = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (auto& n : list["scenes"]) names.push_back(n.get<std::string>());
  return names;
}

struct Label {
  std::string scene, object, text;
  float fontSize;
  Vec2 box;
  bool bold;
  TextAlign align;
};

// Every text component of every scene as loaded (shown or not yet), after its
// first frame (the loading screen's percentage is made in code); and the texts the
// code makes from a translated pattern, at their longest, in the box they go to.
std::vector<Label> Labels() {
  std::vector<Label> labels;
  for (const std::string& scene : SceneNames()) {
    GameDriver d;
    if (!d.LoadScene(scene)) {
      ADD_FAILURE() << scene << " does not load";
      continue;
    }
    d.Step(1);
    d.e().world.Walk([&](SceneObject* o) {
      if (auto* t = o->GetComponent<UIText>(); t && !t->text.empty())
        labels.push_back({scene, o->name, t->text, t->fontSize, t->box, t->bold, t->align});
      return true;
    });
  }
  labels.push_back({"(code)", "rewarded ad's unit", i18n::FillPattern(i18n::Translate("ad unit %s"),
                                                                      "ca-app-pub-3940256099942544/5224354917"),
                    0.15f, {5.0f, 0.3f}, false, TextAlign::Center});
  labels.push_back({"(code)", "loading percentage", i18n::FillPattern(i18n::Translate("Loading: %d%%"), "100"), 0.4f,
                    {4.0f, 0.6f}, true, TextAlign::Center});
  return labels;
}

TEST(TranslationsFit, EveryTextOfEverySceneHasAllItsLettersAndFitsItsBoxInEveryLanguage) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  {
    TextRenderer text(sdl, SUGARSPOON_SOURCE_ASSETS);
    ASSERT_TRUE(text.hasFont());
    std::set<std::string> fonts;
    size_t checked = 0;
    for (const i18n::Language& language : i18n::Languages()) {
      ASSERT_EQ(i18n::Translations().Choose(language.code, i18n::LocaleDirs(nullptr)), language.code);
      for (const Label& l : Labels()) {
        SCOPED_TRACE(std::string(language.code) + " " + l.scene + " " + l.object + ": \"" + l.text + "\"");
        TextRenderer::FaceChoice face = text.FaceFor(l.text, l.bold);
        EXPECT_TRUE(face.complete) << "drawn in " << face.file;
        fonts.insert(face.file);
        for (float ppu : kPixelsPerUnit) {
          SCOPED_TRACE(std::to_string(ppu) + " pixels a unit");
          const int boxW = static_cast<int>(l.box.x * ppu), boxH = static_cast<int>(l.box.y * ppu);
          TextRenderer::Fitted fit = text.Fit(l.text, l.fontSize * ppu, l.bold, l.align, boxW, boxH);
          ASSERT_NE(fit.r.texture, nullptr);
          EXPECT_LE(fit.r.w * fit.scale, boxW + 0.5f);
          EXPECT_LE(fit.r.h * fit.scale, boxH + 0.5f);
          EXPECT_GE(fit.shrink, kSmallestShrink) << "shown at " << fit.shrink << " of its size";
          // A speech bubble's lines are the translator's: none is broken again.
          EXPECT_TRUE(fit.ownLinesKept) << "a line of it is wrapped";
        }
        ++checked;
      }
    }
    // The translations are really there: Cyrillic, Devanagari and Japanese need fonts of their own.
    EXPECT_GE(fonts.size(), 4u);
    EXPECT_GT(checked, 11u * 30u);
  }
  i18n::Translations().Choose("en", {});
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace ss::host
