// One held frame of a continuous step, and its common ending.
#include "shell/levels/level_controller.h"

namespace ss {

namespace {
// The animator state of the moment, not restarted while it already plays.
void KeepState(Animator* animator, const char* state) {
  if (animator && state && animator->currentState() != state) animator->Play(state);
}

// A negative child means the tool itself. A missing child falls back to the tool's own position,
// while ToolBounds gives a default box in that case.
Vec3 ToolPoint(SceneObject* tool, int child) {
  SceneObject* part = child < 0 ? tool : tool->GetChild(static_cast<size_t>(child));
  return part ? part->position() : tool->position();
}

BoxBounds ToolBounds(SceneObject* tool, int child, bool sprite) {
  SceneObject* part = child < 0 ? tool : tool->GetChild(static_cast<size_t>(child));
  if (!part) return BoxBounds{};
  if (sprite) {
    auto* s = part->GetComponent<SpriteView>();
    return s ? s->bounds() : BoxBounds{};
  }
  auto* box = part->GetComponent<BoxCollider>();
  return box ? box->bounds() : BoxBounds{};
}
}  // namespace

LevelController::StepFrame LevelController::ContinuousStep(SceneObject* tool, const ContinuousRow& row,
                                                           float& v) {
  if (!tool) return StepFrame::NoContact;
  // Clamped before the contact test, so contact is judged at the clamped position; an
  // onContactOnly clamp is applied only after the test has passed.
  if (row.clamp && !row.clamp->onContactOnly) ClampSelected(*row.clamp);
  BoxBounds target = row.target ? row.target->bounds()
                     : row.targetSprite ? row.targetSprite->bounds()
                                        : BoxBounds{};
  auto* animator = tool->GetComponent<Animator>();
  const bool contact = row.contactAtPoint ? target.Contains(ToolPoint(tool, row.toolChild))
                                           : target.Intersects(ToolBounds(tool, row.toolChild, row.toolSprite));
  if (!contact) {
    if (row.animatorOnContact && animator) animator->SetEnabled(false);
    KeepState(animator, row.idleState);
    if (!row.keepLoopOffContact && Sound()) Sound()->StopLoop();
    if (row.layerOffContact) SetSortingLayer(tool, row.layerOffContact);
    return StepFrame::NoContact;
  }
  if (row.animatorOnContact && animator) animator->SetEnabled(true);
  KeepState(animator, row.contactState);
  if (row.clamp && row.clamp->onContactOnly) ClampSelected(*row.clamp);
  if (row.layerOnContact) SetSortingLayer(tool, row.layerOnContact);
  PlayLoopIfSilent(row.loop);
  // The value grows per call with contact, not by elapsed time: steps of 0.01 reach 0.99 after
  // about 99 such frames. v is the caller's variable, so progress is kept when contact breaks.
  v = v + row.increment;
  if (row.drivesBar) SetProgress(v);
  // With fadeRate 2, v = 0.25 gives alpha 0.5 and v = 0.5 gives 0, the moment a TwiceValue mixture
  // reaches 1.
  const Color fade{1, 1, 1, 1 - row.fadeRate * v};
  for (const Ref<SpriteView>& layer : row.fading)
    if (layer) layer->color = fade;
  if (row.mixture) {
    if (row.mixtureAlpha == ContinuousRow::MixtureAlpha::Opaque) row.mixture->color = {1, 1, 1, 1};
    else if (row.mixtureAlpha == ContinuousRow::MixtureAlpha::TwiceValue) row.mixture->color = {1, 1, 1, 2 * v};
    else if (row.mixtureAlpha == ContinuousRow::MixtureAlpha::Value) row.mixture->color = {1, 1, 1, v};
    ApplyFlipTable(row.mixture, v, row.bands);
  }
  if (row.eachFrame) row.eachFrame(v);
  // With commonEnding false the caller has to lower v itself, or the next frame of contact returns
  // Done again.
  if (v < row.doneAt) return StepFrame::Contact;
  if (row.commonEnding) ContinuousStepDone(tool, row);
  return StepFrame::Done;
}

void LevelController::ContinuousStepDone(SceneObject* tool, const ContinuousRow& row) {
  // This comes after the last ApplyFlipTable, so it replaces a band's picture; the flips stay as
  // the last matching band left them.
  if (row.mixture && row.finalImage) row.mixture->SetSprite(*row.finalImage);
  selectedItem = nullptr;  // the tool is not snapped back; stop stays set
  const bool hintFirst = row.endOrder == ContinuousRow::EndOrder::HintFirst;
  if (hintFirst) HideHint();
  if (Sound()) Sound()->StopLoop();
  if (!hintFirst) HideHint();
  if (row.drivesBar && !hintFirst && loadingBarBg) loadingBarBg->SetActive(false);
  if (row.layerAtEnd) SetSortingLayer(tool, row.layerAtEnd);
  if (row.atEnd) row.atEnd();
  Cheer();
  if (row.drivesBar && hintFirst && loadingBarBg) loadingBarBg->SetActive(false);
  // A tool that stays has no exit tween to wait for, so whenGone runs inside this call, before
  // ContinuousStep returns Done.
  if (!row.toolLeaves) {
    if (row.whenGone) row.whenGone();
    return;
  }
  MoveYTo(tool, row.exitY, row.exitTime).WhenDone(row.whenGone);
}

// At v = 0.65 the mixture is flipped both ways, at 0.75 only in y, at 0.95 not at all. The first
// band leaves flipY as it was.
const std::vector<FlipRow>& TurnsFromHalfway() {
  static const std::vector<FlipRow> bands = {
      {0.5f, 0.6f, true, std::nullopt}, {0.6f, 0.7f, true, true},   {0.7f, 0.8f, false, true},
      {0.8f, 0.9f, true, false},        {0.9f, 0.99f, false, false},
  };
  return bands;
}

std::vector<FlipRow> TurnsThroughout(const Sprite* halfwayPicture) {
  std::vector<FlipRow> bands = {
      {0.0f, 0.1f, true, std::nullopt}, {0.1f, 0.2f, true, true},   {0.2f, 0.3f, false, true},
      {0.3f, 0.4f, true, false},        {0.4f, 0.5f, false, false, halfwayPicture},
  };
  // The appended bands carry no picture, so a halfway picture set between 0.4 and 0.5 stays on
  // through them.
  bands.insert(bands.end(), TurnsFromHalfway().begin(), TurnsFromHalfway().end());
  return bands;
}

// The first matching band wins. Both ends are excluded, so a value on a border, or outside the
// table, changes nothing and the layer keeps its last look.
void LevelController::ApplyFlipTable(SpriteView* layer, float v, const std::vector<FlipRow>& table) {
  if (!layer) return;
  for (const FlipRow& r : table) {
    if (!(v > r.from && v < r.to)) continue;
    if (r.flipX) layer->flipX = *r.flipX;
    if (r.flipY) layer->flipY = *r.flipY;
    if (r.sprite) layer->SetSprite(*r.sprite);
    return;
  }
}

}  // namespace ss
