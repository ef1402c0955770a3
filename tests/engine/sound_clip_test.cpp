// WAV files read from disk: every sample as written, whatever chunks come first.
#include "platform/audio/sound_clip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace ss {
namespace {

// Lowest byte first whatever the machine's own order, as WAV requires: 22050 is 0x5622 and becomes
// 22 56 00 00.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// A PCM WAV with an odd-sized chunk before "fmt " (padded, as the format says).
std::string Wav(int channels, int bits, const std::string& samples) {
  // The body starts at "WAVE" because the RIFF size written at the end counts everything after the
  // size field itself.
  std::string body = "WAVE";
  body += "LIST";
  // The size says 3 but four bytes follow, since padding is not counted. A reader that skips only
  // 3 would look for "fmt " one byte too early.
  Put32(body, 3);
  body += std::string("abc") + '\0';
  body += "fmt ";
  Put32(body, 16);
  Put16(body, 1);
  Put16(body, static_cast<uint16_t>(channels));
  Put32(body, 22050);
  // Bytes per second, then bytes per frame: 16-bit stereo gives 88200 and 4.
  Put32(body, 22050u * channels * bits / 8);
  Put16(body, static_cast<uint16_t>(channels * bits / 8));
  Put16(body, static_cast<uint16_t>(bits));
  body += "data";
  Put32(body, static_cast<uint32_t>(samples.size()));
  body += samples;
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// The process id in the file name keeps test runs going on at the same time apart.
TEST(LoadWavTest, EverySampleIsReadAsWritten) {
  const auto path = std::filesystem::temp_directory_path() / ("sugarspoon_wav_" + std::to_string(::getpid()));
  std::string stereo;
  const std::vector<int16_t> values = {0, 16384, -16384, 32767, -32768, 1};
  for (int16_t v : values) Put16(stereo, static_cast<uint16_t>(v));
  // The temporary stream closes at the end of the statement, so the file is complete before
  // LoadWav opens it.
  std::ofstream(path, std::ios::binary) << Wav(2, 16, stereo);
  std::string error;
  SoundClipRef clip = LoadWav(path.string(), &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->frequency, 22050);
  ASSERT_EQ(clip->data.size(), values.size());
  // Dividing by 32768 maps 16384 to 0.5 and -32768 to exactly -1, while 32767 stays just below 1.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(clip->data[i], values[i] / 32768.f) << i;

  // 8-bit samples are unsigned around 128, so 0x80 is silence and 0x00 is -1. The explicit length
  // 3 keeps the zero byte in the string.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << Wav(1, 8, std::string("\x80\xff\x00", 3));
  clip = LoadWav(path.string(), &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->data, (std::vector<float>{0.f, 127 / 128.f, -1.f}));

  std::ofstream(path, std::ios::binary | std::ios::trunc);  // empty
  EXPECT_EQ(LoadWav(path.string(), &error), nullptr);
  EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(LoadWav(path.string(), &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// A WAV without a whole frame of samples is refused: as a loop it ended and started
// again every frame, a hundred sound records a second.
TEST(LoadWavTest, NoSamplesIsRefused) {
  const auto path = std::filesystem::temp_directory_path() / ("sugarspoon_wav_empty_" + std::to_string(::getpid()));
  // No bytes at all, half of a 16-bit sample, and one channel of a two-channel frame: the last two
  // have data, yet not one whole frame.
  for (auto [channels, bits, samples] : {std::tuple{1, 16, std::string()}, std::tuple{1, 16, std::string("\x01", 1)},
                                         std::tuple{2, 8, std::string("\x80", 1)}}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Wav(channels, bits, samples);
    std::string error;
    EXPECT_EQ(LoadWav(path.string(), &error), nullptr) << channels << " " << bits << " " << samples.size();
    EXPECT_EQ(error, path.string() + ": no samples (an empty sound)");
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ss
