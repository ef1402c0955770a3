// One held frame of the knife along its markers, and the hand let go mid-cut.
#include "platform/engine/engine.h"
#include "platform/render/line_drawer.h"
#include "shell/levels/level_controller.h"

namespace ss {

Vec3 LevelController::KnifePoint(const KnifeCutRow& row) const {
  SceneObject* point = row.hand ? row.hand->Find("KnifeCutPoint") : nullptr;
  return point ? point->position() : Vec3{};
}

void LevelController::ShowKnifeHint(const KnifeCutRow& row, BoxCollider* marker) {
  if (!marker) return;
  Vec3 m = marker->object()->position();
  ShowHint(m + row.hintFrom, m + row.hintTo);
}

void LevelController::PickUpKnife(const KnifeCutRow& row, BoxCollider* firstMarker) {
  Vec3 m = firstMarker ? firstMarker->object()->position() : Vec3{};
  PickUpWithHint(row.hand, m + row.hintFrom, m + row.hintTo);
}

bool LevelController::KnifeCutStep(const KnifeCutRow& row, const std::vector<Ref<BoxCollider>>& markers,
                                   Ref<SceneObject>& line) {
  if (markers.size() < 2 || !markers[0] || !markers[1]) return false;
  const Vec3 knife = KnifePoint(row);
  const Vec3 start = markers[0]->object()->position();
  const Vec3 end = markers[1]->object()->position();
  if (!line) {
    if (!markers[0]->bounds().Contains(knife)) return false;
    line = engine().world.Copy(row.lineTemplate, knife);
    if (row.lineParent) line->SetParent(row.lineParent);
    if (auto* drawer = line->GetComponent<LineDrawer>()) {
      drawer->SetPosition(0, start);
      drawer->SetPosition(1, start);
    }
    ShowKnifeHint(row, markers[1]);
    return false;
  }
  auto* drawer = line->GetComponent<LineDrawer>();
  if (drawer) drawer->SetPosition(1, knife);
  if (!markers[1]->bounds().Contains(knife)) return false;
  if (drawer) drawer->SetPosition(1, end);
  selectedItem = nullptr;
  if (!row.keepFinishedLine) engine().world.Destroy(line);
  line = nullptr;
  HideHint();
  if (Sound()) Sound()->PlayEffect(row.cutSound);
  MoveTo(row.hand, previousPosition, 1).WhenDone(row.handBack);
  return true;
}

void LevelController::KnifeLetGo(const KnifeCutRow& row, Ref<SceneObject>& line) {
  if (row.keepLineOnRelease || !line) return;
  engine().world.Destroy(line);
  line = nullptr;
}

}  // namespace ss
