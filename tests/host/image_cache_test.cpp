// Sprites kept on disk between runs, one-colour pictures drawn as fills, and what
// lies under a full-screen picture: the pictures stay exactly what they were.
#include "platform/host_sdl/image_cache.h"
#include "platform/host_sdl/cache_trimmer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <set>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <thread>
#include <sstream>

#include "platform/core/log.h"
#include "platform/host_sdl/draw_renderer.h"

namespace ss::host {
namespace {

namespace fs = std::filesystem;

// The circle covers 10 to 90 of 100, so the centre is solid red and the corners stay clear. The
// tests read these two places.
constexpr char kRedDot[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="40" fill="#ff0000"/></svg>)";
constexpr char kWhite[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ffffff"/></svg>)";
// One colour almost everywhere: a dot too small to show at a tiny size.
constexpr char kSpeck[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ffffff"/><rect x="50" y="50" width="1" height="1" )"
    R"(fill="#000000"/></svg>)";
// The small block differs from the rest by a single step of green, so a comparison that allows
// nearly equal colours would wrongly take the picture for one colour.
constexpr char kGreenBlock[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#00ff00"/><rect x="10" y="10" width="10" height="10" )"
    R"(fill="#00fe00"/></svg>)";
// The rectangle fills the upper half only; the lower half stays transparent, so the picture is not
// opaque.
constexpr char kHoled[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="50" fill="#0000ff"/></svg>)";

class ImageCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ss_image_cache_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "sprites");
    Write("dot.svg", kRedDot);
    Write("white.svg", kWhite);
    Write("speck.svg", kSpeck);
    Write("green.svg", kGreenBlock);
    Write("holed.svg", kHoled);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    Logs().Clear();
  }
  void TearDown() override {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / "assets" / "sprites" / name, std::ios::binary) << text;
  }
  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<fs::path> Kept(const std::string& ext) const {
    std::vector<fs::path> out;
    if (fs::exists(dir / "kept"))
      for (auto& f : fs::directory_iterator(dir / "kept"))
        if (f.path().extension() == ext) out.push_back(f.path());
    return out;
  }
  // The pixel (ARGB) at x, y of the image's texture at w x h.
  static uint32_t Pixel(const ImageCache::Entry* e, int x, int y) {
    return static_cast<const uint32_t*>(e->surface->pixels)[y * e->surface->pitch / 4 + x];
  }
  // Every pixel of an entry's kept surface, to compare two ways of making it.
  static std::vector<uint32_t> AllPixels(const ImageCache::Entry* e) {
    std::vector<uint32_t> out;
    if (!e || !e->surface) return out;
    for (int y = 0; y < e->h; ++y)
      for (int x = 0; x < e->w; ++x) out.push_back(Pixel(e, x, y));
    return out;
  }
  fs::path dir;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
};

TEST_F(ImageCacheTest, PixelsKeptOnDiskServeTheNextRunAndOnlyForTheSameFile) {
  // A square picture, and a wide one whose rasterised height is not the one asked for.
  Write("wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
                    R"(<ellipse cx="100" cy="50" rx="90" ry="40" fill="#ff0000"/></svg>)");
  struct Case {
    const char* image;
    float w, h;
  } cases[] = {{"dot.svg", 64, 64}, {"wide.svg", 300, 100}};
  // Each call builds a new cache and drops it again, as a new run would. Only the files in the
  // kept folder carry over from one call to the next. A failed lookup gives 0, which is none of
  // the expected colours.
  auto centre = [&](const Case& c) {
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.keepSurfaces = true;
    cache.diskCache = dir / "kept";
    const ImageCache::Entry* e = cache.Lookup(c.image, c.w, c.h);
    return e ? Pixel(e, e->w / 2, e->h / 2) : 0u;
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.image);
    fs::remove_all(dir / "kept");
    EXPECT_EQ(centre(c), 0xffff0000u);
    auto files = Kept(".px");
    ASSERT_EQ(files.size(), 1u);
    // Paint the kept pixels blue: a later run that shows blue read them from disk.
    {
      std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
      // The first 16 bytes stay as they are, so the file still counts as valid, and only the
      // pixels behind them are replaced.
      f.seekp(16);
      std::string blue;
      // The file stores red, green, blue, alpha, so these four bytes are opaque blue, which Pixel
      // reads as 0xff0000ff. The length has to be given, because the text starts with zero bytes.
      for (size_t i = 0; i < fs::file_size(files[0]) - 16; i += 4) blue += std::string("\x00\x00\xff\xff", 4);
      f.write(blue.data(), static_cast<std::streamsize>(blue.size()));
    }
    EXPECT_EQ(centre(c), 0xff0000ffu);
  }
  // The file changed: its old pixels are not used.
  Write("dot.svg", std::string(kRedDot).replace(std::string(kRedDot).find("ff0000"), 6, "00ff00"));
  EXPECT_EQ(centre(cases[0]), 0xff00ff00u);
}

// The temporary a picture is written to before its rename has a name that can be
// guessed (the process and thread numbers): a link planted there is not followed,
// so the file it leads to is not written; the picture is still drawn.
TEST_F(ImageCacheTest, ALinkAtTheTemporarysNameIsNotFollowed) {
  const std::string dot = "dot.svg";
  {
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.diskCache = dir / "kept";
    ASSERT_NE(cache.Lookup(dot, 64, 64), nullptr);
  }
  const auto kept = Kept(".px");
  ASSERT_EQ(kept.size(), 1u);
  fs::remove(kept[0]);
  std::ostringstream tmp;  // the name this thread writes it aside under
  tmp << kept[0].string() << ".tmp" << ::getpid() << "_" << std::this_thread::get_id();
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, tmp.str());
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.keepSurfaces = true;
  cache.diskCache = dir / "kept";
  const ImageCache::Entry* e = cache.Lookup(dot, 64, 64);  // (rasterised and kept on this thread)
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Pixel(e, e->w / 2, e->h / 2), 0xffff0000u);
  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(tmp.str()));
  EXPECT_TRUE(Kept(".px").empty()) << "not kept this time rather than written through the link";
}

TEST_F(ImageCacheTest, ADamagedKeptFileIsRasterisedAgain) {
  {
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.diskCache = dir / "kept";
    ASSERT_NE(cache.Lookup("dot.svg", 64, 64), nullptr);
  }
  auto files = Kept(".px");
  ASSERT_EQ(files.size(), 1u);
  // An empty file, one shorter than the 16 bytes before the pixels, and one that lacks just its
  // last byte. The list is built once before the loop, so the last value comes from the undamaged
  // size.
  for (uintmax_t keep : {uintmax_t(0), uintmax_t(10), fs::file_size(files[0]) - 1}) {
    SCOPED_TRACE(keep);
    fs::resize_file(files[0], keep);
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.keepSurfaces = true;
    cache.diskCache = dir / "kept";
    const ImageCache::Entry* e = cache.Lookup("dot.svg", 64, 64);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Pixel(e, e->w / 2, e->h / 2), 0xffff0000u);
    EXPECT_EQ(Pixel(e, 0, 0) >> 24, 0u);  // the corner stays clear
    // A damaged file is replaced quietly: it must not show up as an error in the log.
    for (auto& line : Logs().lines()) EXPECT_FALSE(line.error) << line.text;
  }
}

TEST_F(ImageCacheTest, OneColourPicturesAreKeptOnceForEverySize) {
  struct Case {
    const char* image;
    bool uniform;
  } cases[] = {{"white.svg", true}, {"speck.svg", false}, {"green.svg", false}, {"dot.svg", false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.image);
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.diskCache = dir / "kept";
    const ImageCache::Entry* big = cache.Lookup(c.image, 300, 300);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->uniform, c.uniform);
    if (!c.uniform) continue;
    EXPECT_EQ(big->colour, 0xffffffffu);
    EXPECT_LE(big->w, 4);  // not kept at the size drawn
    EXPECT_EQ(cache.Lookup(c.image, 1449, 1449), big);
    // The next run knows it without rasterising, at any size.
    ImageCache next(sdl, dir / "assets" / "sprites");
    next.diskCache = dir / "kept";
    const ImageCache::Entry* again = next.Lookup(c.image, 2000, 1000);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->uniform);
    EXPECT_EQ(again->colour, 0xffffffffu);
  }
  ASSERT_EQ(Kept(".one").size(), 1u);
  EXPECT_TRUE(IsCacheFileName(Kept(".one")[0].filename().string())) << "a name the trimmer knows as the cache's";
}

TEST_F(ImageCacheTest, ASpriteShrunkToNothingIsNotRasterisedAgainEveryFrame) {
  // A tween scales the picture down to nothing; it stays there, still drawn, frame
  // after frame (a level keeps a finished ingredient at scale 0). The textures made
  // on the way down are all there is: none is added afterwards.
  Write("wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
                    R"(<ellipse cx="100" cy="50" rx="90" ry="40" fill="#ff0000"/></svg>)");
  struct Case {
    const char* image;
    float aspect;
  } cases[] = {{"dot.svg", 1}, {"wide.svg", 2}};
  for (auto c : cases) {
    SCOPED_TRACE(c.image);
    ImageCache cache(sdl, dir / "assets" / "sprites");
    for (int f = 0; f <= 60; ++f) {
      // The width goes from 64 at f = 0 through 32 at f = 30 to 0 at f = 60, so the last lookup
      // asks for a picture of no size and still has to get an entry.
      const float w = 64.f * static_cast<float>(60 - f) / 60;
      ASSERT_NE(cache.Lookup(c.image, w, w / c.aspect), nullptr) << f;
      cache.EndFrame();
    }
    const size_t shrunk = cache.textureBytes();
    const ImageCache::Entry* tiny = cache.Lookup(c.image, 0, 0);
    ASSERT_NE(tiny, nullptr);
    EXPECT_LE(tiny->w, 4);
    for (int f = 0; f < 300; ++f) {
      // Comparing pointers shows that all sizes from 0 to just under 4 share one entry, so a small
      // change of scale does not make a new texture.
      for (float w : {0.f, 0.4f, 1.f, 2.5f, 3.9f}) ASSERT_EQ(cache.Lookup(c.image, w, w / c.aspect), tiny) << f << " " << w;
      cache.EndFrame();
    }
    EXPECT_EQ(cache.textureBytes(), shrunk);
    // Grown again, it is drawn from the large ones made on the way down.
    const ImageCache::Entry* full = cache.Lookup(c.image, 64, 64 / c.aspect);
    ASSERT_NE(full, nullptr);
    EXPECT_GE(full->w, 64);
    // The byte count has not moved since the shrinking ended, so growing the picture again made no
    // texture either.
    EXPECT_EQ(cache.textureBytes(), shrunk);
  }
}

// Draws pictures over a red half and reads the 200 x 100 canvas back.
TEST_F(ImageCacheTest, APicturePreparedAheadIsTheOneMadeOnDemandAndIsNotMadeTwice) {
  struct Case {
    const char* image;
    float w, h;
  } cases[] = {{"dot.svg", 64, 64}, {"holed.svg", 90, 45}, {"green.svg", 120, 120}};
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "disk cache" : "no disk cache");
    fs::remove_all(dir / "kept");
    for (auto c : cases) {
      SCOPED_TRACE(c.image);
      // This cache gets no disk folder, so it leaves no files there and the other cache cannot
      // simply read its result back.
      ImageCache onDemand(sdl, dir / "assets" / "sprites");
      onDemand.keepSurfaces = true;
      const ImageCache::Entry* want = onDemand.Lookup(c.image, c.w, c.h);
      ASSERT_NE(want, nullptr);

      ImageCache ahead(sdl, dir / "assets" / "sprites");
      ahead.keepSurfaces = true;
      if (kept) ahead.diskCache = dir / "kept";
      ahead.PrepareAhead({{c.image, c.w, c.h}, {c.image, c.w, c.h}});
      EXPECT_EQ(ahead.preparing(), 1u);  // asked twice, made once
      ahead.FinishPrepared();
      EXPECT_EQ(ahead.preparing(), 0u);
      // Taken after the prepared picture has been collected and before the lookup. If the lookup
      // made a texture of its own, the count would rise.
      const size_t bytes = ahead.textureBytes();
      const ImageCache::Entry* got = ahead.Lookup(c.image, c.w, c.h);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(ahead.textureBytes(), bytes);  // found ready, nothing made now
      EXPECT_EQ(got->w, want->w);
      EXPECT_EQ(got->h, want->h);
      EXPECT_EQ(got->opaque, want->opaque);
      EXPECT_EQ(got->uniform, want->uniform);
      // Size, flags and every pixel have to agree, so a picture prepared ahead cannot be told from
      // one made on demand.
      EXPECT_EQ(AllPixels(got), AllPixels(want));
    }
  }
}

TEST_F(ImageCacheTest, APictureOnItsWayAtALargerSizeServesASmallerOneAsItWouldOnceArrived) {
  // What a frame draws must not hang on how soon a picture prepared ahead arrives:
  // one on its way that will serve is waited for, not made again at the frame's size.
  const std::string dot = "dot.svg";
  for (bool arrived : {false, true}) {
    SCOPED_TRACE(arrived ? "arrived" : "on its way");
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.PrepareAhead({{dot, 90, 90}});
    if (arrived) cache.FinishPrepared();
    const size_t before = cache.textureBytes();
    const ImageCache::Entry* e = cache.Lookup(dot, 64, 64);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->w, ImageCache::Bucket(90));
    EXPECT_EQ(cache.textureBytes(), arrived ? before : before + size_t(e->w) * e->h * 4);  // the one picture
  }
}

TEST_F(ImageCacheTest, AFrameWaitsForAPictureOnItsWayInsteadOfMakingItAgain) {
  for (bool byPrefetch : {true, false}) {
    SCOPED_TRACE(byPrefetch ? "prefetch" : "lookup");
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.keepSurfaces = true;
    cache.PrepareAhead({{"dot.svg", 64, 64}, {"green.svg", 64, 64}});
    // A want for Prefetch holds a pointer to the name, so the string has to live longer than the
    // call. PrepareAhead is given the names themselves.
    const std::string dot = "dot.svg";
    if (byPrefetch) cache.Prefetch({{&dot, 64, 64}});
    const ImageCache::Entry* e = cache.Lookup(dot, 64, 64);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Pixel(e, e->w / 2, e->h / 2), 0xffff0000u);
    // Had the frame made the dot again instead of waiting, the count would be higher than this one
    // entry.
    EXPECT_EQ(cache.textureBytes(), e->bytes);  // one texture: the dot, once
    EXPECT_EQ(cache.preparing(), 1u);           // the green block still to collect
    cache.FinishPrepared();
    EXPECT_EQ(cache.preparing(), 0u);
    // Both pictures are 64 x 64 and take the same number of bytes, so two textures are exactly
    // twice one.
    EXPECT_EQ(cache.textureBytes(), e->bytes * 2);
  }
  // Frames not drawn one after the other: nothing is prepared ahead to pile up.
  ImageCache off(sdl, dir / "assets" / "sprites");
  off.prepareAhead = false;
  off.PrepareAhead({{"dot.svg", 64, 64}});
  EXPECT_EQ(off.preparing(), 0u);
}

// The start makes ready only what the first frame draws (a GL texture costs about a
// millisecond a megabyte on llvmpipe): the rest of what was prepared ahead is
// collected from the second frame's end on, never at the first's.
TEST_F(ImageCacheTest, TheFirstFrameEndsWithoutCollectingWhatItDidNotDraw) {
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.PrepareAhead({{"dot.svg", 64, 64}, {"green.svg", 64, 64}});
  const std::string dot = "dot.svg";
  cache.Prefetch({{&dot, 64, 64}});  // what the first frame shows
  const size_t one = cache.textureBytes();
  EXPECT_EQ(cache.preparing(), 1u);
  // However long the green block's worker takes, the first frame's end leaves it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  cache.EndFrame();
  EXPECT_EQ(cache.preparing(), 1u);
  EXPECT_EQ(cache.textureBytes(), one);
  for (int frame = 0; frame < 5000 && cache.preparing() > 0; ++frame) {
    cache.EndFrame();
    if (cache.preparing() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(cache.preparing(), 0u);
  EXPECT_EQ(cache.textureBytes(), one * 2);
}

// A picture growing on screen (a book opening) is drawn from the raster it has while
// its new size is made on the workers, then from the new one; without stand-ins
// (a run whose frames must come out the same) the new size is made at once.
TEST_F(ImageCacheTest, AGrowingPictureIsDrawnFromItsRasterWhileTheNewSizeIsMade) {
  const std::string dot = "dot.svg";
  for (bool standIns : {true, false}) {
    SCOPED_TRACE(standIns ? "stand-ins" : "made at once");
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.keepSurfaces = true;
    cache.standIns = standIns;
    const ImageCache::Entry* small = cache.Lookup(dot, 64, 64);  // nothing to stand in: made now
    ASSERT_NE(small, nullptr);
    const int smallW = small->w, smallH = small->h;  // (the entry may move as others come)
    EXPECT_EQ(smallW, ImageCache::Bucket(64));
    const ImageCache::Entry* e = cache.Lookup(dot, 300, 300);
    ASSERT_NE(e, nullptr);
    if (!standIns) {
      EXPECT_EQ(e->w, ImageCache::Bucket(300));
      continue;
    }
    EXPECT_EQ(e->w, smallW);
    EXPECT_EQ(cache.preparing(), 1u);
    for (int frame = 0; frame < 5000 && e->w != ImageCache::Bucket(300); ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      e = cache.Lookup(dot, 300, 300);
      ASSERT_NE(e, nullptr);
    }
    EXPECT_EQ(e->w, ImageCache::Bucket(300));
    EXPECT_EQ(Pixel(e, e->w / 2, e->h / 2), 0xffff0000u);
    EXPECT_EQ(cache.preparing(), 0u);
    cache.EndFrame();  // (the job, collected by the frame that took it, is not made twice)
    EXPECT_EQ(cache.textureBytes(), size_t(smallW) * smallH * 4 + size_t(e->w) * e->h * 4);
  }
}

TEST_F(ImageCacheTest, APictureThatCannotBeMadeAheadIsOneErrorLine) {
  // The text starts with the signature of a PNG file, so reading it succeeds and the failure comes
  // in decoding. The second picture does not exist at all, which is a failure in reading.
  Write("broken.png", "\x89PNG\r\n\x1a\n not a picture at all, only its first bytes");
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.PrepareAhead({{"broken.png", 50, 50}, {"missing.svg", 50, 50}});
  cache.FinishPrepared();
  const std::string broken = "broken.png", missing = "missing.svg";
  // After the failed preparation each picture is asked for twice in each of three frames. The
  // failure has to be remembered, or every request would add another error line.
  for (int frame = 0; frame < 3; ++frame) {
    cache.Prefetch({{&broken, 50, 50}, {&missing, 50, 50}});
    EXPECT_EQ(cache.Lookup(broken, 50, 50), nullptr);
    EXPECT_EQ(cache.Lookup(missing, 50, 50), nullptr);
    cache.EndFrame();
  }
  std::vector<std::string> errors;
  for (auto& line : Logs().lines())
    if (line.error) errors.push_back(line.text);
  // The missing file is reported before the broken one although it was asked for second, and the
  // checks below rely on that order.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("assets/sprites/missing.svg: cannot read the image"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("assets/sprites/broken.png: cannot decode the image"), std::string::npos) << errors[1];
}

// A sprite file's size is looked at before it is read: a 3 GB one (sparse, so the test
// costs no disk) was read whole first, 6 GB of memory and 19 s.
TEST_F(ImageCacheTest, ASpriteFileTooLargeIsRefusedUnread) {
  for (const char* name : {"huge.png", "huge.svg"}) {
    SCOPED_TRACE(name);
    Logs().Clear();
    std::ofstream(dir / "assets" / "sprites" / name, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    fs::resize_file(dir / "assets" / "sprites" / name, 3ull << 30);
    ImageCache cache(sdl, dir / "assets" / "sprites");
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_EQ(cache.Lookup(name, 50, 50), nullptr);
      cache.EndFrame();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    std::vector<std::string> errors;
    for (auto& line : Logs().lines())
      if (line.error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "assets/sprites/" + std::string(name) + ": cannot read the image (larger than " +
                             std::to_string(ImageCache::kMaxSpriteFileBytes) + " bytes)");
    fs::remove(dir / "assets" / "sprites" / name);
  }
}

TEST_F(ImageCacheTest, WhatASceneDrawsIsPreparedTheNextTimeItComes) {
  const std::string dot = "dot.svg", green = "green.svg", white = "white.svg";
  auto frames = [](ImageCache& cache, std::vector<ImageCache::Want> wants, int n) {
    for (int i = 0; i < n; ++i) {
      cache.Prefetch(wants);
      cache.EndFrame();
    }
  };
  {
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.diskCache = dir / "kept";
    cache.SetScreenSize(200, 100);
    frames(cache, {{&white, 200, 100}}, 2);  // the scene below, under a white-out
    cache.SceneStarted("Kitchen", true);
    frames(cache, {{&white, 200, 100}, {&dot, 64, 64}}, 5);
    frames(cache, {{&white, 200, 100}, {&dot, 64, 64}, {&green, 40, 40}}, 40);
    EXPECT_TRUE(cache.PrepareScene("Kitchen"));
    EXPECT_EQ(cache.preparing(), 0u);  // all there already: nothing to prepare
    // A scene in place of the kitchen keeps in its note what the kitchen showed too.
    cache.SceneStarted("Pantry");
    frames(cache, {{&green, 40, 40}}, 30);
  }
  // Every file it kept has a name of its own, which is all the trimmer ever removes:
  // pixels and the scenes' notes (and a one-colour picture's colour, below).
  std::set<std::string> kinds;
  for (auto& f : fs::directory_iterator(dir / "kept")) {
    EXPECT_TRUE(IsCacheFileName(f.path().filename().string())) << f.path();
    kinds.insert(f.path().extension().string());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{".px", ".wants"}));
  {
    ImageCache pantry(sdl, dir / "assets" / "sprites");
    pantry.diskCache = dir / "kept";
    pantry.SetScreenSize(200, 100);
    EXPECT_TRUE(pantry.PrepareScene("Pantry"));
    EXPECT_EQ(pantry.preparing(), 1u);
  }
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.keepSurfaces = true;
  cache.diskCache = dir / "kept";
  cache.SetScreenSize(300, 150);
  EXPECT_FALSE(cache.PrepareScene("Kitchen"));  // noted for another screen size
  EXPECT_FALSE(cache.PrepareScene("Garden"));   // never drawn
  cache.SetScreenSize(200, 100);
  EXPECT_TRUE(cache.PrepareScene("Kitchen"));
  EXPECT_EQ(cache.preparing(), 2u);  // the dot and the green block; the white was the scene's below
  cache.FinishPrepared();
  const size_t bytes = cache.textureBytes();
  const ImageCache::Entry* d = cache.Lookup(dot, 64, 64);
  const ImageCache::Entry* g = cache.Lookup(green, 40, 40);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(cache.textureBytes(), bytes);
  EXPECT_EQ(Pixel(d, d->w / 2, d->h / 2), 0xffff0000u);
  // A damaged note is ignored, not half read.
  for (auto& f : fs::directory_iterator(dir / "kept"))
    if (f.path().extension() == ".wants") std::ofstream(f.path()) << "SSWANT01\n-3 x dot.svg\n1e30 5 green.svg\n";
  ImageCache again(sdl, dir / "assets" / "sprites");
  again.diskCache = dir / "kept";
  again.SetScreenSize(200, 100);
  EXPECT_FALSE(again.PrepareScene("Kitchen"));
  EXPECT_EQ(again.preparing(), 0u);
}

TEST_F(ImageCacheTest, APictureASceneShowsOnlyLaterIsPreparedWithItTooAtItsFirstSize) {
  const std::string dot = "dot.svg", green = "green.svg", speck = "speck.svg";
  auto frames = [](ImageCache& cache, std::vector<ImageCache::Want> wants, int n) {
    for (int i = 0; i < n; ++i) {
      cache.Prefetch(wants);
      cache.EndFrame();
    }
  };
  {
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.diskCache = dir / "kept";
    cache.SetScreenSize(200, 100);
    cache.SceneStarted("Story");
    frames(cache, {{&dot, 64, 64}}, 40);
    frames(cache, {{&dot, 64, 64}, {&green, 40, 40}}, 10);    // the next page
    frames(cache, {{&dot, 90, 90}, {&green, 80, 80}}, 10);    // zoomed: not noted again
    cache.SceneStarted("Map");
    frames(cache, {{&speck, 30, 30}}, 10);  // too short to be noted
  }
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.diskCache = dir / "kept";
  cache.SetScreenSize(200, 100);
  ASSERT_TRUE(cache.PrepareScene("Story"));
  EXPECT_EQ(cache.preparing(), 2u);  // the dot at 64 and the green block at 40
  cache.FinishPrepared();
  const size_t bytes = cache.textureBytes();
  EXPECT_NE(cache.Lookup(dot, 64, 64), nullptr);
  EXPECT_NE(cache.Lookup(green, 40, 40), nullptr);
  EXPECT_EQ(cache.textureBytes(), bytes);  // both there already
  EXPECT_FALSE(cache.PrepareScene("Map"));
}

TEST_F(ImageCacheTest, ThePicturesKeptFollowTheScreensSizeAndNeverLoseWhatTheFrameDraws) {
  // Four pictures of 16 MiB: more than a tiny window's budget, well within a large one's.
  for (int i = 0; i < 4; ++i) Write("big" + std::to_string(i) + ".svg", kRedDot);
  ImageCache cache(sdl, dir / "assets" / "sprites");
  const size_t picture = size_t(2048) * 2048 * 4;
  auto frame = [&](std::initializer_list<int> drawn) {
    for (int i : drawn) ASSERT_NE(cache.Lookup("big" + std::to_string(i) + ".svg", 2048, 2048), nullptr);
    cache.EndFrame();
  };
  cache.SetScreenSize(40, 30);
  ASSERT_LT(cache.budgetBytes(), 4 * picture);
  frame({0, 1, 2, 3});
  EXPECT_EQ(cache.textureBytes(), 4 * picture);  // over the budget, yet all drawn by this frame
  frame({3});
  EXPECT_EQ(cache.textureBytes(), 4 * picture);  // nor the last one's: the next frame may draw them
  frame({3});
  EXPECT_EQ(cache.textureBytes(), 2 * picture);  // the two used longest ago went
  frame({3, 2});
  EXPECT_EQ(cache.textureBytes(), 2 * picture);  // nothing made again
  cache.SetScreenSize(1920, 1280);
  ASSERT_GT(cache.budgetBytes(), 4 * picture);
  frame({0, 1, 2, 3});
  frame({3});
  frame({3});
  EXPECT_EQ(cache.textureBytes(), 4 * picture);
  frame({3});
  frame({3});
  cache.SetScreenSize(40, 30);  // the window made small again: the budget shrinks at once
  EXPECT_LE(cache.textureBytes(), cache.budgetBytes());
}

TEST_F(ImageCacheTest, PicturesPreparedAheadFindRoomMadeBeforeTheyCome) {
  for (int i = 0; i < 4; ++i) Write("big" + std::to_string(i) + ".svg", kRedDot);
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.SetScreenSize(40, 30);
  const size_t picture = size_t(2048) * 2048 * 4;
  ASSERT_GE(cache.budgetBytes(), 2 * picture);
  ASSERT_LT(cache.budgetBytes(), 4 * picture);
  for (int i : {0, 1}) ASSERT_NE(cache.Lookup("big" + std::to_string(i) + ".svg", 2048, 2048), nullptr);
  for (int i = 0; i < 3; ++i) cache.EndFrame();  // the scene closing: drawn no more
  ASSERT_EQ(cache.textureBytes(), 2 * picture);
  cache.PrepareAhead({{"big2.svg", 2048, 2048}, {"big3.svg", 2048, 2048}});
  EXPECT_LE(cache.textureBytes() + 2 * picture, cache.budgetBytes());
  cache.FinishPrepared();
  EXPECT_LE(cache.textureBytes(), cache.budgetBytes());
}

TEST_F(ImageCacheTest, ACopyWishedOfAPictureThatMakesRoomIsNotMadeFromItsFreedPixels) {
  // Software drawing: copies are made from the kept pixels of their raster. The
  // raster the copy names is the oldest picture, the one room is made by dropping
  // (the sanitizers' run reads freed pixels if the copy is set up before the room).
  for (int i = 0; i < 4; ++i) Write("big" + std::to_string(i) + ".svg", kRedDot);
  ImageCache cache(sdl, dir / "assets" / "sprites");
  cache.keepSurfaces = true;
  cache.SetScreenSize(40, 30);
  for (int i : {0, 1}) ASSERT_NE(cache.Lookup("big" + std::to_string(i) + ".svg", 2048, 2048), nullptr);
  for (int i = 0; i < 3; ++i) cache.EndFrame();
  const CopySpec spec{{0, 0, 2048, 2048}, 300, 300, 0, {255, 255, 255, 255}};
  cache.PrepareAhead({{"big2.svg", 2048, 2048}, {"big3.svg", 2048, 2048}}, {{"big0.svg", 2048, 2048, spec}});
  cache.FinishPrepared();
  EXPECT_LE(cache.textureBytes(), cache.budgetBytes());
  EXPECT_EQ(cache.TakeCopy(CopyKey("big0.svg", 2048, spec)), nullptr);  // its raster went first
}

TEST_F(ImageCacheTest, APictureFromMemoryKeepsEveryPixelAndSaysWhetherItIsOpaque) {
  // Tall enough to be converted in bands on several threads.
  const int w = 37, h = 600;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      // Red goes up to 36 * 7 = 252 and fits a byte. Green repeats every 256 rows, so the high
      // bits of the row are mixed into blue: at x = 0, row 0 has blue 0 and row 256 has blue 1,
      // which shows up rows that changed places.
      p[0] = uint8_t(x * 7), p[1] = uint8_t(y), p[2] = uint8_t(y >> 8 | x), p[3] = 255;
    }
  // No clear pixel, one in the first row and one in the last. A single clear pixel at either end
  // has to make the whole picture count as not opaque, whichever band it falls in.
  for (int clearRow : {-1, 0, h - 1}) {
    SCOPED_TRACE(clearRow);
    std::vector<uint8_t> picture = rgba;
    if (clearRow >= 0) picture[(size_t(clearRow) * w + 5) * 4 + 3] = 0;
    ImageCache cache(sdl, dir / "assets" / "sprites");
    cache.keepSurfaces = true;
    cache.SetMemoryImage("mem:photo", picture, w, h);
    const ImageCache::Entry* e = cache.Lookup("mem:photo", w, h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->opaque, clearRow < 0);
    // Ends both loops at the first wrong pixel; otherwise a shifted picture would print up to
    // 22,200 failures.
    bool same = true;
    for (int y = 0; y < h && same; ++y)
      for (int x = 0; x < w && same; ++x) {
        const uint8_t* p = &picture[(size_t(y) * w + x) * 4];
        // The picture is given as red, green, blue, alpha bytes, while the surface holds alpha in
        // the top byte, then red, green and blue.
        const uint32_t want = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        same = Pixel(e, x, y) == want;
        EXPECT_EQ(Pixel(e, x, y), want) << x << "," << y;
      }
  }
}

class DrawOverTest : public ImageCacheTest {
 protected:
  // Puts the given commands over a red left half and returns the canvas as RGBA bytes. The right
  // half has nothing below the pictures, so the two halves show what a picture lets through over a
  // colour and over nothing.
  std::vector<uint8_t> Draw(const std::vector<DrawCommand>& top) {
    DrawListRenderer renderer(sdl, dir / "assets");
    DrawList list;
    list.width = 200, list.height = 100;
    DrawCommand red;
    red.kind = DrawCommand::Solid;
    red.color = {1, 0, 0, 1};
    Quad(red, 0, 0, 100, 100);
    list.commands.push_back(red);
    // Later commands are drawn over earlier ones, so the red has to come first in the list.
    for (auto& c : top) list.commands.push_back(c);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer.RenderToPixels(list, &rgba));
    return rgba;
  }
  static void Quad(DrawCommand& c, float x0, float y0, float x1, float y1) {
    // The corners go round from (x0, y1), each with its texture coordinates behind it. The second
    // coordinate is 0 at y0 and 1 at y1, so the picture's top edge lies at y0.
    c.v[0] = {x0, y1, 0, 1}, c.v[1] = {x1, y1, 1, 1}, c.v[2] = {x1, y0, 1, 0}, c.v[3] = {x0, y0, 0, 0};
    c.pixelWidth = x1 - x0, c.pixelHeight = y1 - y0;
  }
  static DrawCommand Picture(const std::string& image, Color colour, float x0 = 0, float y0 = 0, float x1 = 200,
                             float y1 = 100) {
    DrawCommand c;
    c.image = image;
    c.color = colour;
    Quad(c, x0, y0, x1, y1);
    return c;
  }
  static std::array<int, 3> At(const std::vector<uint8_t>& rgba, int x, int y) {
    // The canvas is 200 pixels wide with four bytes each, so (50, 75) starts at byte (75 * 200 +
    // 50) * 4 = 60200.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * 200 + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// The red may be left out only where an opaque picture covers it completely. The last three cases
// do not: half alpha, a clear lower half and a picture over one half have to leave the red visible
// at (50, 75).
TEST_F(DrawOverTest, WhatShowsUnderAFullScreenPictureStillShows) {
  struct Case {
    const char* what;
    DrawCommand top;
    std::array<int, 3> left, right;  // at (50, 75) over the red, and (150, 75)
  } cases[] = {
      {"opaque white", Picture("white.svg", {1, 1, 1, 1}), {255, 255, 255}, {255, 255, 255}},
      {"white tinted grey", Picture("white.svg", {0.5f, 0.5f, 0.5f, 1}), {128, 128, 128}, {128, 128, 128}},
      {"white at half alpha", Picture("white.svg", {1, 1, 1, 0.5f}), {255, 128, 128}, {128, 128, 128}},
      {"clear in its lower half", Picture("holed.svg", {1, 1, 1, 1}), {255, 0, 0}, {0, 0, 0}},
      {"white on the right half only", Picture("white.svg", {1, 1, 1, 1}, 100, 0, 200, 100), {255, 0, 0},
       {255, 255, 255}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto rgba = Draw({c.top});
    for (int i = 0; i < 3; ++i) {
      // White at half alpha over red keeps red at 255 and brings green and blue to 127.5, and the
      // tolerance of 2 takes in the rounding. Over the empty right half all three channels come to
      // about 128.
      EXPECT_NEAR(At(rgba, 50, 75)[i], c.left[i], 2) << "channel " << i;
      EXPECT_NEAR(At(rgba, 150, 75)[i], c.right[i], 2) << "channel " << i;
    }
  }
}

}  // namespace
}  // namespace ss::host
