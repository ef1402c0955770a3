// Fuzz target: the WAV reader. Whatever the bytes, it gives a clip or a reason; a
// clip it gives holds whole frames of samples within [-1, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/sound_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  std::string why;
  ss::SoundClipRef clip = ss::ParseWav(bytes, "fuzz.wav", &why);
  if (!clip) {
    if (why.empty()) {
      std::fprintf(stderr, "a WAV file was refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  if (clip->channels < 1 || clip->data.size() % static_cast<size_t>(clip->channels) != 0) {
    std::fprintf(stderr, "a clip of %d channels holds %zu samples\n", clip->channels, clip->data.size());
    std::abort();
  }
  for (float s : clip->data)
    if (!(s >= -1.f && s <= 1.f)) {
      std::fprintf(stderr, "a sample out of range: %f\n", s);
      std::abort();
    }
  return 0;
}
