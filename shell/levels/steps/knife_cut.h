// The knife cut: a hand with a knife is drawn along marked lines. Its blade's point
// (the hand's child "KnifeCutPoint") entering a line's start marker starts a line
// drawn after the knife; entering the end marker completes the cut: the line is
// done, the cut sound plays and the hand goes back to where it was picked up.
// Markers come in pairs from the front of the level's list. Each level gives its
// objects and choices as one KnifeCutRow.
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/box_collider.h"
#include "platform/scene/scene_object.h"

namespace ss {

struct KnifeCutRow {
  Ref<SceneObject> hand;          // the hand with the knife
  Ref<SceneObject> lineTemplate;  // cloned for each cut; its line drawer has two points
  Ref<SceneObject> lineParent;    // the drawn line becomes its child (the tray)
  SoundClipRef cutSound;          // played when a cut is complete

  // The hint over a marker: it slides from marker + hintFrom to marker + hintTo.
  Vec3 hintFrom{0, 0.55f, 0}, hintTo{0, 0.7f, 0};

  bool keepFinishedLine = true;    // a completed line stays drawn (else it is destroyed)
  bool keepLineOnRelease = false;  // a started line survives letting go of the hand
                                   // (else the cut starts again at its first marker)

  // Once the hand is back where it was picked up after a completed cut.
  std::function<void()> handBack;
};

}  // namespace ss
