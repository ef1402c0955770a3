// FramePacer: whether the frame loop must keep the display's rate itself. A renderer
// that waits for the display's refresh paces the game by its present; one that says
// it does and does not (SDL's software renderer reports vsync whatever
// SDL_RENDER_VSYNC says) would run as fast as it can, a core busy for nothing. So the
// present is measured: shown frames coming faster than the display's refresh, over a
// second, mean nobody waits, and from then on the loop sleeps to the display's rate
// itself.
#pragma once

namespace ss::host {

class FramePacer {
 public:
  // `period`: the display's refresh in seconds; `waitsForDisplay`: the renderer says
  // its present waits for it (else the loop paces itself from the start).
  FramePacer(double period, bool waitsForDisplay) : period_(period), ownTimer_(!waitsForDisplay) {}
  // A frame was shown at `seconds` (a steady clock), the loop not sleeping itself.
  void Shown(double seconds);
  // The loop must sleep to the display's rate itself.
  bool ownTimer() const { return ownTimer_; }
  double period() const { return period_; }

  // kWindow shown frames in a row taking under kShare of their refreshes mean the
  // present does not wait: a waiting one never runs ahead of the display by more
  // than the frame or two it catches up after a long one.
  static constexpr int kWindow = 60;
  static constexpr double kShare = 0.9;

 private:
  double period_;
  bool ownTimer_;
  double first_ = -1;  // when the window's first frame was shown
  int seen_ = 0;
};

}  // namespace ss::host
