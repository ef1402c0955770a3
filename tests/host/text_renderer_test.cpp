// The game's font: a font file that is there but broken is one line, and the next
// place (the system's fonts) serves instead, so texts are still drawn.
#include "platform/host_sdl/text_renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace ss::host {
namespace {

namespace fs = std::filesystem;

TEST(TextRendererFonts, ABrokenOrEmptyFontFileIsOneLineAndTheSystemFontServes) {
  const fs::path system = "/usr/share/fonts/opentype/comic-neue";
  if (!fs::exists(system / "ComicNeue-Bold.otf") || !fs::exists(system / "ComicNeue-Regular.otf"))
    GTEST_SKIP() << "fonts-comic-neue is not installed";
  const fs::path dir = fs::temp_directory_path() / ("ss_fonts_" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets" / "fonts");
  // Regular: empty. Bold: the first bytes of a font, the rest lost.
  std::ofstream(dir / "assets" / "fonts" / "ComicNeue-Regular.otf", std::ios::binary);
  {
    std::ifstream in(system / "ComicNeue-Bold.otf", std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(dir / "assets" / "fonts" / "ComicNeue-Bold.otf", std::ios::binary) << head;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  Logs().Clear();
  {
    TextRenderer text(sdl, dir / "assets");
    std::vector<std::string> errors;
    for (auto& line : Logs().lines())
      if (line.error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Text: the font file " + (dir / "assets" / "fonts" / "ComicNeue-Regular.otf").string() +
                             " is empty; using " + (system / "ComicNeue-Regular.otf").string());
    EXPECT_EQ(errors[1].rfind("Text: the font file " + (dir / "assets" / "fonts" / "ComicNeue-Bold.otf").string() +
                                  " is not a font SDL_ttf can read (",
                              0),
              0u)
        << errors[1];
    EXPECT_NE(errors[1].find("); using " + (system / "ComicNeue-Bold.otf").string()), std::string::npos) << errors[1];
    for (bool bold : {false, true}) {
      TextRenderer::Rendered r = text.Get("Sugar", 40, bold, TextAlign::Left, 0);
      EXPECT_NE(r.texture, nullptr) << bold;
      EXPECT_GT(r.w, 40) << bold;
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  fs::remove_all(dir);
}

// A text no one font writes whole is drawn in runs of the fonts that have its
// letters: a Hindi sentence with the game's Latin name, Japanese with Latin.
TEST(TextRendererFonts, ATextOfTwoScriptsIsDrawnInRunsOfTheFontsThatHaveThem) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  {
    TextRenderer text(sdl, fs::path(SUGARSPOON_SOURCE_ASSETS));
    const std::string hindi = "विज्ञापन इकाई ca-app-pub-39/52", latin = "ca-app-pub-39/52", devanagari = "विज्ञापन इकाई";
    if (text.FaceFor(devanagari, false).file.find("Devanagari") == std::string::npos)
      GTEST_SKIP() << "fonts-noto-core is not installed";
    TextRenderer::FaceChoice mixed = text.FaceFor(hindi, false);
    EXPECT_TRUE(mixed.complete) << mixed.file;
    EXPECT_NE(mixed.file.find(" + "), std::string::npos) << mixed.file;
    Logs().Clear();
    TextRenderer::Rendered whole = text.Get(hindi, 40, false, TextAlign::Left, 0);
    TextRenderer::Rendered left = text.Get(devanagari + " ", 40, false, TextAlign::Left, 0);
    TextRenderer::Rendered right = text.Get(latin, 40, false, TextAlign::Left, 0);
    ASSERT_NE(whole.texture, nullptr);
    EXPECT_EQ(Logs().errorCount(), 0u);
    // One line as wide as its two parts, on one baseline: the higher ascent and the
    // deeper descent of the two fonts.
    EXPECT_NEAR(whole.w, left.w + right.w, 4);
    EXPECT_GE(whole.h, std::max(left.h, right.h));
    EXPECT_LT(whole.h, 1.3 * std::max(left.h, right.h));
    // Wrapped at a space between the scripts when narrower.
    TextRenderer::Rendered wrapped = text.Get(hindi, 40, false, TextAlign::Left, whole.w - 10);
    EXPECT_LE(wrapped.w, whole.w - 10);
    EXPECT_GE(wrapped.h, 2 * right.h - 2);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace ss::host
