// AudioBackend: where sound actually goes. The SDL_mixer backend plays it; the
// silent backend keeps time so that "is playing" answers correctly without a device.
#pragma once

#include <map>

#include "platform/audio/sound_clip.h"

namespace ss {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice; returns its id (> 0), or 0 when nothing could be played.
  virtual int Play(const SoundClipRef& clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) { (void)voice; (void)volume; }
  // Advanced once per frame with the frame's real time.
  virtual void Tick(float realDt) { (void)realDt; }
  // Every voice holds where it is (the game is paused), then goes on.
  virtual void SetPaused(bool paused) { (void)paused; }
  // Every voice plays silently, or is heard again.
  virtual void SetMuted(bool muted) { (void)muted; }
};

class SilentAudio : public AudioBackend {
 public:
  int Play(const SoundClipRef& clip, bool loop, float volume) override;
  void Stop(int voice) override { voices_.erase(voice); }
  bool IsPlaying(int voice) const override { return voices_.count(voice) > 0; }
  void Tick(float realDt) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  size_t liveVoices() const { return voices_.size(); }

 private:
  struct Voice { float remaining; bool loop; };
  std::map<int, Voice> voices_;
  int next_ = 1;
  bool paused_ = false;
};

}  // namespace ss
