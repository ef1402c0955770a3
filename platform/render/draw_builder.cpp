// Turns the scene into the frame's draw list: sprites, UI widgets, lines,
// particles and painted masks sorted by layer then order, then the GUI overlay,
// then the "Ads" layer.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/mask_paint/mask_paint.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/line_drawer.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"

namespace ss {
namespace {

// Flattens the active objects of the scene into quads in screen pixels. BuildDrawList walks the
// objects, carries each visible component's corners through the object's matrix and the camera,
// and collects the results as items with a layer rank and an order. Sorting these decides what
// covers what, since later commands end up in front. The commands that Gui::DrawTexture recorded
// earlier go in between the ordinary layers and the ad layers, and need no camera projection.
struct Item {
  int layer;
  int order;
  long seq;
  DrawCommand cmd;
};

// Applied after the button look, and the order matters: a channel of 1.5 on a pressed button
// becomes 1.2 and then 1, where clamping first would give 0.8.
Color Clamped(Color c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }

struct Projector {
  const Camera* cam;
  float ppu;  // pixels per world unit (vertical)
  // The camera counts y from the bottom and the draw list from the top: on a screen 960 high, y =
  // 100 becomes 860. Depth is dropped, as the sort alone decides what is in front.
  DrawVertex Vertex(Vec3 w, float u, float v) const {
    Vec3 s = cam->WorldToScreenPoint(w);
    return {s.x, static_cast<float>(Camera::screenHeight) - s.y, u, v};
  }
};

// Each takes the object's world matrix, worked out once for each object (it walks up the parents).
float ScaleX(const Mat4& m) {
  // A length has no sign, so a mirrored axis such as (-2, 0, 0) still gives 2 and pixel sizes do
  // not turn negative.
  return std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
}
float ScaleY(const Mat4& m) {
  return std::sqrt(m.m[3] * m.m[3] + m.m[4] * m.m[4] + m.m[5] * m.m[5]);
}

// A rectangle of the object's local space [x0, x1] x [y0, y1] with texture range.
DrawCommand Quad(const Projector& pj, const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0,
                 float u1, float v1) {
  // Corners run bottom left, bottom right, top right, top left. The bottom ones take v1 because
  // texture rows count downwards. Each corner is transformed by itself, so a rotated object gives
  // a rotated quad; kind, colour and pixel size are left to the caller.
  DrawCommand c;
  c.v[0] = pj.Vertex(m.TransformPoint({x0, y0, 0}), u0, v1);
  c.v[1] = pj.Vertex(m.TransformPoint({x1, y0, 0}), u1, v1);
  c.v[2] = pj.Vertex(m.TransformPoint({x1, y1, 0}), u1, v0);
  c.v[3] = pj.Vertex(m.TransformPoint({x0, y1, 0}), u0, v0);
  return c;
}

// The pressed and dimmed looks of a button on the same object.
Color ButtonLook(const SceneObject& o, Color c) {
  if (auto* b = o.GetComponent<UIButton>()) {
    // Not being interactable wins over being pressed: such a button only fades to half its alpha
    // and is not darkened as well.
    if (!b->interactable) c.a *= 0.5f;
    else if (b->pressed) c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
  }
  return c;
}

}  // namespace

void Engine::BuildDrawList(DrawList& out) const {
  out.width = Camera::screenWidth;
  out.height = Camera::screenHeight;
  out.commands.clear();
  const Camera* cam = mainCamera();
  // Without a camera the frame is plain black, and the GUI overlay is left out too.
  if (!cam) {
    out.clear = {0, 0, 0, 1};
    return;
  }
  out.clear = cam->background;
  // A height of 960 and an orthographic size of 3.2 give 960 / 6.4 = 150 pixels per world unit.
  Projector pj{cam, static_cast<float>(Camera::screenHeight) / (2 * cam->orthographicSize)};
  std::vector<Item> items;
  long seq = 0;
  auto push = [&](const std::string& layer, int order, DrawCommand&& c) {
    items.push_back({SortingLayerRank(layer), order, seq++, std::move(c)});
  };

  world.Walk([&](SceneObject* o) {
    if (!o->activeSelf()) return false;
    // Worked out at the first use and kept for the object's other components, so an object that
    // draws nothing never pays for it. Below this point "world" means the lambda, not the scene
    // being walked.
    std::optional<Mat4> matrix;
    auto world = [&]() -> const Mat4& {
      if (!matrix) matrix = o->localToWorld();
      return *matrix;
    };
    for (auto& comp : o->components()) {
      Component* raw = comp.get();
      if (auto* s = dynamic_cast<SpriteView*>(raw)) {
        if (!s->enabled || !s->sprite.valid()) continue;
        // A flip swaps texture coordinates and leaves the corners alone: flipX gives u0 = 1 and u1
        // = 0.
        float u0 = s->flipX ? 1.f : 0.f, u1 = 1.f - u0, v0 = s->flipY ? 1.f : 0.f, v1 = 1.f - v0;
        DrawCommand c = Quad(pj, world(), -s->size.x / 2, -s->size.y / 2, s->size.x / 2, s->size.y / 2, u0, v0, u1, v1);
        c.kind = DrawCommand::Image;
        c.image = s->sprite.image;
        c.color = Clamped(ButtonLook(*o, s->color));
        c.pixelWidth = s->size.x * ScaleX(world()) * pj.ppu;
        c.pixelHeight = s->size.y * ScaleY(world()) * pj.ppu;
        push(s->sortingLayerName, s->sortingOrder, std::move(c));
      } else if (auto* f = dynamic_cast<FillImage*>(raw)) {
        if (!f->enabled) continue;
        float w = f->size.x, h = f->size.y, a = f->fillAmount();
        if (a <= 0) continue;
        // The texture is cut, not squeezed. At a = 0.25 a horizontal fill 4 wide covers x from -2
        // to -1 with u from 0 to 0.25; the other kind grows from the bottom edge, with v from 0.75
        // to 1.
        DrawCommand c = f->fillMethod == FillMethod::Horizontal
                            ? Quad(pj, world(), -w / 2, -h / 2, -w / 2 + w * a, h / 2, 0, 0, a, 1)
                            : Quad(pj, world(), -w / 2, -h / 2, w / 2, -h / 2 + h * a, 0, 1 - a, 1, 1);
        c.kind = f->sprite.valid() ? DrawCommand::Image : DrawCommand::Solid;
        c.image = f->sprite.image;
        c.color = Clamped(ButtonLook(*o, f->color));
        // Measured on the full size, not the filled part, so it stays the same while the bar
        // fills.
        c.pixelWidth = w * ScaleX(world()) * pj.ppu;
        c.pixelHeight = h * ScaleY(world()) * pj.ppu;
        push(f->sortingLayerName, f->sortingOrder, std::move(c));
      } else if (auto* t = dynamic_cast<UIText*>(raw)) {
        if (!t->enabled || t->text.empty()) continue;
        DrawCommand c = Quad(pj, world(), -t->box.x / 2, -t->box.y / 2, t->box.x / 2, t->box.y / 2, 0, 0, 1, 1);
        c.kind = DrawCommand::Text;
        c.text = t->text;
        // Text follows the vertical scale only: a font size of 0.4 at scale 1 and 150 pixels per
        // unit is 60 pixels.
        c.fontPixels = t->fontSize * ScaleY(world()) * pj.ppu;
        c.align = t->align;
        c.bold = t->bold;
        c.color = Clamped(t->color);
        c.pixelWidth = t->box.x * ScaleX(world()) * pj.ppu;
        c.pixelHeight = t->box.y * ScaleY(world()) * pj.ppu;
        push(t->sortingLayerName, t->sortingOrder, std::move(c));
      } else if (auto* l = dynamic_cast<LineDrawer*>(raw)) {
        // Written as i + 1 < size because size() - 1 would wrap round on an empty line. Each pair
        // of neighbouring points becomes a quad of its own.
        for (size_t i = 0; i + 1 < l->points.size(); ++i) {
          Vec3 a = l->WorldPoint(static_cast<int>(i)), b = l->WorldPoint(static_cast<int>(i) + 1);
          Vec3 d = b - a;
          float len = std::sqrt(d.x * d.x + d.y * d.y);
          // Points that coincide have no direction, and the next step divides by the length.
          if (len < 1e-5f) continue;
          // Half the width, at right angles to the segment: from (0, 0) to (3, 4) with width 0.2
          // it is (-0.08, 0.06).
          Vec3 n{-d.y / len * l->width / 2, d.x / len * l->width / 2, 0};
          DrawCommand c;
          c.kind = DrawCommand::Solid;
          c.v[0] = pj.Vertex(a - n, 0, 1);
          c.v[1] = pj.Vertex(b - n, 1, 1);
          c.v[2] = pj.Vertex(b + n, 1, 0);
          c.v[3] = pj.Vertex(a + n, 0, 0);
          c.color = Clamped(l->color);
          push(l->sortingLayerName, l->sortingOrder, std::move(c));
        }
      } else if (auto* p = dynamic_cast<ParticleEffect*>(raw)) {
        const auto& st = p->settings;
        for (const Particle& q : p->particles()) {
          // Share of the life already spent; a particle with no life takes its end look instead of
          // dividing by zero.
          float k = q.life > 0 ? q.age / q.life : 1;
          float sz = Lerp(st.sizeStart, st.sizeEnd, k) / 2;
          // Half the side, turned by the rotation. At 0 degrees the first corner is (-sz, -sz)
          // from the centre, at 90 degrees (sz, -sz), so it turns counterclockwise.
          float ca = std::cos(q.rotation * kDegToRad) * sz, sa = std::sin(q.rotation * kDegToRad) * sz;
          DrawCommand c;
          c.kind = DrawCommand::Image;
          c.image = st.sprite.image;
          Vec3 ctr = q.position;
          c.v[0] = pj.Vertex(ctr + Vec3{-ca + sa, -sa - ca, 0}, 0, 1);
          c.v[1] = pj.Vertex(ctr + Vec3{ca + sa, sa - ca, 0}, 1, 1);
          c.v[2] = pj.Vertex(ctr + Vec3{ca - sa, sa + ca, 0}, 1, 0);
          c.v[3] = pj.Vertex(ctr + Vec3{-ca - sa, -sa + ca, 0}, 0, 0);
          c.color = Clamped(Lerp(st.colorStart, st.colorEnd, k));
          // Uses the larger end of the size range, so the value does not change as the particle
          // grows or shrinks.
          c.pixelWidth = c.pixelHeight = std::max(st.sizeStart, st.sizeEnd) * pj.ppu;
          push(st.sortingLayerName, st.sortingOrder, std::move(c));
        }
      } else if (auto* m = dynamic_cast<MaskPainting*>(raw)) {
        if (!m->covered.valid() || m->mask().empty()) continue;
        DrawCommand c = Quad(pj, world(), -m->size.x / 2, -m->size.y / 2, m->size.x / 2, m->size.y / 2, 0, 0, 1, 1);
        c.kind = DrawCommand::Masked;
        c.image = m->covered.image;
        c.color = {1, 1, 1, 1};
        // Points into the component and copies nothing, so the draw list must be used before that
        // painting is destroyed.
        c.mask = &m->mask();
        c.maskWidth = MaskPainting::kMaskW;
        c.maskHeight = MaskPainting::kMaskH;
        c.maskVersion = m->version();
        c.maskKey = m;
        c.pixelWidth = m->size.x * ScaleX(world()) * pj.ppu;
        c.pixelHeight = m->size.y * ScaleY(world()) * pj.ppu;
        push(m->sortingLayerName, m->sortingOrder, std::move(c));
      }
    }
    return true;
  });
  // Stable, so items equal in layer and order keep the order of the walk, and the later one is
  // drawn over the earlier.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.order < b.order;
  });
  out.commands.reserve(items.size() + gui.commands.size());
  // Relies on the sort above: from the first ad item on, all the rest are ads. With none, this is
  // the end and the last loop does nothing.
  auto firstAd = std::find_if(items.begin(), items.end(), [](const Item& it) { return it.layer >= kAdsLayerRank; });
  for (auto it = items.begin(); it != firstAd; ++it) out.commands.push_back(std::move(it->cmd));

  // The overlay: higher depth first, so lower depth ends up in front.
  auto overlay = gui.commands;
  std::stable_sort(overlay.begin(), overlay.end(), [](const Gui::Command& a, const Gui::Command& b) {
    return a.depth > b.depth;
  });
  // (laid out on a screen that has changed size since, while the game stood still)
  const float sx = gui.laidOutWidth > 0 ? static_cast<float>(Camera::screenWidth) / gui.laidOutWidth : 1.f;
  // Laid out at height 960 and shown at 480, the factor is 0.5, so a rectangle from 100 to 300 is
  // drawn from 50 to 150. A layout size of 0 leaves it unscaled.
  const float sy = gui.laidOutHeight > 0 ? static_cast<float>(Camera::screenHeight) / gui.laidOutHeight : 1.f;
  for (auto& g : overlay) {
    DrawCommand c;
    c.kind = g.texture.valid() ? DrawCommand::Image : DrawCommand::Solid;
    c.image = g.texture.image;
    const float x0 = g.rect.x * sx, x1 = (g.rect.x + g.rect.width) * sx;
    const float y0 = g.rect.y * sy, y1 = (g.rect.y + g.rect.height) * sy;
    // GUI rectangles already count y downwards, so y1 is the bottom edge and there is no flip.
    c.v[0] = {x0, y1, 0, 1};
    c.v[1] = {x1, y1, 1, 1};
    c.v[2] = {x1, y0, 1, 0};
    c.v[3] = {x0, y0, 0, 0};
    c.color = Clamped(g.color);
    c.pixelWidth = 64;
    c.pixelHeight = 64;
    out.commands.push_back(std::move(c));
  }
  // The ads, above it all.
  for (auto it = firstAd; it != items.end(); ++it) {
    it->cmd.inBand = it->layer == kBannerLayerRank;
    out.commands.push_back(std::move(it->cmd));
  }
}

// Records only while repaint is set. The colour and depth are those in force at the call, so set
// them before it.
void Gui::DrawTexture(GuiRect rect, const Sprite& texture) {
  if (!repaint) return;
  commands.push_back({rect, texture, color, depth, seq_++});
}

}  // namespace ss
