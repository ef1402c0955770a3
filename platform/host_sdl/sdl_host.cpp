// Window, events and presentation.
#include "platform/host_sdl/sdl_host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/host_sdl/canvas_blend.h"
#include "platform/host_sdl/image_codec.h"
#include "platform/host_sdl/large_blocks.h"
#include "platform/render/camera.h"

namespace ss::host {

SdlHost::~SdlHost() {
  lateRead_.reset();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (canvas_) SDL_FreeSurface(canvas_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlHost::Start(const HostConfig& config, const std::filesystem::path& assetsRoot, std::string* error) {
  config_ = config;
  ReturnLargeBlocksToTheSystem();  // before the image workers start
  if (config.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Fingers are handled as fingers; no mouse events made up from them, nor the reverse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A software renderer in a window draws into the window's surface, which SDL would
  // otherwise show through a GL renderer of its own: a second copy of every frame
  // and, with Mesa, llvmpipe loaded (about 80 MiB at 1920x1280) only to put the
  // pixels on screen. X11's shared-memory image shows them as well. (The
  // environment's SDL_FRAMEBUFFER_ACCELERATION still decides when it is set.)
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The class the desktop matches against the menu entry's StartupWMClass; SDL
  // reads it from the environment, so a class given there is kept.
  if (!config.windowClass.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", config.windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.windowClass.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  quitSignals_.emplace();
  if (config.headless) {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas_) sdlRenderer_ = SDL_CreateSoftwareRenderer(canvas_);
  } else {
    if (config.fitDisplay)
      OpenWindowFitted(config);
    else
      window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                 config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
      *error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kSmallestWindowWidth, kSmallestWindowHeight);
    NoteWindowedPlacement();
    sdlRenderer_ = SDL_CreateRenderer(window_, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdlRenderer_) {
    *error = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  renderer_ = std::make_unique<DrawListRenderer>(sdlRenderer_, assetsRoot);
  if (canvas_) renderer_->SetCanvas(canvas_);
  lateRead_.emplace(*renderer_);
  if (window_) {
    // The application icon, as the desktop's menu shows it.
    if (SDL_Surface* icon = renderer_->images().Rasterise("common/app_icon.svg", 64, 64)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  UpdateScreenSize();
  return true;
}

std::string SdlHost::rendererName() const {
  SDL_RendererInfo info;
  if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0) return info.name;
  return "none";
}

int SdlHost::refreshRate() const {
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) return mode.refresh_rate;
  return 0;
}

void SdlHost::UpdateScreenSize() {
  if (window_) {
    SDL_GetRendererOutputSize(sdlRenderer_, &pixelW_, &pixelH_);
  } else {
    pixelW_ = config_.width;
    pixelH_ = config_.height;
  }
  if (pixelW_ <= 0) pixelW_ = 1;
  if (pixelH_ <= 0) pixelH_ = 1;
  // The banner's band beside the view, as shares of the view's height.
  view_ = FitViewWithBands(pixelW_, pixelH_,
                           {Camera::bandAbove / kViewWorldHeight, Camera::bandBelow / kViewWorldHeight});
  Camera::screenWidth = view_.width;
  Camera::screenHeight = view_.height;
  if (renderer_) renderer_->SetScreenSize(view_.width, view_.height);
}

// Mouse positions come in window points and are first scaled to pixels. With a 1440 x 960 window
// and a 2880 x 1920 drawable both factors are 2, so point (100, 50) becomes pixel (200, 100). A
// window side of zero gives factor 1 instead of a division by zero.
Vec2 SdlHost::ToScreen(float wx, float wy) const {
  int ww = pixelW_, wh = pixelH_;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  float sx = ww > 0 ? static_cast<float>(pixelW_) / ww : 1, sy = wh > 0 ? static_cast<float>(pixelH_) / wh : 1;
  return FromWindowPixels(wx * sx, wy * sy);
}

// Moves the origin to the view's corner and turns y upwards. With view_ at x 100, y 0 and 800
// high, pixel (150, 200) gives (50, 600). Nothing is clamped: a point left of the view gets a
// negative x.
Vec2 SdlHost::FromWindowPixels(float px, float py) const {
  return {px - static_cast<float>(view_.x), static_cast<float>(view_.y + view_.height) - py};
}

void SdlHost::ToggleFullscreen() { SetFullscreen(!fullscreen()); }

bool SdlHost::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen()) return;
  if (on) NoteWindowedPlacement();
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

namespace {

std::vector<ScreenRect> UsableAreas() {
  std::vector<ScreenRect> areas;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
      areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

}  // namespace

// Opened at the size that fits, then, once the window manager has framed it,
// made to fit again with its frame (a title bar of 30 points matters on a
// 768-point screen) and put in its place. It opens centred and is moved after:
// a window manager puts a new window's frame, not its inside, where it is asked,
// and SDL would not move it again to where it thinks it already is.
void SdlHost::OpenWindowFitted(const HostConfig& config) {
  usable_ = UsableAreas();
  saved_ = config.saved;
  const WindowChoice choice = PlaceWindow(usable_, saved_, {});
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             choice.inside.width, choice.inside.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window_) return;
  refitFrames_ = 60;  // a second at most; a desktop without frames never tells one
  RefitOnceFramed();
  // Left fullscreen: it goes fullscreen once it has its windowed place, which
  // it then comes back to.
  fullscreenWhenPlaced_ = choice.fullscreen;
}

void SdlHost::RefitOnceFramed() {
  if (refitFrames_ <= 0 || !window_) return;
  --refitFrames_;
  FrameBorders b;
  const bool framed = SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0 &&
                      (b.top || b.left || b.bottom || b.right);
  if (!framed && refitFrames_ > 0) return;
  refitFrames_ = 0;  // framed now, or never
  const WindowChoice fit = PlaceWindow(usable_, saved_, b);
  if (!fullscreen()) {
    SDL_SetWindowSize(window_, fit.inside.width, fit.inside.height);
    SDL_SetWindowPosition(window_, fit.inside.x, fit.inside.y);
    windowed_ = {fit.inside.width, fit.inside.height, fit.inside.x, fit.inside.y, false};
  }
  if (fullscreenWhenPlaced_) {
    fullscreenWhenPlaced_ = false;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void SdlHost::NoteWindowedPlacement() {
  if (!window_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
    return;
  int x = 0, y = 0;
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  SDL_GetWindowPosition(window_, &x, &y);
  windowed_.x = x;
  windowed_.y = y;
}

WindowPlacement SdlHost::Placement() {
  NoteWindowedPlacement();  // as it is now, when it is not fullscreen
  WindowPlacement p = windowed_;
  p.fullscreen = fullscreen();
  return p;
}

// Minimised or out of focus, the game pauses, as a phone game does in the background
// (out of focus only when it is played by a person).
void SdlHost::WindowActivity(Uint8 event, FrameInput& in) {
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;  // (a browser tab out of sight is hidden)
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      if (!config_.pauseWhenUnfocused && !saidUnfocused_) {
        saidUnfocused_ = true;
        Log("Window out of focus: the game plays on (--autoplay or --replay does not pause for focus)");
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    default: return;
  }
  in.windowActive = (focused_ || !config_.pauseWhenUnfocused) && !minimised_;
}

namespace {

bool IsEnterKey(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE; }

}  // namespace

void SdlHost::PollEvents(FrameInput& in, bool* closed) {
  if (QuitSignals::Take()) *closed = true;
  RefitOnceFramed();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        *closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) *closed = true;
        else {
          mustRedraw_ = true;  // shown, exposed, resized, moved: draw anew
          if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            NoteWindowedPlacement();
          if (!config_.headless) WindowActivity(ev.window.event, in);
        }
        break;
      case SDL_KEYDOWN:
        ++in.otherEvents;
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) in.back = true;
        else if (ev.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        else if (ev.key.keysym.sym == SDLK_m) in.muteKey = true;
        else if (ev.key.keysym.sym == SDLK_TAB) in.focusStep += (ev.key.keysym.mod & KMOD_SHIFT) ? -1 : 1;
        else if (ev.key.keysym.sym == SDLK_DOWN || ev.key.keysym.sym == SDLK_RIGHT) ++in.focusStep;
        else if (ev.key.keysym.sym == SDLK_UP || ev.key.keysym.sym == SDLK_LEFT) --in.focusStep;
        else if (IsEnterKey(ev.key.keysym.sym)) in.enterDown = true;
        break;
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) in.backUp = true;
        if (IsEnterKey(ev.key.keysym.sym)) in.enterUp = true;
        ++in.otherEvents;
        break;
      case SDL_MOUSEWHEEL:
        ++in.otherEvents;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        in.pointer.push_back({ev.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up,
                              ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        in.pointer.push_back(
            {PointerEvent::Move, ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only the first finger down is the pointer, until it lifts.
        if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = ev.tfinger.fingerId;
        } else if (!fingerDown_ || ev.tfinger.fingerId != finger_) {
          break;
        }
        Vec2 p = FromWindowPixels(ev.tfinger.x * pixelW_, ev.tfinger.y * pixelH_);
        PointerEvent::Type t = ev.type == SDL_FINGERDOWN ? PointerEvent::Down
                               : ev.type == SDL_FINGERUP ? PointerEvent::Up
                                                         : PointerEvent::Move;
        if (t == PointerEvent::Up) fingerDown_ = false;
        in.pointer.push_back({t, p});
        break;
      }
      default:
        break;
    }
  }
}

namespace {

// The picture scaled to fit tw x th, keeping its shape, in the middle, with the
// game's border around it; in bands on a few threads (the photo's file is made on
// its writing thread). A circle in the picture stays a circle.
void Fit(const std::vector<uint8_t>& from, int fw, int fh, std::vector<uint8_t>* to, int tw, int th) {
  to->resize(static_cast<size_t>(tw) * th * 4);
  const ViewRect at = FitView(tw, th, static_cast<float>(fw) / static_cast<float>(fh));
  if (at.width != tw || at.height != th) PaintBorder(to->data(), tw, th, at);
  // The same bilinear scaling as the software drawing's (plain pixels: no SDL
  // surface is made off the game's thread).
  const SDL_Rect whole{0, 0, fw, fh};
  std::vector<ScaleColumn> columns(static_cast<size_t>(at.width));
  ScaleColumns(whole, at.width, 0, 0, at.width, columns.data());
  auto* rows = reinterpret_cast<uint32_t*>(to->data());
  ImageCache::InBands(at.height, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      ScaleRow(from.data(), fw * 4, whole, at.height, 0, y, columns.data(), at.width,
               rows + static_cast<size_t>(at.y + y) * tw + at.x);
  });
}

}  // namespace

bool SdlHost::Unchanged(const DrawList& list) const {
  return !mustRedraw_ && renderer_->images().memoryVersion() == shownImages_ && SameFrame(list, shown_);
}

void SdlHost::Drawn(const DrawList& list) {
  shown_ = list;
  shownImages_ = renderer_->images().memoryVersion();
  mustRedraw_ = false;
}

bool SdlHost::Present(const DrawList& list) {
  lastPresentSeconds_ = 0;
  if (!window_) return false;
  lateRead_->Step();  // the frame before is out: the card has drawn what it had
  if (Unchanged(list)) return false;
  renderer_->Draw(list);
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_RenderPresent(sdlRenderer_);
  lastPresentSeconds_ = double(SDL_GetPerformanceCounter() - before) / double(SDL_GetPerformanceFrequency());
  renderer_->EndFrame();
  // A second into the scene, when its opening is over.
  if (spareTargetIn_ > 0 && --spareTargetIn_ == 0) renderer_->MakeSpareTarget(view_.width, view_.height);
  Drawn(list);
  return true;
}

void SdlHost::Rehearse(const DrawList& list) {
  if (!window_ || renderer_->software()) return;
  // One of llvmpipe's tiles (64 x 64 pixels), whole: clipped to a single pixel, a good
  // part of the first-time work was still left to the first frame (measured, frame 0
  // 42-44 ms against 27-34 on two cores).
  const SDL_Rect tile{0, 0, 64, 64};
  SDL_RenderSetClipRect(sdlRenderer_, &tile);
  renderer_->Draw(list);
  SDL_RenderFlush(sdlRenderer_);
  SDL_RenderSetClipRect(sdlRenderer_, nullptr);
}

bool SdlHost::DrawOffscreen(const DrawList& list) {
  lateRead_->Step();
  // As a window does: the same frame as the one drawn last is not drawn again.
  if (Unchanged(list)) return false;
  renderer_->Draw(list);
  SDL_RenderFlush(sdlRenderer_);
  renderer_->EndFrame();
  Drawn(list);
  return true;
}

#if defined(__EMSCRIPTEN__)
constexpr bool kEveryFramePresented = false;  // (a burst of frames shows its last)
#else
constexpr bool kEveryFramePresented = true;
#endif

HostServices SdlHost::Services(Engine& engine) {
  HostServices s;
  s.renderOffscreen = [this, &engine](int width, int height, std::vector<uint8_t>* rgba) {
    if (width <= 0 || height <= 0) return false;
    // A picture of another size is the screen's picture fitted into it, its shape
    // kept, the border around it: drawn at the screen's size from the pictures
    // already made, then scaled once (nothing rasterised anew).
    DrawList list;
    engine.BuildDrawList(list);
    mustRedraw_ = true;  // (a software window's surface may hold this picture now)
    if (list.width == width && list.height == height) return renderer_->RenderToPixels(list, rgba);
    std::vector<uint8_t> screen;
    if (!renderer_->RenderToPixels(list, &screen)) return false;
    Fit(screen, list.width, list.height, rgba, width, height);
    return true;
  };
  s.renderScreen = [this, &engine](std::vector<uint8_t>* rgba, int* width, int* height) {
    DrawList list;
    engine.BuildDrawList(list);
    if (!renderer_->RenderToPixels(list, rgba)) return false;
    mustRedraw_ = true;  // (a software window's surface may hold this picture now)
    *width = list.width;
    *height = list.height;
    return true;
  };
  s.captureScreen = [this, &engine](const std::string& name, int* width, int* height, LateReadBack::Ready ready) {
    lateRead_->Finish();  // (the picture before goes under the same name)
    DrawList list;
    engine.BuildDrawList(list);
    *width = list.width;
    *height = list.height;
    ImageCache& images = renderer_->images();
    // On the graphics card: shown from its own texture, read back over the next frames.
    if (SDL_Texture* drawn = renderer_->DrawToNewTexture(list)) {
      images.SetMemoryTexture(name, drawn, list.width, list.height);
      renderer_->KeepUnder(name, list, drawn, view_.x, view_.y);
      lateRead_->Start(name, drawn, list.width, list.height, std::move(ready));
      // A run whose every frame is fixed (automation) must have the pixels, and so the
      // photo's records, on a frame that depends only on the run: a window presents
      // every frame and reads a band on each, but a page draws only some of its frames
      // (and reads back only on those), so there it reads at once.
      if (engine.clock.fixedStep && !kEveryFramePresented) lateRead_->Finish();
      return true;
    }
    std::vector<uint8_t> rgba;
    if (!renderer_->RenderToPixels(list, &rgba)) return false;
    mustRedraw_ = true;  // (a software window's surface may hold this picture now)
    images.SetMemoryImage(name, rgba, list.width, list.height);
    renderer_->KeepUnder(name, list, nullptr, view_.x, view_.y);
    ready(std::move(rgba), list.width, list.height);
    return true;
  };
  s.prepareCapture = [this] { spareTargetIn_ = 60; };
  s.scaleImage = [](const std::vector<uint8_t>& from, int fw, int fh, std::vector<uint8_t>* to, int tw, int th) {
    Fit(from, fw, fh, to, tw, th);
  };
  s.showImage = [this](const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
    renderer_->images().SetMemoryImage(name, rgba, w, h);
  };
  s.encodeImage = [](const std::vector<uint8_t>& rgba, int w, int h, const std::string& format, int quality,
                     std::vector<uint8_t>* out) { return EncodeImage(rgba, w, h, format, quality, out); };
  s.prepareScene = [this](const std::string& scene, const std::function<std::vector<ScenePicture>()>& pictures) {
    // What the scene drew the last time; the first time, what its file shows.
    ImageCache& images = renderer_->images();
    if (images.PrepareScene(scene) || !pictures) return;
    std::vector<ImageCache::Wish> wishes;
    for (auto& p : pictures()) wishes.push_back({p.image, p.w, p.h});
    images.PrepareAhead(wishes);
  };
  s.sceneLoaded = [this](const std::string& scene, bool additive) {
    renderer_->images().SceneStarted(scene, additive);
  };
  s.decodeImage = [](const std::vector<uint8_t>& in, std::vector<uint8_t>* rgba, int* w, int* h) {
    return DecodeImage(in, rgba, w, h);
  };
  return s;
}

}  // namespace ss::host
