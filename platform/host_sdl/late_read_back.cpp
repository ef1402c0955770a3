// Reading an off-screen picture back over a few frames.
#include "platform/host_sdl/late_read_back.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace ss::host {

void LateReadBack::Start(const std::string& name, SDL_Texture* texture, int width, int height, Ready ready) {
  Finish();
  name_ = name;
  texture_ = texture;
  width_ = width;
  height_ = height;
  read_ = 0;
  drawnThisFrame_ = true;
  rgba_.clear();  // (made with the first band: a photo's frame has enough to do)
  ready_ = std::move(ready);
}

bool LateReadBack::ReadTo(int rows) {
  // The cache may have let the picture go (its sprite gone, the memory over budget);
  // then it cannot be read.
  if (renderer_.images().MemoryTexture(name_) != texture_) {
    LogError("Drawing: the picture " + name_ + " went before it was read back");
    return false;
  }
  const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
  if (rgba_.size() != bytes) rgba_.assign(bytes, 0);
  if (rows > read_ && !renderer_.ReadRows(texture_, read_, rows, &rgba_)) return false;
  read_ = rows;
  return true;
}

void LateReadBack::Step() {
  if (!ready_) return;
  if (drawnThisFrame_) {  // the card draws it with this frame; read from the next
    drawnThisFrame_ = false;
    return;
  }
  const int band = (height_ + kBands - 1) / kBands;
  if (!ReadTo(std::min(height_, read_ + band))) {
    ready_ = nullptr;
    return;
  }
  if (read_ < height_) return;
  Ready ready = std::move(ready_);
  ready_ = nullptr;
  ready(std::move(rgba_), width_, height_);
}

void LateReadBack::Finish() {
  if (!ready_) return;
  Ready ready = std::move(ready_);
  ready_ = nullptr;
  if (ReadTo(height_)) ready(std::move(rgba_), width_, height_);
}

}  // namespace ss::host
