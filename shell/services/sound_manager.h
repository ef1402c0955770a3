// SoundManager: the one service through which scenes play effects and the one
// loop of a step. Effects overlap on effectSource; a new loop replaces the old one
// on loopSource. The newest manager publishes itself in `instance`.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class SoundManager : public Behaviour {
  SS_SCRIPT(SoundManager)
 public:
  static inline Ref<SoundManager> instance;

  Ref<AudioSource> effectSource;
  Ref<AudioSource> loopSource;
  SoundClipRef buttonClick;
  SoundClipRef hitPSEffect;
  std::vector<SoundClipRef> arrayOfCheerUps;

  void Awake() override { instance = this; }
  void PlayEffect(const SoundClipRef& clip);
  void PlayLoop(const SoundClipRef& clip);
  void StopLoop();
  bool isLoopPlaying() const { return loopSource && loopSource->isPlaying(); }

  void Fields(FieldVisitor& v) override {
    v.Public("effectSource", effectSource);
    v.Public("loopSource", loopSource);
    v.Public("buttonClick", buttonClick);
    v.Public("hitPSEffect", hitPSEffect);
    v.Public("arrayOfCheerUps", arrayOfCheerUps);
  }
};

}  // namespace ss
