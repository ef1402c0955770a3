// Sorting layers, bottom to top. Sprites on "Drag_Layer" draw above "Default";
// user interface widgets draw above both unless a scene puts them on a sprite layer;
// "Ads" is the ads' own layer, above the GUI overlay too.
#pragma once

#include <string_view>

namespace ss {

// The ads draw above everything, the GUI overlay (the screen fader) included.
constexpr int kAdsLayerRank = 4;
// A banner ad: beside the view, in a band the window keeps for it, never over the game.
constexpr int kBannerLayerRank = 5;

inline int SortingLayerRank(std::string_view layer) {
  if (layer == "Background") return -1;
  if (layer == "Default") return 0;
  if (layer == "Drag_Layer") return 1;
  if (layer == "UI") return 2;
  if (layer == "Popup") return 3;
  if (layer == "Ads") return kAdsLayerRank;
  if (layer == "Banner") return kBannerLayerRank;
  return 0;
}

inline bool IsKnownSortingLayer(std::string_view layer) {
  return layer == "Background" || layer == "Default" || layer == "Drag_Layer" || layer == "UI" ||
         layer == "Popup" || layer == "Ads" || layer == "Banner";
}

}  // namespace ss
