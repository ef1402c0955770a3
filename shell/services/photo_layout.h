// The photo the camera button shows as it bounces and shrinks away, laid out as its
// file is: a picture of the capture's shape (1920 x 1080) in which the view keeps
// its own 3:2 shape in the middle, the game's border on the sides. Sized so that
// the view's part covers the view at full size: the photo starts as the screen the
// child sees, and the border shows as it shrinks. Nothing in it is stretched, so a
// round plate stays round.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"

namespace ss {

struct PhotoLayout {
  int pictureWidth = 0, pictureHeight = 0;  // the picture taken (the screen's, or the file's own)
  int captureWidth = 0, captureHeight = 0;  // the file's size
  float viewHeight = 6.4f;                  // the camera's view, world units
  std::string image;                        // the picture as a sprite image ("mem:photo"); empty: none
  std::string sortingLayerName = "Default";
  int sortingOrder = 1000;
};

// Gives `photo` its picture (a SpriteView at the layout's order) and, when the
// picture is not already of the capture's shape, the border behind it (children
// "Border" and "Edge", plain colours, one order lower).
void LayOutPhoto(SceneObject& photo, const PhotoLayout& layout);

}  // namespace ss
