// A grown-up's choice in the settings panel stands above the game's own start
// of the ads: with "ads" off in the settings file, the ad manager never makes
// nor starts the ads SDK, requests and shows nothing, and the scenes' calls to
// show or hide an ad do nothing. Switched off while the ads run, the manager
// lets its ads go (once no full-screen ad is on screen) and counts as not
// started, so that switched on again the next menu start starts them anew.
#pragma once

namespace ss {

bool AdsAllowed();

}  // namespace ss
