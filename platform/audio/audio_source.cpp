// Audio sources and the silent backend.
#include "platform/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/scene/scene_object.h"

namespace ss {

// Plays sounds for scene objects and, where nothing is audible, keeps voices alive by elapsed time
// alone. A source owns at most one voice id, with 0 meaning none; it stores the id the engine's
// backend returns and hands it back for later stop, volume and status calls. One-shot voices drop
// their id, so the source cannot stop or re-level them. In the silent backend, a non-looping voice
// ends when Tick has used up its clip length.
int SilentAudio::Play(const SoundClipRef& clip, bool loop, float) {
  if (!clip) return 0;
  int id = next_++;
  voices_[id] = {clip->length(), loop};
  return id;
}

void SilentAudio::Tick(float realDt) {
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.loop) it->second.remaining -= realDt;
    // A 0.5 s clip ticked by 0.2 s goes on the third tick. The iterator comes from erase because
    // the old one is invalid by then.
    if (!it->second.loop && it->second.remaining <= 0) it = voices_.erase(it);
    else ++it;
  }
}

static void TraceSound(const char* kind, const SoundClipRef& clip) {
  engine().trace.Emit("sound", {{"kind", kind}, {"clip", clip ? clip->name : ""}});
}

void AudioSource::Play() {
  if (voice_) engine().audio().Stop(voice_);
  voice_ = 0;
  if (!clip) return;
  voice_ = engine().audio().Play(clip, loop, EffectiveVolume());
  // Kept apart from loop and clip, which may change while the voice sounds; Stop traces from these
  // copies.
  voiceLoops_ = loop;
  voiceClip_ = clip;
  TraceSound(loop ? "loop" : "effect", clip);
}

void AudioSource::Stop() {
  // Only a loop that is really sounding is stopped in the trace, named by the clip it plays.
  const bool loopStops = voiceLoops_ && isPlaying();
  if (voice_) engine().audio().Stop(voice_);
  voice_ = 0;
  if (loopStops) TraceSound("stop_loop", voiceClip_);
  voiceClip_ = nullptr;
}

void AudioSource::PlayOneShot(const SoundClipRef& c) {
  if (!c) return;
  engine().audio().Play(c, false, EffectiveVolume());
  TraceSound("effect", c);
}

float AudioSource::EffectiveVolume() const { return volume * engine().SoundChoiceVolume(music); }

void AudioSource::RefreshVolume() {
  if (voice_) engine().audio().SetVolume(voice_, EffectiveVolume());
}

bool AudioSource::isPlaying() const { return voice_ && engine().audio().IsPlaying(voice_); }

void AudioSource::OnEnable() {
  // awoke_ is never reset here, so enabling the source again does not restart the clip.
  if (playOnAwake && !awoke_) {
    awoke_ = true;
    Play();
  }
}

void AudioSource::OnDisable() {
  if (voice_) engine().audio().Stop(voice_);
  voice_ = 0;
}

AudioSource::~AudioSource() {
  // Sources of a replaced scene fall silent with it.
  if (voice_) engine().audio().Stop(voice_);
}

void AudioSource::Dump(nlohmann::json& out) const {
  out["audio"] = {{"clip", clip ? clip->name : ""}, {"loop", loop}, {"playing", isPlaying()}};
}

}  // namespace ss
