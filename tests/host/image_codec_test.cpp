// PNG and JPEG through SDL_image: what is encoded decodes back.
#include "platform/host_sdl/image_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ss::host {
namespace {

// Builds four bytes a pixel, row by row: red climbs from 0 to 255 across, green from 0 to 255
// down, so shifted rows or swapped axes change the values. With w = 37, x = 18 gives 18 * 255 / 36
// = 127. Both sizes must be at least 2, or the division is by zero.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = 128;
      p[3] = 255;
    }
  return px;
}

TEST(ImageCodec, PngRoundTripsExactlyAndJpegClosely) {
  const int w = 37, h = 21;  // odd sizes catch row-pitch mistakes
  auto px = Gradient(w, h);
  // The tolerance is the largest difference allowed in a single byte. PNG is lossless, so 0; JPEG
  // is lossy. Alpha is compared too, so a decoded JPEG must come back opaque.
  struct Case { const char* format; int tolerance; } cases[] = {{"png", 0}, {"jpg", 12}};
  for (auto c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<uint8_t> encoded, back;
    ASSERT_TRUE(EncodeImage(px, w, h, c.format, 95, &encoded));
    int bw = 0, bh = 0;
    ASSERT_TRUE(DecodeImage(encoded, &back, &bw, &bh));
    ASSERT_EQ(bw, w);
    ASSERT_EQ(bh, h);
    int worst = 0;
    for (size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(int(px[i]) - int(back[i])));
    EXPECT_LE(worst, c.tolerance);
  }
  // The signatures say what was written.
  std::vector<uint8_t> png, jpg;
  ASSERT_TRUE(EncodeImage(px, w, h, "png", 90, &png));
  ASSERT_TRUE(EncodeImage(px, w, h, "jpeg", 90, &jpg));
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
}

TEST(ImageCodec, RefusesWhatItCannotDo) {
  std::vector<uint8_t> out, px = Gradient(4, 4);
  std::string err;
  EXPECT_FALSE(EncodeImage(px, 4, 4, "bmp", 90, &out, &err));
  EXPECT_NE(err.find("bmp"), std::string::npos);
  // 4 x 4 pixels are 64 bytes, while 8 x 8 would need 256.
  EXPECT_FALSE(EncodeImage(px, 8, 8, "png", 90, &out));  // fewer pixels than the size says
  int w, h;
  EXPECT_FALSE(DecodeImage({1, 2, 3, 4, 5}, &out, &w, &h));
  EXPECT_FALSE(DecodeImage({}, &out, &w, &h));
}

}  // namespace
}  // namespace ss::host
