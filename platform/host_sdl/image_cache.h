// ImageCache: sprite textures, rasterised from SVG for the pixel size they are
// drawn at (so art stays crisp at any window size and on high-DPI screens) and
// kept by size bucket. PNG and JPEG sprites load once at their own size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ss::host {

class ImageCache {
 public:
  ImageCache(SDL_Renderer* renderer, std::filesystem::path spritesRoot);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  struct Entry {
    SDL_Texture* texture;
    int w, h;
    size_t bytes;
    uint64_t lastUse;
    SDL_Surface* surface;  // kept only when keepSurfaces (software drawing rescales from it)
    bool opaque;           // every pixel fully opaque: may be copied without blending
  };
  // A texture of `image` (path under sprites/) good for drawing at about w x h
  // pixels; null when the file cannot be read (logged once per image).
  SDL_Texture* Get(const std::string& image, float w, float h) {
    const Entry* e = Lookup(image, w, h);
    return e ? e->texture : nullptr;
  }
  const Entry* Lookup(const std::string& image, float w, float h);
  // Thread-safe: decodes a file's bytes (SVG rasterised at w x h, else PNG or JPEG at
  // its own size) into an RGBA32 surface, or says why not.
  static SDL_Surface* Decode(const std::string& bytes, bool vector, int w, int h, std::string* error);
  // Rasterises, on several threads, every image of `wanted` (image, w, h) that is
  // not cached yet, so a new scene's first frame does not draw them one by one.
  struct Want {
    const std::string* image;
    float w, h;
  };
  void Prefetch(const std::vector<Want>& wanted);
  bool keepSurfaces = false;
  // The image's pixels at about w x h as an RGBA32 surface (caller frees); for
  // pictures the host composes itself (the painted mask).
  SDL_Surface* Rasterise(const std::string& image, int w, int h);
  // Marks the end of a frame: old, unused textures may go once over budget.
  // A picture from memory, served under `name` like an image file (never evicted to disk).
  void SetMemoryImage(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h);
  void EndFrame();
  void Clear();
  size_t textureBytes() const { return bytes_; }
  static int Bucket(float pixels);  // the rasterising size for a drawn size

 private:
  struct Plan {
    Entry* hit = nullptr;
    int w = 0, h = 0;  // the size to rasterise at on a miss
  };
  Plan PlanFor(const std::string& image, float w, float h);
  const Entry* Insert(const std::string& image, SDL_Surface* rgba);
  const std::string* FileBytes(const std::string& image);
  static bool IsVector(const std::string& image);
  void Evict();

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  int maxTexture_ = 4096;
  std::map<std::string, std::vector<Entry>> entries_;
  std::map<std::string, std::string> files_;
  std::map<std::string, float> aspect_;  // an SVG's own width / height, from its header
  std::set<std::string> failed_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
  static constexpr size_t kBudgetBytes = size_t(320) << 20;
};

}  // namespace ss::host
