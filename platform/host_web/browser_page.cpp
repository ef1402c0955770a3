// Bursts of frames, the page hooks and replayed touches (see browser_page.h).
#include "platform/host_web/browser_page.h"

#include <emscripten.h>

namespace ss::host::web {
namespace {

// Time a fixed-step burst may take: most of a 60 Hz frame, leaving the rest for
// drawing and the page.
constexpr double kBurstMs = 12.0;

double burstStart = 0;
bool burstOver = true;

EM_JS(void, sugarspoon_touch, (int type, double x, double y), {
  const canvas = Module['canvas'];
  const rect = canvas.getBoundingClientRect();
  const kind = ['touchstart', 'touchmove', 'touchend'][type];
  const at = {clientX: rect.left + x, clientY: rect.top + y, pageX: rect.left + x, pageY: rect.top + y,
              screenX: rect.left + x, screenY: rect.top + y};
  const touch = new Touch(Object.assign({identifier: 1, target: canvas}, at));
  const held = type == 2 ? [] : [touch];
  canvas.dispatchEvent(new TouchEvent(kind, {bubbles: true, cancelable: true, changedTouches: [touch],
                                             touches: held, targetTouches: held}));
});

EM_JS(void, sugarspoon_escape, (), {
  for (const type of ['keydown', 'keyup'])
    window.dispatchEvent(new KeyboardEvent(type, {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true}));
});

EM_JS(void, sugarspoon_before_frame, (double frame), {
  if (Module['beforeFrame']) Module['beforeFrame'](frame);
});

// Canvas pixels per CSS pixel.
EM_JS(double, sugarspoon_canvas_scale, (), {
  const canvas = Module['canvas'];
  const rect = canvas.getBoundingClientRect();
  return rect.width > 0 ? canvas.width / rect.width : 1;
});

void (*hiddenFrame)() = nullptr;

}  // namespace

void OnPageHidden(void (*frame)()) { hiddenFrame = frame; }

void BurstBegins() { burstStart = emscripten_get_now(); }

bool FrameShown(bool fixedStep) {
  return burstOver = !fixedStep || emscripten_get_now() - burstStart >= kBurstMs;
}

bool BurstOver() { return burstOver; }

void SendAsBrowserInput(const FrameInput& replayed, const ViewRect& view) {
  const double scale = sugarspoon_canvas_scale();
  for (const PointerEvent& p : replayed.pointer) {
    const double px = p.screen.x + view.x, py = view.y + view.height - p.screen.y;
    const int type = p.type == PointerEvent::Down ? 0 : p.type == PointerEvent::Up ? 2 : 1;
    sugarspoon_touch(type, px / scale, py / scale);
  }
  if (replayed.back) sugarspoon_escape();
}

void BeforeFrame(long long frame) { sugarspoon_before_frame(static_cast<double>(frame)); }

}  // namespace ss::host::web

// The page hid the tab: animation frames stop, so one frame is run at once, in which
// the game sees its window hidden and pauses (its sound too); the frames, and the
// game, go on when the tab is shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void sugarspoon_page_hidden() {
  if (ss::host::web::hiddenFrame) ss::host::web::hiddenFrame();
}
