// Sound output through SDL2_mixer (loaded when sound is opened).
#include "platform/host_sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/core/log.h"

namespace ss::host {

static constexpr int kStartChannels = 48;

std::unique_ptr<AudioBackend> MixerAudio::Open(std::string* whyNot) {
  std::string why;
  const MixerLibrary* mix = MixerLibrary::Load(&why);
  if (!mix) {
    *whyNot = "Audio: no sound library (" + why + "); playing silently";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *whyNot = std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently";
    return nullptr;
  }
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    *whyNot = std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  mix->QuerySpec(&freq, &format, &channels);
  return std::unique_ptr<AudioBackend>(new MixerAudio(*mix, freq, format, channels));
}

std::unique_ptr<AudioBackend> MixerAudio::OpenOrSilent() {
  std::string whyNot;
  if (auto device = Open(&whyNot)) return device;
  Log(whyNot);
  return std::make_unique<SilentAudio>();
}

namespace {

// Plays silently until the device opened on another thread is there; from then
// on every voice goes to it, and the loops already going (music, a sizzle) start
// on it. Voices keep their own numbers across the change. The opening starts at the
// second Tick, once the first frame is out: loading the library holds the dynamic
// loader's lock for milliseconds, and the game's thread waited on it while starting
// the picture workers.
class OpeningAudio : public AudioBackend {
 public:
  ~OpeningAudio() override {
    if (thread_) SDL_WaitThread(thread_, nullptr);  // the device closes with the rest
  }

  int Play(const SoundClipRef& clip, bool loop, float volume) override {
    Poll();
    int inner = Active().Play(clip, loop, volume);
    if (inner == 0) return 0;
    int id = next_++;
    voices_[id] = {inner, clip, loop, volume, device_ != nullptr};
    return id;
  }
  void Stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Backend(it->second).Stop(it->second.inner);
    voices_.erase(it);
  }
  bool IsPlaying(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return it->second.onDevice ? device_->IsPlaying(it->second.inner) : silent_.IsPlaying(it->second.inner);
  }
  void SetVolume(int voice, float volume) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    Backend(it->second).SetVolume(it->second.inner, volume);
  }
  // Held and switched here and on the device alike, and given to the device as it
  // comes: a game paused or muted before the sound was there starts it so.
  void SetPaused(bool paused) override {
    paused_ = paused;
    silent_.SetPaused(paused);
    if (device_) device_->SetPaused(paused);
  }
  void SetMuted(bool muted) override {
    muted_ = muted;
    if (device_) device_->SetMuted(muted);
  }
  void Tick(float realDt) override {
    if (++ticks_ == 2) StartOpening();
    Poll();
    if (device_) device_->Tick(realDt);
    silent_.Tick(realDt);
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (!Backend(it->second).IsPlaying(it->second.inner)) it = voices_.erase(it);
      else ++it;
    }
  }

 private:
  struct Voice {
    int inner;
    SoundClipRef clip;
    bool loop;
    float volume;
    bool onDevice;
  };
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread (its error
  // text) only for the threads it made itself.
  void StartOpening() {
    thread_ = SDL_CreateThread(&OpeningAudio::Open, "sugarspoon-audio", this);
    if (!thread_) Open(this);  // no thread to be had: open it here
  }
  AudioBackend& Active() { return device_ ? *device_ : static_cast<AudioBackend&>(silent_); }
  AudioBackend& Backend(const Voice& v) { return v.onDevice ? *device_ : static_cast<AudioBackend&>(silent_); }
  static int Open(void* self) {
    auto* me = static_cast<OpeningAudio*>(self);
    me->opened_ = MixerAudio::Open(&me->whyNot_);
    me->done_.store(true, std::memory_order_release);
    return 0;
  }
  void Poll() {
    if (device_ || !done_.load(std::memory_order_acquire)) return;
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
    device_ = std::move(opened_);
    if (!device_) {
      Log(whyNot_);  // here, on the game's thread, like every other line
      device_ = std::make_unique<SilentAudio>();
    }
    device_->SetMuted(muted_);
    device_->SetPaused(paused_);
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      bool live = silent_.IsPlaying(v.inner);
      silent_.Stop(v.inner);
      if (live && v.loop) {
        v.inner = device_->Play(v.clip, true, v.volume);
        v.onDevice = true;
        if (v.inner != 0) {
          ++it;
          continue;
        }
      }
      it = voices_.erase(it);  // a short effect of the first moments stays unheard
    }
  }

  // Written by the opening thread before done_ is set, read after.
  std::string whyNot_;
  std::unique_ptr<AudioBackend> opened_;
  std::atomic<bool> done_{false};
  SDL_Thread* thread_ = nullptr;
  std::unique_ptr<AudioBackend> device_;
  SilentAudio silent_;
  std::map<int, Voice> voices_;
  int next_ = 1;
  long ticks_ = 0;
  bool paused_ = false;
  bool muted_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MixerAudio::OpenInBackground() { return std::make_unique<OpeningAudio>(); }

MixerAudio::MixerAudio(const MixerLibrary& mix, int frequency, Uint16 format, int channels)
    : mix_(mix), frequency_(frequency), format_(format), channels_(channels) {
  owner_.assign(static_cast<size_t>(mix_.AllocateChannels(kStartChannels)), 0);
}

MixerAudio::~MixerAudio() {
  mix_.HaltChannel(-1);
  for (auto& [k, c] : chunks_)
    if (c) mix_.FreeChunk(c->chunk);
  for (auto& c : retired_) mix_.FreeChunk(c->chunk);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::InUse(const Mix_Chunk* chunk) const {
  for (int ch = 0; ch < channelCount(); ++ch)
    if (mix_.Playing(ch) && mix_.GetChunk(ch) == chunk) return true;
  return false;
}

void MixerAudio::FreeRetired() {
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (!InUse((*it)->chunk)) {
      mix_.FreeChunk((*it)->chunk);
      it = retired_.erase(it);
    } else {
      ++it;
    }
  }
}

Mix_Chunk* MixerAudio::ChunkFor(const SoundClipRef& clip) {
  auto& slot = chunks_[clip.get()];
  if (slot && slot->clip.lock() == clip && slot->version == clip->version) return slot->chunk;
  if (slot) retired_.push_back(std::move(slot));  // another clip at a reused address, or new samples
  if (clip->channels <= 0 || clip->frequency <= 0 || clip->data.empty()) {
    chunks_.erase(clip.get());
    return nullptr;
  }
  auto conv = std::make_unique<Converted>();
  conv->clip = clip;
  conv->version = clip->version;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels), clip->frequency, format_,
                        static_cast<Uint8>(channels_), frequency_) < 0) {
    LogError("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
    chunks_.erase(clip.get());
    return nullptr;
  }
  std::vector<float> samples(clip->data.size());
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::clamp(clip->data[i], -1.f, 1.f);
  cvt.len = static_cast<int>(samples.size() * sizeof(float));
  conv->pcm.resize(static_cast<size_t>(cvt.len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(conv->pcm.data(), samples.data(), static_cast<size_t>(cvt.len));
  cvt.buf = conv->pcm.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    LogError("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
    chunks_.erase(clip.get());
    return nullptr;
  }
  conv->pcm.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  conv->chunk = mix_.QuickLoad_RAW(conv->pcm.data(), static_cast<Uint32>(conv->pcm.size()));
  if (!conv->chunk) {
    chunks_.erase(clip.get());
    return nullptr;
  }
  slot = std::move(conv);
  return slot->chunk;
}

int MixerAudio::Play(const SoundClipRef& clip, bool loop, float volume) {
  if (!clip) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  int ch = mix_.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  if (ch < 0) {  // every channel busy: make room rather than cut a sound
    owner_.resize(static_cast<size_t>(mix_.AllocateChannels(channelCount() * 2)), 0);
    ch = mix_.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  }
  if (ch < 0 || ch >= channelCount()) return 0;
  mix_.Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (paused_) mix_.Pause(ch);  // started while the game stands still: held with the rest
  if (owner_[ch]) voices_.erase(owner_[ch]);
  int voice = nextVoice_++;
  owner_[ch] = voice;
  voices_[voice] = ch;
  return voice;
}

void MixerAudio::Stop(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (owner_[it->second] == voice) {
    mix_.HaltChannel(it->second);
    owner_[it->second] = 0;
  }
  voices_.erase(it);
}

bool MixerAudio::IsPlaying(int voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && owner_[it->second] == voice && mix_.Playing(it->second);
}

void MixerAudio::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end() && owner_[it->second] == voice)
    mix_.Volume(it->second, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void MixerAudio::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) mix_.Pause(-1);
  else mix_.Resume(-1);
}

void MixerAudio::Tick(float) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!mix_.Playing(it->second)) {
      if (owner_[it->second] == it->first) owner_[it->second] = 0;
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  // Clips that are gone (a cut clip replaced by a new one) give up their samples.
  if (++ticks_ % 60 == 0)
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (!it->second || it->second->clip.expired()) {
        if (it->second) retired_.push_back(std::move(it->second));
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  FreeRetired();
}

}  // namespace ss::host
