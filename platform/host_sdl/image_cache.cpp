// Rasterising and caching sprite textures.
#include "platform/host_sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/core/log.h"

namespace ss::host {

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path spritesRoot)
    : renderer_(renderer), root_(std::move(spritesRoot)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
    maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
  if (maxTexture_ <= 0) maxTexture_ = 4096;
  maxTexture_ = std::min(maxTexture_, 8192);
}

ImageCache::~ImageCache() { Clear(); }

void ImageCache::Clear() {
  for (auto& [name, list] : entries_)
    for (auto& e : list) {
      SDL_DestroyTexture(e.texture);
      SDL_FreeSurface(e.surface);
    }
  entries_.clear();
  bytes_ = 0;
}

// Four sizes per doubling: a tween that grows a sprite re-rasterises it a handful
// of times, not every frame, and a bucket is never more than 19 % too big.
int ImageCache::Bucket(float pixels) {
  if (!(pixels > 4)) return 4;
  float k = std::ceil(std::log2(pixels) * 4.f - 1e-4f);
  return static_cast<int>(std::ceil(std::exp2(k / 4.f)));
}

bool ImageCache::IsVector(const std::string& image) {
  return image.size() > 4 && image.compare(image.size() - 4, 4, ".svg") == 0;
}

// The width / height of an SVG from its viewBox (or width and height), 0 if unknown.
static float SvgAspect(const std::string& text) {
  static const std::regex viewBox(R"(viewBox\s*=\s*"\s*[-\d.]+[\s,]+[-\d.]+[\s,]+([\d.]+)[\s,]+([\d.]+)\s*")");
  static const std::regex size(R"(<svg[^>]*\swidth\s*=\s*"([\d.]+)(px)?"[^>]*\sheight\s*=\s*"([\d.]+)(px)?")");
  std::smatch m;
  auto head = text.substr(0, 2048);
  try {
    if (std::regex_search(head, m, viewBox) && std::stof(m[2]) > 0) return std::stof(m[1]) / std::stof(m[2]);
    if (std::regex_search(head, m, size) && std::stof(m[3]) > 0) return std::stof(m[1]) / std::stof(m[3]);
  } catch (const std::exception&) {
  }
  return 0;
}

void ImageCache::SetMemoryImage(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return;
  auto old = entries_.find(name);
  if (old != entries_.end()) {
    for (auto& e : old->second) {
      SDL_DestroyTexture(e.texture);
      SDL_FreeSurface(e.surface);
    }
    entries_.erase(old);
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                rgba.data() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
  failed_.erase(name);
  files_[name] = std::string();  // known, and not a vector image
  Insert(name, s);
}

const std::string* ImageCache::FileBytes(const std::string& image) {
  auto it = files_.find(image);
  if (it != files_.end()) return &it->second;
  if (failed_.count(image)) return nullptr;
  std::ifstream in(root_ / image, std::ios::binary);
  if (!in || image.find("..") != std::string::npos) {
    failed_.insert(image);
    LogError("assets/sprites/" + image + ": cannot read the image");
    return nullptr;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::string& bytes = files_[image] = buf.str();
  if (IsVector(image)) aspect_[image] = SvgAspect(bytes);
  return &bytes;
}

namespace {

// Sprites are SVG, PNG or JPEG. A raster file's size is read from its header before
// it is decoded, so that a broken or hostile header cannot ask for gigabytes.
constexpr long long kMaxRasterPixels = 8192LL * 8192LL;

uint32_t BigEndian(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

bool RasterSize(const std::string& bytes, long long* w, long long* h, std::string* error) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    *w = BigEndian(b + 16, 4);
    *h = BigEndian(b + 20, 4);
    return true;
  }
  if (n >= 4 && b[0] == 0xff && b[1] == 0xd8) {
    // JPEG: walk the segments to the frame header (SOF0..SOF15 but DHT, JPG and DAC).
    size_t pos = 2;
    while (pos + 4 <= n && b[pos] == 0xff) {
      unsigned char marker = b[pos + 1];
      size_t len = BigEndian(b + pos + 2, 2);
      bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
      if (sof && pos + 9 <= n) {
        *h = BigEndian(b + pos + 5, 2);
        *w = BigEndian(b + pos + 7, 2);
        return true;
      }
      if (len < 2) break;
      pos += 2 + len;
    }
    *error = "a JPEG file without a readable frame header";
    return false;
  }
  *error = "not an SVG, PNG or JPEG file";
  return false;
}

}  // namespace

SDL_Surface* ImageCache::Decode(const std::string& bytes, bool vector, int w, int h, std::string* error) {
  // SDL gives no stream over no bytes (nor over more than an int can count).
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    *error = bytes.empty() ? "the file is empty" : "the file is too large";
    return nullptr;
  }
  if (!vector) {
    long long pw = 0, ph = 0;
    if (!RasterSize(bytes, &pw, &ph, error)) return nullptr;
    if (pw < 1 || ph < 1 || pw > 65535 || ph > 65535 || pw * ph > kMaxRasterPixels) {
      *error = "a picture of " + std::to_string(pw) + " x " + std::to_string(ph) + " pixels is too large or empty";
      return nullptr;
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* s = vector ? IMG_LoadSizedSVG_RW(rw, std::max(1, w), std::max(1, h)) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) {
    *error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) *error = SDL_GetError();
  return rgba;
}

SDL_Surface* ImageCache::Rasterise(const std::string& image, int w, int h) {
  const std::string* bytes = FileBytes(image);
  if (!bytes) return nullptr;
  std::string err;
  SDL_Surface* s = Decode(*bytes, IsVector(image), w, h, &err);
  if (!s) {
    failed_.insert(image);
    files_.erase(image);
    LogError("assets/sprites/" + image + ": cannot decode the image: " + err);
  }
  return s;
}

ImageCache::Plan ImageCache::PlanFor(const std::string& image, float w, float h) {
  Plan plan;
  if (failed_.count(image) || !FileBytes(image)) return plan;
  auto& list = entries_[image];
  if (!IsVector(image)) {
    if (!list.empty()) plan.hit = &list.front();
    return plan;
  }
  // SVGs keep their aspect when rasterised: ask for the size that covers both
  // the drawn width and the drawn height.
  float need = std::max(w, 1.f), needH = std::max(h, 1.f);
  if (float a = aspect_[image]; a > 0) {
    float cover = std::max(need, needH * a);
    needH = cover / a;
    need = cover;
  }
  // Any texture at least as large as needed and at most 1.5 times larger serves.
  for (auto& e : list)
    if (e.w >= std::min<float>(need, maxTexture_) * 0.999f && e.w <= need * 1.5f + 1 &&
        (!plan.hit || e.w < plan.hit->w))
      plan.hit = &e;
  plan.w = std::min(Bucket(need), maxTexture_);
  plan.h = std::min(Bucket(needH), maxTexture_);
  return plan;
}

const ImageCache::Entry* ImageCache::Lookup(const std::string& image, float w, float h) {
  ++frame_;  // a use counter; EndFrame only compares recency
  Plan plan = PlanFor(image, w, h);
  if (plan.hit) {
    plan.hit->lastUse = frame_;
    return plan.hit;
  }
  if (failed_.count(image)) return nullptr;
  SDL_Surface* rgba = Rasterise(image, plan.w, plan.h);
  return rgba ? Insert(image, rgba) : nullptr;
}

void ImageCache::Prefetch(const std::vector<Want>& wanted) {
  struct Job {
    const std::string* image;
    const std::string* bytes;
    int w, h;
    SDL_Surface* out = nullptr;
    std::string error;
  };
  std::vector<Job> jobs;
  std::set<std::string> queued;
  for (auto& want : wanted) {
    Plan plan = PlanFor(*want.image, want.w, want.h);
    if (plan.hit || failed_.count(*want.image)) continue;
    std::string key = *want.image + "|" + std::to_string(plan.w) + "x" + std::to_string(plan.h);
    if (queued.insert(key).second) jobs.push_back({want.image, &files_[*want.image], plan.w, plan.h, nullptr, {}});
  }
  if (jobs.size() < 2) return;  // one image: Lookup does it as well
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();)
      jobs[i].out = Decode(*jobs[i].bytes, IsVector(*jobs[i].image), jobs[i].w, jobs[i].h, &jobs[i].error);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  for (auto& j : jobs) {
    if (j.out) {
      Insert(*j.image, j.out);
    } else if (!failed_.count(*j.image)) {
      failed_.insert(*j.image);
      LogError("assets/sprites/" + *j.image + ": cannot decode the image: " + j.error);
    }
  }
}

const ImageCache::Entry* ImageCache::Insert(const std::string& image, SDL_Surface* rgba) {
  // ARGB8888 is what renderers (the software one above all) blit fastest.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rgba);
  if (!s) return nullptr;
  if (IsVector(image) && aspect_[image] <= 0 && s->h > 0) aspect_[image] = static_cast<float>(s->w) / s->h;
  bool opaque = true;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h && opaque; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  Entry e{t, s->w, s->h, static_cast<size_t>(s->w) * s->h * 4 * (keepSurfaces ? 2 : 1), frame_,
          keepSurfaces ? s : nullptr, opaque};
  if (!keepSurfaces) SDL_FreeSurface(s);
  if (!t) {
    SDL_FreeSurface(e.surface);
    LogError("assets/sprites/" + image + ": cannot make a texture: " + SDL_GetError());
    failed_.insert(image);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  bytes_ += e.bytes;
  auto& list = entries_[image];
  list.push_back(e);
  return &list.back();
}

void ImageCache::EndFrame() {
  if (bytes_ > kBudgetBytes) Evict();
}

void ImageCache::Evict() {
  // Least recently used first, down to three quarters of the budget.
  std::vector<std::pair<uint64_t, std::pair<std::string, SDL_Texture*>>> all;
  for (auto& [name, list] : entries_)
    for (auto& e : list) all.push_back({e.lastUse, {name, e.texture}});
  std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [use, key] : all) {
    if (bytes_ <= kBudgetBytes / 4 * 3) break;
    auto& list = entries_[key.first];
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->texture == key.second) {
        bytes_ -= it->bytes;
        SDL_DestroyTexture(it->texture);
        SDL_FreeSurface(it->surface);
        list.erase(it);
        break;
      }
  }
}

}  // namespace ss::host
