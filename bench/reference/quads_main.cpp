// sugarspoon_quads: plays each named scene for a while (as the game would, no
// input) and writes the quads of its frame for the bare SDL2 reference.
//   sugarspoon_quads WxH FRAMES OUT_DIR SCENE...
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/game_driver.h"
#include "bench/reference/quads_file.h"
#include "platform/host_sdl/image_cache.h"
#include "platform/render/camera.h"

namespace {

// Turns scenes into quads files. Each scene gets its own GameDriver, is stepped, and has its
// DrawList reduced to upright rectangles with a tint and, unless solid, a picture number. Pictures
// are decoded through ImageCache at their drawn size and stored once per scene for each image,
// size and text. ReadAll gives empty bytes for a file it cannot open.
std::string ReadAll(const std::filesystem::path& p) {
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return {};
  std::string s;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Values outside 0 to 1 are clamped before scaling, so 1.5 gives 255; 0.5 gives 127.5, which
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: sugarspoon_quads WxH FRAMES OUT_DIR SCENE...\n");
    return 2;
  }
  int w = 0, h = 0;
  if (std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
  const int frames = std::atoi(argv[2]);
  const std::filesystem::path outDir = argv[3];
  std::filesystem::create_directories(outDir);
  const std::filesystem::path sprites = std::filesystem::path(SUGARSPOON_SOURCE_ASSETS) / "sprites";
  // A scene that fails to load or be written sets the exit code to 1, but the remaining scenes are
  // still processed.
  int status = 0;
  for (int a = 4; a < argc; ++a) {
    ss::GameDriver driver;
    if (!driver.LoadScene(argv[a])) {
      std::fprintf(stderr, "%s: does not load\n", argv[a]);
      status = 1;
      continue;
    }
    driver.Step(frames);
    // The camera size is shared by the whole program and is set before the list is built, as the
    // list's positions are taken as pixels of this screen.
    ss::Camera::screenWidth = w;
    ss::Camera::screenHeight = h;
    ss::DrawList list;
    driver.e().BuildDrawList(list);
    ss::bench::QuadFrame f;
    f.width = w, f.height = h;
    f.clear[0] = Byte(list.clear.r), f.clear[1] = Byte(list.clear.g), f.clear[2] = Byte(list.clear.b);
    std::map<std::string, int> known;
    for (const ss::DrawCommand& c : list.commands) {
      // The box around all the corners is kept; a rotated or skewed shape becomes its upright
      // bounds.
      float x0 = c.v[0].x, x1 = x0, y0 = c.v[0].y, y1 = y0;
      for (auto& v : c.v) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      ss::bench::Quad q;
      // Edges are rounded, not the width, so quads that share an edge still meet. From 10.4 to
      // 20.6 gives x 10 and width 11, though the plain width of 10.2 would round to 10.
      q.x = std::round(x0), q.y = std::round(y0), q.w = std::round(x1) - q.x, q.h = std::round(y1) - q.y;
      q.r = Byte(c.color.r), q.g = Byte(c.color.g), q.b = Byte(c.color.b), q.a = Byte(c.color.a);
      if (q.w < 1 || q.h < 1 || q.a == 0) continue;
      if (c.kind != ss::DrawCommand::Solid) {
        // Every picture at exactly the size it is drawn: the reference only copies.
        int pw = static_cast<int>(q.w), ph = static_cast<int>(q.h);
        // The tint is left out of the key because it is stored in the quad, so differently tinted
        // copies share one picture.
        std::string key = c.image + "|" + std::to_string(pw) + "x" + std::to_string(ph) + "|" + c.text;
        auto it = known.find(key);
        if (it == known.end()) {
          ss::bench::QuadPicture p;
          p.w = pw, p.h = ph;
          p.rgba.assign(size_t(pw) * ph * 4, 0);
          SDL_Surface* s = nullptr;
          // The length test keeps size minus 4 from wrapping round on short names.
          bool vector = c.image.size() > 4 && c.image.compare(c.image.size() - 4, 4, ".svg") == 0;
          if (c.kind != ss::DrawCommand::Text && !c.image.empty() && c.image.rfind("mem:", 0) != 0) {
            std::string why;
            s = ss::host::ImageCache::Decode(ReadAll(sprites / c.image), vector, pw, ph, &why);
          }
          if (s) {
            SDL_Surface* fit = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
            // Without blending, the scaled copy carries the source's alpha over unchanged instead
            // of mixing it into the empty surface.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(s, nullptr, fit, nullptr);
            // Rows are copied one by one because a surface's pitch may be larger than its width
            // times 4.
            for (int y = 0; y < ph; ++y)
              std::memcpy(p.rgba.data() + size_t(y) * pw * 4, static_cast<uint8_t*>(fit->pixels) + size_t(y) * fit->pitch,
                          size_t(pw) * 4);
            SDL_FreeSurface(fit);
            SDL_FreeSurface(s);
          } else {
            // Text (or a picture from memory): a half-covered box, blended the same way.
            for (size_t i = 0; i < p.rgba.size(); i += 4)
              p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = 40, p.rgba[i + 3] = ((i / 4) % 3 == 0) ? 255 : 0;
          }
          // The number is taken before the picture is appended, so it equals the picture's
          // position in the list.
          it = known.emplace(key, static_cast<int>(f.pictures.size())).first;
          f.pictures.push_back(std::move(p));
        }
        q.picture = it->second;
      }
      f.quads.push_back(q);
    }
    std::string out = (outDir / (std::string(argv[a]) + ".quads")).string();
    if (!ss::bench::WriteQuads(out, f)) {
      std::fprintf(stderr, "%s: cannot write\n", out.c_str());
      status = 1;
    }
    std::printf("%s\t%zu quads\t%zu pictures\n", argv[a], f.quads.size(), f.pictures.size());
  }
  return status;
}
