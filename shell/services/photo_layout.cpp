// The photo's picture and its border.
#include "shell/services/photo_layout.h"

#include "platform/engine/engine.h"
#include "platform/render/letterbox.h"
#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"

namespace ss {
namespace {

void PlainPart(SceneObject& photo, const char* name, Vec2 size, Color colour, const PhotoLayout& layout) {
  SceneObject* part = engine().world.Create(name, photo.sceneId(), &photo);
  part->SetLocalPosition({0, 0, 0});
  auto* fill = part->AddComponent<FillImage>();
  fill->size = size;
  fill->color = colour;
  fill->sortingLayerName = layout.sortingLayerName;
  fill->sortingOrder = layout.sortingOrder - 1;
}

}  // namespace

void LayOutPhoto(SceneObject& photo, const PhotoLayout& layout) {
  if (layout.pictureWidth <= 0 || layout.pictureHeight <= 0 || layout.captureWidth <= 0 || layout.captureHeight <= 0)
    return;
  // Where the picture sits in the file: the largest rectangle of its shape.
  const ViewRect at = FitView(layout.captureWidth, layout.captureHeight,
                              static_cast<float>(layout.pictureWidth) / static_cast<float>(layout.pictureHeight));
  // Pixels of the file per world unit: the picture's part as tall (or wide) as the view.
  const float unitsPerPixel = layout.viewHeight / static_cast<float>(at.height);
  auto* view = photo.AddComponent<SpriteView>();
  view->sprite.image = layout.image;
  view->size = {at.width * unitsPerPixel, at.height * unitsPerPixel};
  view->sortingLayerName = layout.sortingLayerName;
  view->sortingOrder = layout.sortingOrder;
  if (at.width == layout.captureWidth && at.height == layout.captureHeight) return;
  // Behind it the border, with its lighter line along the picture, as in the file.
  const float edge = BorderEdgeWidth(layout.captureWidth, layout.captureHeight) * unitsPerPixel;
  PlainPart(photo, "Border", {layout.captureWidth * unitsPerPixel, layout.captureHeight * unitsPerPixel},
            BorderColour(), layout);
  const bool pillars = at.width < layout.captureWidth;
  PlainPart(photo, "Edge",
            pillars ? Vec2{view->size.x + 2 * edge, view->size.y} : Vec2{view->size.x, view->size.y + 2 * edge},
            BorderEdgeColour(), layout);
}

}  // namespace ss
