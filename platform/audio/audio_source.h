// AudioSource: a component that plays clips. PlayOneShot adds an overlapping voice;
// Play puts the source's own clip on its single voice (looping when `loop`).
#pragma once

#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/scene/component.h"

namespace ss {

class AudioSource : public Component {
  SS_COMPONENT(AudioSource)
 public:
  SoundClipRef clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;
  // Music (the menu's tune) or a sound (effects, loops): each is switched off
  // and on apart in the settings (Engine::SoundChoiceVolume).
  bool music = false;

  void Play();
  void Stop();
  void PlayOneShot(const SoundClipRef& c);
  bool isPlaying() const;
  // The volume it plays at: its own, or silence while its kind is switched off.
  float EffectiveVolume() const;
  // Its voice takes the effective volume again (the settings changed).
  void RefreshVolume();
  void OnEnable() override;
  void OnDisable() override;
  void Dump(nlohmann::json& out) const override;
  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : Component(o), clip(o.clip), loop(o.loop), volume(o.volume), playOnAwake(o.playOnAwake), music(o.music) {}
  ~AudioSource() override;

 private:
  int voice_ = 0;
  bool voiceLoops_ = false;  // what voice_ was started with
  SoundClipRef voiceClip_;
  bool awoke_ = false;
};

}  // namespace ss
