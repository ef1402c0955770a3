// SdlHost: the window (or, headless, an off-screen software canvas), its events
// turned into the engine's one pointer and back key, and the renderer that shows
// the frame. Windowed: resizable, F11 toggles fullscreen, Escape is the back key,
// M switches the sound off and on, the mouse and the first finger are the
// pointer, drawing at the drawable size
// (crisp on high-DPI screens). The world picture keeps its 3:2 shape in the
// middle of the window (platform/render/letterbox.h); the pointer maps through
// the same placement.
// Minimised or out of focus, the window tells the engine to pause. SIGTERM, SIGINT,
// SIGHUP and SIGQUIT close it, as a player closing the window does.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_sdl/draw_renderer.h"
#include "platform/host_sdl/late_read_back.h"
#include "platform/host_sdl/quit_signals.h"
#include "platform/host_sdl/window_placement.h"
#include "platform/input/input.h"
#include "platform/render/host_services.h"
#include "platform/render/letterbox.h"

namespace ss {
class Engine;
}

namespace ss::host {

struct HostConfig {
  bool headless = false;
  int width = 1440, height = 960;  // window or canvas size (window size in screen points)
  // Out of focus the game pauses; a run played by itself (--autoplay, --replay) plays
  // on, so that such runs can share a display (a minimised window still pauses).
  bool pauseWhenUnfocused = true;
  // Windowed without a size asked for: the window fits the display (or opens
  // where `saved` says it was left), not width x height.
  bool fitDisplay = false;
  WindowPlacement saved;
  std::string title = "Sugar Spoon";
  std::string windowClass;  // the window's class (X11) or app id (Wayland); empty: the program's name
};

class SdlHost {
 public:
  SdlHost() = default;
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Starts SDL video (the dummy driver when headless), the window and the renderer.
  bool Start(const HostConfig& config, const std::filesystem::path& assetsRoot, std::string* error);
  // Collects this frame's events into `in`; sets *closed when the window was closed.
  void PollEvents(FrameInput& in, bool* closed);
  // The size the world is drawn at now, in pixels; also sets Camera's screen size.
  void UpdateScreenSize();
  // The window (or canvas) in pixels, and where the view sits in it.
  int pixelWidth() const { return pixelW_; }
  int pixelHeight() const { return pixelH_; }
  const ViewRect& view() const { return view_; }
  // Windowed: draws the list to the window and shows it. A frame the same as the
  // one on show is not drawn again (a still screen costs nothing); returns whether
  // a frame was shown.
  bool Present(const DrawList& list);
  // Before the first frame (a window on a graphics driver, not SDL's software
  // renderer): the list's drawing handed to the driver clipped to a small square, so that
  // what it does the first time it meets each kind of drawing (llvmpipe compiles a
  // shader for each) is done with the start's work, not in the first frame's present.
  void Rehearse(const DrawList& list);
  // The time the last Present spent handing the frame to the display (the wait for
  // the display's refresh, and the graphics card's drawing of what it was given);
  // 0 when nothing was shown.
  double lastPresentSeconds() const { return lastPresentSeconds_; }
  // Headless: draws the list on the off-screen canvas (timing runs).
  // Draws the frame on the headless canvas; false when it was the same as the last
  // one drawn (nothing to draw, as a window skips it).
  bool DrawOffscreen(const DrawList& list);
  // Draws the list off-screen and reads it back (RGBA rows, top to bottom).
  bool ReadBack(const DrawList& list, std::vector<uint8_t>* rgba) {
    mustRedraw_ = true;  // (the canvas may hold this picture now)
    return renderer_->RenderToPixels(list, rgba);
  }
  // A picture of the screen still being read back is read to the end (before the
  // game ends, so that its photo is saved).
  void FinishPictures() {
    if (lateRead_) lateRead_->Finish();
  }
  // The services the engine's scripts use: off-screen rendering, PNG/JPEG codecs.
  HostServices Services(Engine& engine);
  bool headless() const { return config_.headless; }
  bool vsync() const { return vsync_; }
  int refreshRate() const;  // Hz of the window's display, 0 if unknown
  std::string rendererName() const;  // "opengl", "software", ...
  DrawListRenderer& renderer() { return *renderer_; }
  void ToggleFullscreen();
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // The window as it is now, to open it so next time: its size and place when
  // last not fullscreen (nor maximised), and whether it is fullscreen.
  WindowPlacement Placement();

 private:
  Vec2 ToScreen(float windowX, float windowY) const;  // window points -> pixels, origin bottom left
  Vec2 FromWindowPixels(float px, float py) const;  // -> view pixels, origin bottom left
  void WindowActivity(Uint8 event, FrameInput& in);
  void OpenWindowFitted(const HostConfig& config);
  void NoteWindowedPlacement();
  void RefitOnceFramed();

  HostConfig config_;
  std::optional<QuitSignals> quitSignals_;  // (SDL itself takes SIGTERM and SIGINT)
  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // headless drawing surface
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<DrawListRenderer> renderer_;
  std::optional<LateReadBack> lateRead_;  // the photo drawn by the graphics card, read a frame later
  int pixelW_ = 0, pixelH_ = 0;
  ViewRect view_;
  int spareTargetIn_ = 0;  // frames until the photo's target is made ahead (prepareCapture)
  bool vsync_ = false;
  double lastPresentSeconds_ = 0;
  bool videoStarted_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool focused_ = true, minimised_ = false;
  bool saidUnfocused_ = false;  // the line that an unfocused run plays on, once
  WindowPlacement windowed_;  // the last size and place not fullscreen
  // The window manager frames a new window a moment after it is shown; until
  // then its frame's size is unknown, and the fitted window is fitted again.
  int refitFrames_ = 0;
  std::vector<ScreenRect> usable_;
  WindowPlacement saved_;
  bool fullscreenWhenPlaced_ = false;  // left fullscreen last time
  bool Unchanged(const DrawList& list) const;  // the same as the frame on show, nothing to redraw
  void Drawn(const DrawList& list);
  DrawList shown_;            // the frame on show
  bool mustRedraw_ = true;    // the window was exposed or resized
  uint64_t shownImages_ = 0;  // the memory pictures' version when it was drawn
};

}  // namespace ss::host
