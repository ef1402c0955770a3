// Image encoding into memory: SDL_image writes through an SDL_RWops, so a small
// growable in-memory RWops collects the bytes.
#include "platform/host_sdl/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace ss::host {
namespace {

// Turns packed RGBA pixels into PNG or JPEG bytes and back. Encoding wraps the caller's pixels in
// a surface and lets SDL_image write through callbacks that grow the caller's vector, with a
// position kept beside it so that a writer can seek. Decoding reads from memory, converts whatever
// was loaded to RGBA32 and copies it out as packed rows. Both directions return false on failure.
struct Sink {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

Sink* SinkOf(SDL_RWops* rw) { return static_cast<Sink*>(rw->hidden.unknown.data1); }

Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(SinkOf(rw)->out->size()); }
// A position past the end is accepted, and the next write fills the gap with zeros: with 4 bytes
// held, seeking to 10 and writing 2 gives 12 bytes, of which 4 to 9 are zero.
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sink* s = SinkOf(rw);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                                                  : static_cast<Sint64>(s->out->size());
  Sint64 p = base + offset;
  if (p < 0) return -1;
  s->pos = static_cast<size_t>(p);
  return p;
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t n) {
  Sink* s = SinkOf(rw);
  size_t bytes = size * n;
  // Grows but never shrinks, so a write after seeking back replaces bytes in place and keeps those
  // after them.
  if (s->pos + bytes > s->out->size()) s->out->resize(s->pos + bytes);
  std::memcpy(s->out->data() + s->pos, data, bytes);
  s->pos += bytes;
  return n;
}
// Frees the RWops alone: the Sink lives on EncodeImage's stack and the bytes belong to the caller.
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* OpenSink(Sink* s) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = s;
  return rw;
}

void Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

bool EncodeImage(const std::vector<uint8_t>& rgba, int width, int height, const std::string& format, int quality,
                 std::vector<uint8_t>* encoded, std::string* error) {
  // A 2 x 3 picture needs 24 bytes; a longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Fail(error, "image size does not match its pixels");
    return false;
  }
  // The surface only borrows the pixels; SDL_image does not write to them.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surf) {
    Fail(error, SDL_GetError());
    return false;
  }
  encoded->clear();
  Sink sink{encoded};
  SDL_RWops* rw = OpenSink(&sink);
  // Stays -1 for an unknown format, so that case shares the clean-up and the failure return below.
  int rc = -1;
  if (format == "png") {
    rc = IMG_SavePNG_RW(surf, rw, 1);
  } else if (format == "jpg" || format == "jpeg") {
    rc = IMG_SaveJPG_RW(surf, rw, 1, quality < 1 ? 1 : quality > 100 ? 100 : quality);
  } else {
    // The two savers close rw themselves (their argument 1), so here it must be closed by hand.
    SDL_RWclose(rw);
    Fail(error, "unknown image format \"" + format + "\" (png or jpg)");
  }
  SDL_FreeSurface(surf);
  if (rc != 0) {
    // Keeps a message that is already there, such as the unknown format one.
    if (error && error->empty()) *error = IMG_GetError();
    return false;
  }
  return !encoded->empty();
}

bool DecodeImage(const std::vector<uint8_t>& encoded, std::vector<uint8_t>* rgba, int* width, int* height,
                 std::string* error) {
  if (encoded.empty()) {
    Fail(error, "no image data");
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
  SDL_Surface* img = IMG_Load_RW(rw, 1);
  if (!img) {
    Fail(error, IMG_GetError());
    return false;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(img);
  if (!conv) {
    Fail(error, SDL_GetError());
    return false;
  }
  *width = conv->w;
  *height = conv->h;
  rgba->resize(static_cast<size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  // Surface rows lie pitch bytes apart, which may include padding, while the output is packed: at
  // width 3, row 1 starts at byte 12.
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(rgba->data() + static_cast<size_t>(y) * conv->w * 4,
                static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return true;
}

}  // namespace ss::host
