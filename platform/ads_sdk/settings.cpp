// Names of banner positions, for the listener's records.
#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk {

// Each enumerator has its own fixed lower-case name; the switch has no default, so a value outside
// the enum drops out of it and comes back as "unknown".
const char* ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top_left";
    case AdPosition::TopRight: return "top_right";
    case AdPosition::BottomLeft: return "bottom_left";
    case AdPosition::BottomRight: return "bottom_right";
    case AdPosition::Center: return "center";
  }
  return "unknown";
}

}  // namespace ss::ads_sdk
