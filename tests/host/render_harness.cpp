// The headless render harness.
#include "render_harness.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"

namespace ss::test {

RenderHarness::RenderHarness(const std::string& scene, int width, int height) : width_(width), height_(height) {
  // The hint has to be set before the video subsystem starts, since the driver is chosen then; the
  // dummy one needs no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::string err;
  driver_.e().assets.SetRoot(SUGARSPOON_HOST_FIXTURES "/assets");
  EXPECT_TRUE(driver_.e().LoadSceneList(&err)) << err;
  EXPECT_TRUE(driver_.LoadScene(scene));
  driver_.Step();
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  renderer_ = std::make_unique<host::DrawListRenderer>(sdl_, SUGARSPOON_HOST_FIXTURES "/assets");
}

RenderHarness::~RenderHarness() {
  // Order matters: the draw list renderer was built on sdl_, and sdl_ draws into surface_, so each
  // goes before what it uses. Left to its own destructor, renderer_ would outlive sdl_.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

Picture RenderHarness::Render() {
  // The screen size is static, shared by every harness, so it is set again before each list is
  // built.
  Camera::screenWidth = width_;
  Camera::screenHeight = height_;
  DrawList list;
  driver_.e().BuildDrawList(list);
  Picture p;
  p.w = width_;
  p.h = height_;
  EXPECT_TRUE(renderer_->RenderToPixels(list, &p.rgba));
  return p;
}

}  // namespace ss::test
