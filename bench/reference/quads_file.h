// The quads of one drawn frame, as the bare SDL2 reference draws them: every
// picture already at the size it is drawn (RGBA rows), and each quad's screen
// rectangle and tint. Written by sugarspoon_quads, read by sugarspoon_bare.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ss::bench {

struct QuadPicture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

struct Quad {
  int picture = -1;  // -1: a fill of the tint
  float x = 0, y = 0, w = 0, h = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct QuadFrame {
  int width = 0, height = 0;
  uint8_t clear[3] = {0, 0, 0};
  std::vector<QuadPicture> pictures;
  std::vector<Quad> quads;
};

inline bool WriteQuads(const std::string& path, const QuadFrame& f) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  auto put = [&](const void* p, size_t n) { std::fwrite(p, 1, n, out); };
  int32_t head[4] = {0x51554144, f.width, f.height, static_cast<int32_t>(f.pictures.size())};
  put(head, sizeof head);
  put(f.clear, 3);
  for (auto& p : f.pictures) {
    int32_t wh[2] = {p.w, p.h};
    put(wh, sizeof wh);
    put(p.rgba.data(), p.rgba.size());
  }
  int32_t n = static_cast<int32_t>(f.quads.size());
  put(&n, sizeof n);
  for (auto& q : f.quads) put(&q, sizeof q);
  return std::fclose(out) == 0;
}

inline bool ReadQuads(const std::string& path, QuadFrame* f) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  auto get = [&](void* p, size_t n) { return std::fread(p, 1, n, in) == n; };
  int32_t head[4];
  bool ok = get(head, sizeof head) && head[0] == 0x51554144 && get(f->clear, 3);
  if (ok) {
    f->width = head[1], f->height = head[2];
    f->pictures.resize(static_cast<size_t>(head[3]));
    for (auto& p : f->pictures) {
      int32_t wh[2];
      ok = ok && get(wh, sizeof wh) && wh[0] > 0 && wh[1] > 0 && wh[0] <= 16384 && wh[1] <= 16384;
      if (!ok) break;
      p.w = wh[0], p.h = wh[1];
      p.rgba.resize(size_t(p.w) * p.h * 4);
      ok = get(p.rgba.data(), p.rgba.size());
    }
    int32_t n = 0;
    ok = ok && get(&n, sizeof n) && n >= 0;
    if (ok) {
      f->quads.resize(static_cast<size_t>(n));
      for (auto& q : f->quads) ok = ok && get(&q, sizeof q);
    }
  }
  std::fclose(in);
  return ok;
}

}  // namespace ss::bench
