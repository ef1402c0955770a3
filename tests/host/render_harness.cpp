// The headless render harness.
#include "render_harness.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"

namespace ss::test {

// Builds one of three drawing targets for a fixture scene that has been stepped once, then turns
// the scene's current state into RGBA pixels on each Render call. The scene stays live between
// calls, so a test can move or recolour objects and render again. Gpu setup can end without a
// renderer, so ready() must hold before Render is called.
const char* BackendName(Backend b) {
  switch (b) {
    case Backend::SoftwareTexture: return "software into a texture";
    case Backend::Canvas: return "software canvas";
    case Backend::Gpu: return "GPU";
  }
  return "?";
}

RenderHarness::RenderHarness(const std::string& scene, int width, int height, Backend backend)
    : width_(width), height_(height) {
  if (backend == Backend::Gpu) {
    // A hidden window of SDL's offscreen video, which has GPU renderers (EGL).
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Override priority beats an SDL_VIDEODRIVER environment variable, and the driver is picked
    // when video starts, hence the full shutdown first.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::string err;
  driver_.e().assets.SetRoot(SUGARSPOON_HOST_FIXTURES "/assets");
  EXPECT_TRUE(driver_.e().LoadSceneList(&err)) << err;
  EXPECT_TRUE(driver_.LoadScene(scene));
  driver_.Step();
  if (backend == Backend::Gpu) {
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info;
    if (sdl_ && (SDL_GetRendererInfo(sdl_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))) {
      SDL_DestroyRenderer(sdl_);
      sdl_ = nullptr;
    }
    // Leaves renderer_ null, which is what makes ready() false.
    if (!sdl_) return;
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
  }
  renderer_ = std::make_unique<host::DrawListRenderer>(sdl_, SUGARSPOON_HOST_FIXTURES "/assets");
  if (backend == Backend::Canvas) renderer_->SetCanvas(surface_);
}

RenderHarness::~RenderHarness() {
  // Users go before what they use: this draws through sdl_, which in turn draws into the window or
  // surface.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

Picture RenderHarness::Render() {
  // The camera's size is static, so another harness may have changed it since the last call.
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
