// MixerAudio: the AudioBackend that plays through SDL2_mixer. Every voice gets
// its own mixer channel (the pool grows when full, so overlapping effects are
// never cut). Clips are converted to the device format on first use and again
// when their samples were written.
#pragma once


#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/host_sdl/mixer_library.h"

namespace ss::host {

class MixerAudio : public AudioBackend {
 public:
  // Opens the sound device; without one, a SilentAudio and one log line.
  static std::unique_ptr<AudioBackend> OpenOrSilent();
  // The same, opened on a thread of its own once the first frame is out (its second
  // Tick): silent until the device is open, then the loops already going carry on
  // through it (call after the video has started).
  static std::unique_ptr<AudioBackend> OpenInBackground();
  // Loads SDL2_mixer (MixerLibrary) and opens the sound device, or null with the
  // reason in *whyNot (nothing logged): no library, or no device.
  static std::unique_ptr<AudioBackend> Open(std::string* whyNot);
  ~MixerAudio() override;

  int Play(const SoundClipRef& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVolume(int voice, float volume) override;
  void Tick(float realDt) override;
  void SetPaused(bool paused) override;
  void SetMuted(bool muted) override { mix_.MasterVolume(muted ? 0 : MIX_MAX_VOLUME); }
  int channelCount() const { return static_cast<int>(owner_.size()); }

 private:
  MixerAudio(const MixerLibrary& mix, int frequency, Uint16 format, int channels);
  struct Converted {
    std::weak_ptr<SoundClip> clip;
    uint64_t version = 0;
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const SoundClipRef& clip);
  bool InUse(const Mix_Chunk* chunk) const;
  void FreeRetired();

  const MixerLibrary& mix_;
  int frequency_;
  Uint16 format_;
  int channels_;
  std::map<const SoundClip*, std::unique_ptr<Converted>> chunks_;
  std::vector<std::unique_ptr<Converted>> retired_;  // replaced while still playing
  std::vector<int> owner_;                           // voice per mixer channel, 0 = none
  std::map<int, int> voices_;                        // voice -> channel
  int nextVoice_ = 1;
  long ticks_ = 0;
  bool paused_ = false;
};

}  // namespace ss::host
