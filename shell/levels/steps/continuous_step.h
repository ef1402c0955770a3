// The continuous step: mixing, beating, stirring, kneading, spreading, brushing.
// While the held tool touches the target, each frame adds one increment to the
// level's progress value, drives the bar, fades the ingredient layers out and the
// mixture in, flips or swaps the mixture's picture by bands of the value, and when
// the value is done ends the step the common way. A level gives its numbers as a
// ContinuousRow and calls ContinuousStep from OnTouchMoved on every held frame.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/box_collider.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_view.h"

namespace ss {

// One band of the progress value, an open interval (from, to): flips and, when
// given, the picture the mixture shows inside it.
struct FlipRow {
  float from, to;
  std::optional<bool> flipX, flipY;
  const Sprite* sprite = nullptr;
};

// The bands of a mixture that turns as it is beaten from halfway on: flipped across,
// then upside down too, then back, a tenth of the value each, the last up to 0.99.
const std::vector<FlipRow>& TurnsFromHalfway();
// The bands of a mixture that turns the whole time it is stirred: the same turns from
// the start to halfway, with the halfway picture (if any) from 0.4 to 0.5, and then
// the turns from halfway.
std::vector<FlipRow> TurnsThroughout(const Sprite* halfwayPicture = nullptr);

// The clamp box of the held tool.
struct ClampBox {
  float minX, maxX, minY, maxY;
  bool onContactOnly = false;    // clamped only in frames of contact (else every held frame)
  std::optional<float> fixedX;   // x held at this value (a rolling pin kept on the middle line)
};

struct ContinuousRow {
  // Contact: the target's box against the tool's box.
  Ref<BoxCollider> target;              // the target's collider ...
  Ref<SpriteView> targetSprite;         // ... or its sprite's bounds
  int toolChild = 0;                    // the tool's child whose collider touches; -1: the tool's own
  bool toolSprite = false;              // that part's sprite bounds instead of a collider (a rolling pin)
  bool contactAtPoint = false;          // contact: the target's box holds that child's position (a brush tip)
  std::optional<ClampBox> clamp;

  // Sound: the loop starts when silent; off contact it stops unless keepLoopOffContact.
  SoundClipRef loop;
  bool keepLoopOffContact = false;

  // The tool's animator (on the tool object): enabled on contact and disabled off it,
  // or, with states, playing contactState / idleState (kept playing, not restarted).
  bool animatorOnContact = false;
  const char* contactState = nullptr;
  const char* idleState = nullptr;
  // Sorting layer of the tool's sprites on contact and off it (a beater drawn inside the bowl).
  const char* layerOnContact = nullptr;
  const char* layerOffContact = nullptr;

  // Progress.
  float increment = 0.01f;
  float doneAt = 0.99f;  // the step is done when the value reaches this
  bool drivesBar = true;  // the bar follows the value and hides at the end (false: a step without a bar)

  // What the value drives.
  std::vector<Ref<SpriteView>> fading;  // colour (1, 1, 1, 1 - fadeRate v)
  float fadeRate = 2;
  Ref<SpriteView> mixture;
  enum class MixtureAlpha { Untouched, Opaque, TwiceValue, Value };
  MixtureAlpha mixtureAlpha = MixtureAlpha::TwiceValue;
  std::vector<FlipRow> bands;               // flips / pictures of the mixture by value
  std::function<void(float v)> eachFrame;   // the level's own extras of a frame of contact

  // The common ending: the mixture's final picture, loop off, selection cleared
  // (stop stays set), hint hidden, bar hidden, a cheer, the tool leaves down to
  // exitY (unless it stays); then whenGone.
  const Sprite* finalImage = nullptr;
  const char* layerAtEnd = nullptr;  // the tool's sorting layer as it leaves
  // The order of the ending's first steps: loop off, hint hidden, bar hidden, cheer;
  // or hint hidden, loop off, cheer, bar hidden.
  enum class EndOrder { LoopFirst, HintFirst };
  EndOrder endOrder = EndOrder::LoopFirst;
  bool toolLeaves = true;
  float exitY = -5.12f;
  float exitTime = 1;
  std::function<void()> atEnd;     // extras as the ending starts (an effect, a flag)
  std::function<void()> whenGone;  // once the tool has left
  // False: Done is returned with nothing ended, and the level finishes the round its own
  // way (kneading that makes a ball each time the value is full, and goes on).
  bool commonEnding = true;
};

}  // namespace ss
