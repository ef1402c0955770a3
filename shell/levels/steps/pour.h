// The pour: an item hops to its spot over the target, tips, pours its contents
// into the target while a layer there fills, tips back and goes away. Every level
// that pours gives its numbers and names as one PourRow.
#pragma once

#include <functional>
#include <optional>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/sprite_view.h"
#include "platform/core/ref.h"
#include "platform/tween/tween.h"

namespace ss {

class SceneObject;

// The particle effect on the item's child of that name (none when either is missing).
ParticleEffect* ChildEffect(SceneObject* item, const char* child);

// The two usual fills of a pour's target, over the pour's 2 s: a heap that grows to its
// full size, and a liquid that comes in (its colour to opaque white).
std::function<TweenHandle()> Grows(Ref<SpriteView> layer);
std::function<TweenHandle()> ComesIn(Ref<SpriteView> layer);

struct PourRow {
  // The hop to the spot where it pours.
  Vec3 spot;
  float jumpPower = 1;
  int jumps = 1;
  float jumpTime = 1;
  std::optional<float> hopScale;        // ScaleTo while hopping (a strainer shrinking onto the bowl)
  const char* layerAfterHop = nullptr;  // sorting layer of the item's sprites once it has landed
  std::function<void()> afterHop;       // anything else the level does on landing
  bool hopStraight = false;             // MoveTo the spot over jumpTime instead of a jump

  // The tilt: RotateTo these Euler angles (about y for bowls, z for pots and spoons).
  Vec3 tilt;
  float tiltTime = 0.5f;
  bool tiltWhileHopping = false;  // the tilt starts with the hop; the pour starts once it is done

  // Where the stream and the contents sit: under this child of the item (by index;
  // a strainer keeps them in its basket), or -1: under the item itself.
  int partsChild = -1;

  // The stream: the child whose particle effect plays while pouring.
  const char* stream = "PS";
  std::optional<Vec3> streamMove;  // its LocalMoveTo over pourTime, issued as it starts playing
  SoundClipRef loop;               // PlayLoop while pouring
  SoundClipRef effect;             // PlayEffect once as it starts (a piece dropping out)
  bool stopStream = true;          // the stream stops as the item tips back (else it plays out)
  bool stopLoop = true;            // StopLoop as the pour ends (a pour without a loop may say false)

  // The contents: the child that empties as the item pours.
  const char* contents = "itemLayer";
  std::optional<float> contentsScale = 0.f;  // its ScaleTo over pourTime (none: keeps its size)
  std::optional<Vec3> contentsMove;          // its LocalMoveTo over pourTime
  float pourTime = 2;

  // The target's layer tween (ScaleTo, ColorTo ...): its completion ends the pour.
  // Without one, the pour lasts pourTime.
  std::function<TweenHandle()> fillTarget;
  std::function<void()> whilePouring;  // extras started with the stream
  std::function<void()> filled;        // once the target is full, before tipping back

  // Tipping back to upright once the target is full.
  bool tipBack = true;
  Vec3 upright;
  // Or: the tip back set off with the pour, pourTime later, whatever the target does;
  // the loop then plays on until the item is upright, and the stream plays out.
  bool tipBackOnTime = false;

  // The burst once it is upright (the hit sound plays with it unless burstSound is false).
  Ref<ParticleEffect> burst;
  enum class BurstAt { Origin, Point, Item };
  BurstAt burstAt = BurstAt::Origin;
  Vec3 burstPoint;
  bool burstSound = true;
  bool burstAsItGoesBack = false;  // JumpBack / MoveBack: the burst as it sets off, not once back

  // The way out.
  enum class Exit {
    LeaveDown,    // MoveYTo exitY over exitTime: off the screen
    JumpBack,     // JumpTo the position it was picked up at (back), power exitJumpPower
    MoveBack,     // MoveTo back over exitTime
    LocalReturn,  // LocalMoveTo localReturn over exitTime
    LocalReturnThenDone,  // the same, with the burst and done once it is back (a spoon back in its box)
    Stay,         // stays where it poured
  };
  Exit exit = Exit::LeaveDown;
  float exitY = -4.96f;
  float exitTime = 1;
  float exitJumpPower = 0.5f;
  Vec3 back;         // for JumpBack / MoveBack: usually the level's previousPosition
  Vec3 localReturn;  // for LocalReturn
  const char* layerAtExit = nullptr;  // sorting layer of the item's sprites as it leaves
  // With a way out that is done once back (JumpBack, MoveBack, LocalReturnThenDone):
  // what goes on from there (the box the spoon went back into leaving with it), started
  // after the burst; done waits for the end of this tween.
  std::function<TweenHandle()> leaving;

  // After the item has started leaving (LeaveDown, LocalReturn, Stay), or once it is
  // back (JumpBack, MoveBack, LocalReturnThenDone): the burst, then done. The level clears stop and moves on there.
  std::function<void()> done;
};

}  // namespace ss
