// The game loop's side of the web page (emscripten builds only). The browser owns
// the loop: the game runs from its animation frames (emscripten_set_main_loop).
// Under fixed-step the clock is the frame count, so as many game frames run in one
// browser frame as fit in most of its time (a burst), and only the last is drawn.
#pragma once

#include "platform/input/input.h"
#include "platform/render/letterbox.h"

namespace ss::host::web {

// A browser frame begins: a new burst of game frames.
void BurstBegins();
// Whether this game frame is the last of the burst (and so is drawn): in real time
// every frame is; under fixed-step, the one that uses up the burst's time.
bool FrameShown(bool fixedStep);
// What FrameShown said for the last frame.
bool BurstOver();
// A replay's pointer and back key for this frame sent as the browser's own touch and
// Escape key events on the canvas, so they arrive through the path a finger and a
// keyboard take there. `replayed.pointer` is in view pixels, origin bottom left.
void SendAsBrowserInput(const FrameInput& replayed, const ViewRect& view);
// The page's hook before each frame (its tests follow the frame count with it).
void BeforeFrame(long long frame);
// What runs one frame when the page hides the tab (no animation frames come then);
// null once the run is over.
void OnPageHidden(void (*frame)());

}  // namespace ss::host::web
