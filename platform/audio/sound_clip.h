// SoundClip: a sound asset whose samples can be read, written and created
// (floats in [-1, 1], interleaved by channel). Clips load from 16-bit PCM WAV.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ss {

class SoundClip {
 public:
  std::string name;
  int frequency = 22050;
  int channels = 1;
  std::vector<float> data;  // interleaved
  uint64_t version = 0;     // bumped on every write, so players re-upload

  static std::shared_ptr<SoundClip> Create(std::string name, int frames, int channels, int frequency);
  int samples() const { return channels ? static_cast<int>(data.size()) / channels : 0; }  // frames
  float length() const { return frequency ? static_cast<float>(samples()) / frequency : 0; }
  // Copy frames starting at frame `offset` into out (out.size() values); false when out of range.
  bool GetData(std::vector<float>& out, int offset) const;
  bool SetData(const std::vector<float>& in, int offset);
};

using SoundClipRef = std::shared_ptr<SoundClip>;

// Reads a RIFF WAV file (PCM 8/16-bit); on failure returns none and says why.
SoundClipRef LoadWav(const std::string& path, std::string* error);
// The same from the file's bytes; `path` names it in the error.
SoundClipRef ParseWav(const std::vector<unsigned char>& bytes, const std::string& path, std::string* error);

}  // namespace ss
