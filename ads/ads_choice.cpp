// The settings' "ads" entry, as the ad manager reads it.
#include "ads/ads_choice.h"

#include "platform/engine/engine.h"

namespace ss {

bool AdsAllowed() { return engine().settings.ads(); }

}  // namespace ss
