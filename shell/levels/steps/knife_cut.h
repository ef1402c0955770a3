// The knife cut: a hand holding a knife is drawn along pairs of markers. The
// knife's point entering the first marker of a pair starts a line (a copy of a
// template line) that follows the point; entering the second marker completes the
// cut: the cut sound, the hand goes back to where it was taken, the pair is used
// up, and, where the level has parts to cut off, the next part slides aside.
// The level keeps the markers and the line being drawn in its own fields and
// gives the rest as one KnifeCutRow.
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/scene_object.h"

namespace ss {

struct KnifeCutRow {
  Ref<SceneObject> hand;                    // the hand with the knife: what is taken and dragged
  const char* knifePoint = "KnifeCutPoint";  // the hand's child at the point of the blade
  Ref<SceneObject> lineTemplate;            // copied at the knife point for each cut (a line drawer)
  Ref<SceneObject> lineParent;              // the line's parent (the tray or board being cut)

  // The hint over the marker to reach next: from marker + hintFrom to marker + hintTo.
  Vec3 hintFrom{0, 0.55f, 0};
  Vec3 hintTo{0, 0.7f, 0};
  float hintAngle = 130;

  SoundClipRef cutSound;  // played as a cut completes
  float returnTime = 1;   // the hand's MoveTo back to where it was taken

  // A line started and let go: removed (the cut starts again at its first marker),
  // or kept, so that the next drag goes on drawing it.
  bool keepLineOnRelease = false;
  // A completed line: left where it is, or removed.
  bool removeLineOnDone = false;

  // The parts cut off, one a cut, taken from the front: each slides aside along x
  // by a random amount in [slideMin, slideMax] over slideTime, and the cheer plays
  // once it has slid. Without parts the cheer plays as the hand is back.
  std::vector<Ref<SceneObject>>* parts = nullptr;
  float slideMin = 0.1f;
  float slideMax = 0.5f;
  float slideTime = 0.5f;

  // Once the hand is back and the pair is used up: with markers left, stop is
  // cleared for the next cut; with none left, allCut runs (the level's own ending).
  std::function<void()> allCut;
};

}  // namespace ss
