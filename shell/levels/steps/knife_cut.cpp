// Cutting along marker pairs with the knife.
#include "platform/engine/engine.h"
#include "platform/render/line_drawer.h"
#include "shell/levels/level_controller.h"

namespace ss {

namespace {
Vec3 MarkerAt(const std::vector<Ref<BoxCollider>>& markers, size_t i) { return markers[i]->object()->position(); }
}  // namespace

// Only a hit on the hand takes the knife. The hint is placed over the first remaining marker,
// where the next cut has to start.
bool LevelController::TakeKnife(const KnifeCutRow& row, const std::vector<Ref<BoxCollider>>& markers) {
  if (markers.empty() || !SpriteHit(row.hand)) return false;
  const Vec3 m0 = MarkerAt(markers, 0);
  PickUpWithHint(row.hand, m0 + row.hintFrom, m0 + row.hintTo, row.hintAngle);
  return true;
}

void LevelController::KnifeCut(const KnifeCutRow& row, std::vector<Ref<BoxCollider>>& markers,
                               Ref<SceneObject>& line) {
  if (markers.size() < 2 || !row.hand) return;
  SceneObject* pointChild = row.hand->Find(row.knifePoint);
  if (!pointChild) return;
  const Vec3 knife = pointChild->position();
  // No line yet means the cut has not begun: only the point entering the first marker starts one.
  // Both ends are put on that marker, and the free end follows the knife from the next call on.
  if (!line) {
    if (!markers[0]->bounds().Contains(knife)) return;
    line = engine().world.Copy(row.lineTemplate, knife);
    line->SetParent(row.lineParent);
    auto* drawer = line->GetComponent<LineDrawer>();
    drawer->SetPosition(0, MarkerAt(markers, 0));
    drawer->SetPosition(1, MarkerAt(markers, 0));
    const Vec3 m1 = MarkerAt(markers, 1);
    ShowHint(m1 + row.hintFrom, m1 + row.hintTo, row.hintAngle);
    return;
  }
  auto* drawer = line->GetComponent<LineDrawer>();
  drawer->SetPosition(1, knife);
  if (!markers[1]->bounds().Contains(knife)) return;
  drawer->SetPosition(1, MarkerAt(markers, 1));
  // Letting go of the hand here keeps the drag from competing with the tween back. The line field
  // is emptied so that the next pair starts its own line.
  selectedItem = nullptr;
  if (row.removeLineOnDone) engine().world.Destroy(line);
  line = nullptr;
  HideHint();
  if (Sound()) Sound()->PlayEffect(row.cutSound);
  // The list is used again only when the hand is back, so the caller's vector must live until
  // then; the row is copied.
  std::vector<Ref<BoxCollider>>* list = &markers;
  MoveTo(row.hand, previousPosition, row.returnTime).WhenDone([this, row, list] { KnifeCutBack(row, *list); });
}

// The hand is back: the pair is used up, a part slides aside, then the next cut or the end.
void LevelController::KnifeCutBack(const KnifeCutRow& row, std::vector<Ref<BoxCollider>>& markers) {
  if (!row.parts) Cheer();
  markers.erase(markers.begin(), markers.begin() + 2);
  if (row.parts && !row.parts->empty()) {
    Ref<SceneObject> part = row.parts->front();
    row.parts->erase(row.parts->begin());
    if (part) {
      const float r = engine().random.Range(row.slideMin, row.slideMax);
      MoveXTo(part, part->position().x + r, row.slideTime).WhenDone([this] { Cheer(); });
    }
  }
  // This does not wait for the sliding part: the next cut, or allCut, may start before its cheer.
  if (!markers.empty()) {
    stop = false;
    return;
  }
  if (row.allCut) row.allCut();
}

void LevelController::KnifeCutReleased(const KnifeCutRow& row, Ref<SceneObject>& line) {
  // With a kept line, the next drag goes straight on towards the second marker without touching
  // the first again.
  if (row.keepLineOnRelease || !line) return;
  engine().world.Destroy(line);
  line = nullptr;
}

}  // namespace ss
