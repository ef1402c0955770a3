// Telling a present that waits for the display from one that does not.
#include "platform/host_sdl/frame_pacer.h"

namespace ss::host {

void FramePacer::Shown(double seconds) {
  if (ownTimer_) return;
  if (first_ < 0) {
    first_ = seconds;
    return;
  }
  if (++seen_ < kWindow) return;
  if (seconds - first_ < kShare * kWindow * period_) ownTimer_ = true;
  first_ = seconds;
  seen_ = 0;
}

}  // namespace ss::host
