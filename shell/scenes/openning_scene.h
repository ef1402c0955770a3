// OpenningScene: the opening story. Five places of the shop are tapped in turn,
// guided by the hint hand, each revealing part of the picture; then four dialogue
// bubbles follow with their voices while the two customers get angry, and at the
// end the next button shows and the story counts as seen. In a language without
// a voice for its lines the bubbles are shown longer, in silence.
#pragma once

#include <array>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/routine/routine.h"
#include "shell/levels/level_controller.h"

namespace ss {

class OpenningScene : public LevelController {
  SS_SCRIPT(OpenningScene)
 public:
  std::vector<Ref<BoxCollider>> arrayOfAreaToTap;
  std::vector<Ref<SceneObject>> AreasToAppear;
  std::vector<Ref<SceneObject>> arrayOfDialog;
  Ref<Animator> character1;
  Ref<Animator> character2;
  std::vector<SoundClipRef> arrayOfInstructionSounds = std::vector<SoundClipRef>(4);

  // Where the hand starts and slides to for each tap area (rotation 130 degrees).
  struct HintRow {
    Vec3 from, to;
  };
  static const std::array<HintRow, 5> kHints;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override { DragSelected(); }
  void OnTouchEnded() override { ReleaseSelected(); }
  int taps() const { return tapCounter; }
  void Fields(FieldVisitor& v) override;

 private:
  Routine DialogTrail();
  void Voice(size_t i);
  void Bubble(size_t i, bool on);
  // How long bubble i stays: as long as its voice needs, or longer for reading it
  // out when the player's language has no voice for it.
  float Shown(size_t i, float seconds) const;
  static constexpr float kUnvoicedLonger = 1.4f;

  int tapCounter = 0;
};

}  // namespace ss
