// The process-wide ads settings.
#include "ads/ads_settings.h"

namespace ss {

AdsSettings& AdsSettings::Current() {
  static AdsSettings settings;
  return settings;
}

}  // namespace ss
