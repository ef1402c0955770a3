// Clip sample access and the WAV reader.
#include "platform/audio/sound_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace ss {

// Builds clips, copies ranges of samples in and out of them, and decodes WAV bytes into floats.
// LoadWav only fetches the file and passes the bytes to ParseWav, which walks the chunks, checks
// the format and then converts the samples. A failed load returns null with the reason in the
// error string, so callers must pass a valid one.
std::shared_ptr<SoundClip> SoundClip::Create(std::string name, int frames, int channels, int frequency) {
  auto c = std::make_shared<SoundClip>();
  c->name = std::move(name);
  c->channels = std::max(1, channels);
  c->frequency = std::max(1, frequency);
  c->data.assign(static_cast<size_t>(std::max(0, frames)) * c->channels, 0.f);
  return c;
}

bool SoundClip::GetData(std::vector<float>& out, int offset) const {
  // The offset counts frames but the vector size counts values: in stereo, offset 3 starts at
  // value 6. A negative offset is clamped only to keep this product sane, and the next line
  // refuses it.
  size_t start = static_cast<size_t>(std::max(0, offset)) * channels;
  if (offset < 0 || start + out.size() > data.size()) return false;
  std::copy(data.begin() + start, data.begin() + start + out.size(), out.begin());
  return true;
}

bool SoundClip::SetData(const std::vector<float>& in, int offset) {
  size_t start = static_cast<size_t>(std::max(0, offset)) * channels;
  if (offset < 0 || start + in.size() > data.size()) return false;
  std::copy(in.begin(), in.end(), data.begin() + start);
  ++version;
  return true;
}

// Low byte first whatever the host's order. The top byte is widened before the shift because 0x80
// or more would not fit a signed int.
static uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
static uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

SoundClipRef LoadWav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return nullptr;
  }
  // Read whole at once (a loop of a few hundred kilobytes is on the scene's first frame's path).
  std::vector<unsigned char> b;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // A failed tellg gives -1; the buffer then stays empty and ParseWav rejects it.
  if (size > 0) {
    b.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(b.data()), size);
    b.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  }
  return ParseWav(b, path, error);
}

SoundClipRef ParseWav(const std::vector<unsigned char>& b, const std::string& path, std::string* error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
    *error = path + ": not a WAV file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  size_t pos = 12;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;
  while (pos + 8 <= b.size()) {
    uint32_t len = U32(&b[pos + 4]);
    const unsigned char* body = b.data() + pos + 8;  // may be the end when the chunk is empty
    size_t avail = b.size() - pos - 8;
    // The bit depth ends at byte 16 of the body, so both the declared length and the bytes present
    // must reach that far.
    if (!std::memcmp(&b[pos], "fmt ", 4) && len >= 16 && avail >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
    } else if (!std::memcmp(&b[pos], "data", 4)) {
      if (len > avail) {  // cut short: say so rather than play part of it without a word
        *error = path + ": truncated (the samples need " + std::to_string(len) + " bytes, " +
                 std::to_string(avail) + " are there)";
        return nullptr;
      }
      pcm = body;
      pcmBytes = len;
    }
    // Chunks are padded to an even size: a length of 5 advances 8 + 5 + 1 = 14 bytes.
    pos += 8 + static_cast<size_t>(len) + (len & 1);
  }
  // Tested after the walk, so the order of the format and data chunks does not matter.
  if (format != 1 || (bits != 16 && bits != 8) || channels < 1 || channels > 8 || rate < 1000 || !pcm) {
    *error = path + ": only 8- or 16-bit PCM WAV is supported";
    return nullptr;
  }
  auto clip = std::make_shared<SoundClip>();
  clip->channels = channels;
  clip->frequency = rate;
  size_t bytesPerSample = static_cast<size_t>(bits / 8);
  size_t n = pcmBytes / bytesPerSample;
  // Drops an incomplete last frame: 7 stereo samples become 6.
  n -= n % static_cast<size_t>(channels);
  if (n == 0) {  // as a loop it would end and start again every frame
    *error = path + ": no samples (an empty sound)";
    return nullptr;
  }
  clip->data.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // 16-bit samples are signed, so -32768 becomes -1. 8-bit ones are unsigned around 128, so 0
    // becomes -1 and 128 becomes silence.
    if (bits == 16) clip->data[i] = static_cast<int16_t>(U16(pcm + 2 * i)) / 32768.f;
    else clip->data[i] = (static_cast<int>(pcm[i]) - 128) / 128.f;
  }
  return clip;
}

}  // namespace ss
