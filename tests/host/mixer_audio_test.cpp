// The SDL_mixer backend, on SDL's dummy sound driver: voices overlap without
// being cut, stop, and clips are converted again after their samples change.
#include "platform/host_sdl/mixer_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace ss::host {
namespace {

SoundClipRef Tone(float seconds) {
  auto clip = SoundClip::Create("tone", static_cast<int>(22050 * seconds), 1, 22050);
  for (size_t i = 0; i < clip->data.size(); ++i) clip->data[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
  return clip;
}

class MixerAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = MixerAudio::OpenOrSilent();
    mixer = dynamic_cast<MixerAudio*>(audio.get());
    if (!mixer) GTEST_SKIP() << "SDL has no dummy sound driver here";
  }
  void TearDown() override {
    audio.reset();
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
  }
  std::unique_ptr<AudioBackend> audio;
  MixerAudio* mixer = nullptr;
};

TEST_F(MixerAudioTest, OverlappingEffectsAreNeverCut) {
  auto clip = Tone(5);
  std::vector<int> voices;
  for (int i = 0; i < 100; ++i) voices.push_back(audio->Play(clip, false, 0.5f));
  for (int v : voices) {
    ASSERT_GT(v, 0);
    EXPECT_TRUE(audio->IsPlaying(v));
  }
  EXPECT_GE(mixer->channelCount(), 100);
  audio->Stop(voices[3]);
  EXPECT_FALSE(audio->IsPlaying(voices[3]));
  EXPECT_TRUE(audio->IsPlaying(voices[4]));
}

TEST_F(MixerAudioTest, ShortEffectEndsAndLoopKeepsGoing) {
  auto blip = Tone(0.05f), hum = Tone(0.05f);
  int once = audio->Play(blip, false, 1), loop = audio->Play(hum, true, 1);
  SDL_Delay(400);
  audio->Tick(0.4f);
  EXPECT_FALSE(audio->IsPlaying(once));
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  EXPECT_FALSE(audio->IsPlaying(12345));  // never was
}

TEST_F(MixerAudioTest, WrittenSamplesPlayAgain) {
  auto clip = Tone(2);
  int first = audio->Play(clip, false, 1);
  std::vector<float> silence(100, 0.f);
  ASSERT_TRUE(clip->SetData(silence, 0));
  int second = audio->Play(clip, false, 1);  // converted again; the first keeps playing
  EXPECT_TRUE(audio->IsPlaying(first));
  EXPECT_TRUE(audio->IsPlaying(second));
  EXPECT_EQ(audio->Play(nullptr, false, 1), 0);
  EXPECT_EQ(audio->Play(SoundClip::Create("empty", 0, 1, 22050), false, 1), 0);
}

TEST(MixerAudioFallback, NoDeviceMeansSilenceAndOneLogLine) {
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  size_t before = Logs().lines().size();
  auto audio = MixerAudio::OpenOrSilent();
  SDL_setenv("SDL_AUDIODRIVER", "", 1);
  EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);
  ASSERT_EQ(Logs().lines().size(), before + 1);
  EXPECT_NE(Logs().lines().back().text.find("playing silently"), std::string::npos);
  // Silent voices still keep time.
  int v = audio->Play(Tone(0.1f), false, 1);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Tick(0.2f);
  EXPECT_FALSE(audio->IsPlaying(v));
}

// Opened on its own thread: a loop started in the first moments keeps going on
// the device once it is there, and a missing device is still one log line, given
// on the game's thread when it is known.
TEST(MixerAudioInBackground, LoopsCarryOverAndAMissingDeviceIsOneLine) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    size_t before = Logs().lines().size();
    auto audio = MixerAudio::OpenInBackground();
    int loop = audio->Play(Tone(0.2f), true, 1);
    int effect = audio->Play(Tone(0.05f), false, 1);
    ASSERT_GT(loop, 0);
    ASSERT_GT(effect, 0);
    EXPECT_NE(loop, effect);
    for (int i = 0; i < 100; ++i) {  // a second and a half of frames
      audio->Tick(1.f / 60);
      SDL_Delay(15);
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    EXPECT_TRUE(audio->IsPlaying(loop));
    EXPECT_FALSE(audio->IsPlaying(effect));
    audio->SetVolume(loop, 0.5f);
    audio->Stop(loop);
    EXPECT_FALSE(audio->IsPlaying(loop));
    int later = audio->Play(Tone(0.2f), true, 1);
    EXPECT_TRUE(audio->IsPlaying(later));
    size_t lines = Logs().lines().size() - before;
    if (std::string(driver) == "dummy") {
      EXPECT_EQ(lines, 0u);
    } else {
      ASSERT_EQ(lines, 1u);
      EXPECT_NE(Logs().lines().back().text.find("playing silently"), std::string::npos);
    }
    audio.reset();
  }
}

// SDL2_mixer is loaded when sound opens: a library that is missing, is not a
// library, or is another library (no Mix_ functions in it) is silent play and one
// line, like a missing device, whether opened here or on the opening thread.
TEST(MixerAudioLibrary, AMissingOrWrongLibraryMeansSilenceAndOneLogLine) {
  const std::string notALibrary = testing::TempDir() + "sugarspoon_not_a_library.so";
  std::ofstream(notALibrary) << "not a shared library";
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const std::string& file : {std::string("/no/such/folder/libSDL2_mixer-2.0.so.0"), notALibrary,
                                  std::string("libSDL2-2.0.so.0")}) {
    SCOPED_TRACE(file);
    SDL_setenv("SUGARSPOON_MIXER_LIBRARY", file.c_str(), 1);
    std::string why;
    EXPECT_EQ(MixerLibrary::Load(&why), nullptr);
    EXPECT_FALSE(why.empty());
    size_t before = Logs().lines().size();
    auto audio = MixerAudio::OpenOrSilent();
    EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);
    ASSERT_EQ(Logs().lines().size(), before + 1);
    EXPECT_NE(Logs().lines().back().text.find("Audio: no sound library ("), std::string::npos);
    EXPECT_NE(Logs().lines().back().text.find("playing silently"), std::string::npos);

    before = Logs().lines().size();
    auto opening = MixerAudio::OpenInBackground();
    int loop = opening->Play(Tone(0.2f), true, 1);
    SDL_Delay(100);
    opening->Tick(1.f / 60);  // the first frame: nothing is opened before it is out
    EXPECT_EQ(Logs().lines().size(), before);
    for (int i = 0; i < 30; ++i) {
      opening->Tick(1.f / 60);
      SDL_Delay(10);
    }
    EXPECT_TRUE(opening->IsPlaying(loop));  // the music keeps time, unheard
    ASSERT_EQ(Logs().lines().size(), before + 1);
    EXPECT_NE(Logs().lines().back().text.find("no sound library"), std::string::npos);
  }
  // Named again (or unset: the system's), the real library plays.
  SDL_setenv("SUGARSPOON_MIXER_LIBRARY", "", 1);
  EXPECT_EQ(MixerLibrary::FileName(), "libSDL2_mixer-2.0.so.0");
  std::string why;
  const MixerLibrary* mix = MixerLibrary::Load(&why);
  ASSERT_NE(mix, nullptr) << why;
  EXPECT_EQ(MixerLibrary::Load(&why), mix);  // loaded once
  SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

// Through the real mixer, as the game opens it (on its own thread), recorded by
// SDL's disk driver: while the game is muted (--mute, the M key, a remembered
// sound-off) or paused (minimised, out of focus, a full-screen ad) the output is
// silence, and the music is heard again after. Quiet from the start means quiet
// before the device has opened, as a game muted by its preferences is.
struct QuietCase {
  const char* name;
  bool mute;            // muted, else paused
  bool fromTheStart;    // quiet before the device opens
};

class MixerAudioRecorded : public ::testing::TestWithParam<QuietCase> {};

TEST_P(MixerAudioRecorded, SilentWhileQuietAndHeardAgainAfter) {
  const QuietCase& c = GetParam();
  const std::string file = testing::TempDir() + "sugarspoon_disk_" + c.name + ".raw";
  std::remove(file.c_str());
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto audio = MixerAudio::OpenInBackground();
  auto quiet = [&](bool on) { c.mute ? audio->SetMuted(on) : audio->SetPaused(on); };
  auto recorded = [&] {
    std::error_code ec;
    return static_cast<size_t>(std::filesystem::file_size(file, ec));
  };
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      audio->Tick(1.f / 60);
      SDL_Delay(16);
    }
  };
  if (c.fromTheStart) quiet(true);
  auto music = SoundClip::Create("music", 22050, 1, 22050);
  for (size_t i = 0; i < music->data.size(); ++i) music->data[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
  const int loop = audio->Play(music, true, 1);
  ASSERT_GT(loop, 0);
  ASSERT_TRUE(
      [&] {
        for (int i = 0; i < 300 && recorded() == 0; ++i) run(1);
        return recorded() > 0;
      }())
      << "SDL's disk driver recorded nothing";
  size_t loudFrom = 0;
  if (!c.fromTheStart) {
    run(30);
    loudFrom = recorded();
    quiet(true);
  }
  const size_t quietFrom = recorded();
  run(40);
  const size_t quietTo = recorded();
  quiet(false);
  run(40);
  const size_t againTo = recorded();
  EXPECT_TRUE(audio->IsPlaying(loop)) << "the loop is held, not stopped";
  audio.reset();
  SDL_setenv("SDL_AUDIODRIVER", "", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", "", 1);

  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The loudest sample of the middle half of a stretch: the mixer works a buffer or
  // two ahead, so the edges of a stretch belong to either side.
  auto peak = [&](size_t from, size_t to) {
    from = (from + (to - from) / 4) & ~size_t(3);
    to = (to - (to - from) / 3) & ~size_t(3);
    EXPECT_GT(to, from + 4096) << "too little was recorded";
    int most = 0;
    for (size_t i = from; i + 1 < to && i + 1 < bytes.size(); i += 2) {
      int16_t v;
      std::memcpy(&v, bytes.data() + i, 2);
      most = std::max(most, std::abs(static_cast<int>(v)));
    }
    return most;
  };
  if (!c.fromTheStart) {
    EXPECT_GT(peak(loudFrom / 4, loudFrom), 4000) << "heard before";
  }
  EXPECT_EQ(peak(quietFrom, quietTo), 0) << "silent while quiet";
  EXPECT_GT(peak(quietTo, againTo), 4000) << "heard again after";
  std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Quiet, MixerAudioRecorded,
                         ::testing::Values(QuietCase{"MutedFromTheStart", true, true},
                                           QuietCase{"MutedWhilePlaying", true, false},
                                           QuietCase{"PausedFromTheStart", false, true},
                                           QuietCase{"PausedWhilePlaying", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::host
