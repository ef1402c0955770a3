// Rasterising and caching sprite textures.
#include "platform/host_sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <system_error>
#include <thread>

#include <unistd.h>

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

namespace {

uint64_t Fnv(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Kept pixels: "SSPIX001", width and height (32 bits each), then RGBA32 rows.
constexpr char kPixMagic[8] = {'S', 'S', 'P', 'I', 'X', '0', '0', '1'};

std::string Hex(uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::filesystem::path PixelsFile(const std::filesystem::path& dir, uint64_t hash, int w, int h) {
  return dir / (Hex(hash) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".px");
}

// The one colour of a one-colour picture, whatever size it is drawn at.
std::filesystem::path ColourFile(const std::filesystem::path& dir, uint64_t hash) {
  return dir / (Hex(hash) + ".one");
}

bool WriteWhole(const std::filesystem::path& file, const std::string& head, const void* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written aside and renamed, so a reader never sees half a file.
  std::ostringstream tmpName;
  tmpName << file.string() << ".tmp" << ::getpid() << "_" << std::this_thread::get_id();
  std::filesystem::path tmp = tmpName.str();
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

// Pixels rasterised by an earlier run, or null (none, or a damaged file).
SDL_Surface* LoadKept(const std::filesystem::path& dir, uint64_t hash, int w, int h) {
  if (dir.empty()) return nullptr;
  std::ifstream in(PixelsFile(dir, hash, w, h), std::ios::binary);
  if (!in) return nullptr;
  char head[16];
  if (!in.read(head, sizeof head) || std::memcmp(head, kPixMagic, 8) != 0) return nullptr;
  int32_t fw, fh;
  std::memcpy(&fw, head + 8, 4);
  std::memcpy(&fh, head + 12, 4);
  // An SVG keeps its shape: the picture asked at w x h may be narrower or lower.
  if (fw <= 0 || fh <= 0 || fw > w + 1 || fh > h + 1) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  bool ok = true;
  for (int y = 0; y < fh && ok; ++y)
    ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, size_t(fw) * 4));
  if (ok && in.peek() != std::char_traits<char>::eof()) ok = false;  // longer than it says: not ours
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// Kept under the size asked for (w x h), which is what a later run asks again. The
// surface is the decoder's RGBA32 one; its format is not read here because SDL shares
// format records between threads behind a lock the thread checker cannot see.
void StoreKept(const std::filesystem::path& dir, uint64_t hash, int w, int h, const SDL_Surface* s) {
  if (dir.empty()) return;
  // A picture of one colour is kept as its colour alone (see Insert).
  bool uniform = s->w >= 32 && s->h >= 32;
  const uint32_t first = *static_cast<const uint32_t*>(s->pixels);
  for (int y = 0; y < s->h && uniform; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w && uniform; ++x) uniform = row[x] == first;
  }
  if (uniform) return;
  std::string head(kPixMagic, 8);
  int32_t wh[2] = {s->w, s->h};
  head.append(reinterpret_cast<const char*>(wh), 8);
  std::string rows;
  rows.reserve(size_t(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    rows.append(static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, size_t(s->w) * 4);
  WriteWhole(PixelsFile(dir, hash, w, h), head, rows.data(), rows.size());
}

bool LoadColour(const std::filesystem::path& dir, uint64_t hash, uint32_t* argb) {
  if (dir.empty()) return false;
  std::ifstream in(ColourFile(dir, hash), std::ios::binary);
  char buf[12];
  if (!in || !in.read(buf, sizeof buf) || std::memcmp(buf, kPixMagic, 8) != 0) return false;
  std::memcpy(argb, buf + 8, 4);
  return true;
}

// A small picture of one colour (ARGB8888 value) standing for the whole one.
SDL_Surface* ColourSurface(uint32_t argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, argb);
  return s;
}

}  // namespace

void ImageCache::TrimDiskCache(const std::filesystem::path& folder, uintmax_t maxBytes) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::pair<std::filesystem::path, uintmax_t>>> files;
  uintmax_t total = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    uintmax_t size = it->file_size(ec);
    auto when = it->last_write_time(ec);
    if (ec) continue;
    total += size;
    files.push_back({when, {it->path(), size}});
  }
  if (total <= maxBytes) return;
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [when, file] : files) {
    if (total <= maxBytes) break;
    if (std::filesystem::remove(file.first, ec)) total -= file.second;
  }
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
  ++memoryVersion_;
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
  if (IsVector(image)) {
    aspect_[image] = SvgAspect(bytes);
    hash_[image] = Fnv(bytes);
  }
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
  // A picture of one colour serves every size.
  for (auto& e : list)
    if (e.uniform) {
      plan.hit = &e;
      return plan;
    }
  if (list.empty() && !diskCache.empty()) {
    uint32_t argb;
    if (LoadColour(diskCache, hash_[image], &argb)) {
      if (SDL_Surface* s = ColourSurface(argb)) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba && Insert(image, rgba, true)) {
          plan.hit = &entries_[image].back();
          return plan;
        }
      }
    }
  }
  // SVGs keep their aspect when rasterised: ask for the size that covers both
  // the drawn width and the drawn height.
  float need = std::max(w, 1.f), needH = std::max(h, 1.f);
  if (float a = aspect_[image]; a > 0) {
    float cover = std::max(need, needH * a);
    needH = cover / a;
    need = cover;
  }
  // Any texture at least as large as needed and at most 1.5 times larger serves,
  // and always one of the size that would be rasterised: a sprite shrunk to a pixel
  // or less (a tween to nothing) gets the smallest bucket, which is larger than that,
  // and must find it again rather than add a new one every frame.
  plan.w = std::min(Bucket(need), maxTexture_);
  const float largest = std::max(need * 1.5f + 1, static_cast<float>(plan.w));
  for (auto& e : list)
    if (e.w >= std::min<float>(need, maxTexture_) * 0.999f && e.w <= largest && (!plan.hit || e.w < plan.hit->w))
      plan.hit = &e;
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
  SDL_Surface* rgba = LoadKept(diskCache, hash_[image], plan.w, plan.h);
  if (!rgba) {
    rgba = Rasterise(image, plan.w, plan.h);
    if (rgba) StoreKept(diskCache, hash_[image], plan.w, plan.h, rgba);
  }
  return rgba ? Insert(image, rgba) : nullptr;
}

void ImageCache::Prefetch(const std::vector<Want>& wanted) {
  struct Job {
    const std::string* image;
    const std::string* bytes;
    uint64_t hash;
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
    if (queued.insert(key).second) jobs.push_back({want.image, &files_[*want.image], hash_[*want.image], plan.w, plan.h, nullptr, {}});
  }
  if (jobs.size() < 2) return;  // one image: Lookup does it as well
  const std::filesystem::path kept = diskCache;
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      Job& j = jobs[i];
      if (!(j.out = LoadKept(kept, j.hash, j.w, j.h))) {
        j.out = Decode(*j.bytes, IsVector(*j.image), j.w, j.h, &j.error);
        if (j.out) StoreKept(kept, j.hash, j.w, j.h, j.out);
      }
      // Converted here too, not on the game's thread.
      if (SDL_Surface* argb = j.out ? SDL_ConvertSurfaceFormat(j.out, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr) {
        SDL_FreeSurface(j.out);
        j.out = argb;
      }
    }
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

const ImageCache::Entry* ImageCache::Insert(const std::string& image, SDL_Surface* rgba, bool oneColour) {
  // ARGB8888 is what renderers (the software one above all) blit fastest.
  SDL_Surface* s = rgba;
  if (rgba->format->format != SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rgba);
  }
  if (!s) return nullptr;
  if (IsVector(image) && aspect_[image] <= 0 && s->h > 0) aspect_[image] = static_cast<float>(s->w) / s->h;
  bool opaque = true, uniform = true;
  uint32_t first = 0;
  SDL_LockSurface(s);
  if (s->w > 0 && s->h > 0) first = *static_cast<const uint32_t*>(s->pixels);
  for (int y = 0; y < s->h && (opaque || uniform); ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 255) opaque = false;
      if (row[x] != first) uniform = false;
    }
  }
  SDL_UnlockSurface(s);
  // Told so, or seen at a size where any detail of the drawing would show.
  uniform = uniform && IsVector(image) && (oneColour || (s->w >= 32 && s->h >= 32));
  if (uniform && (s->w > 4 || s->h > 4)) {
    // One colour: a tiny copy draws the same at any size, and the colour is kept.
    if (SDL_Surface* small = ColourSurface(first)) {
      SDL_FreeSurface(s);
      s = small;
    }
    if (!diskCache.empty()) {
      std::string head(kPixMagic, 8);
      WriteWhole(ColourFile(diskCache, hash_[image]), head, &first, 4);
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  Entry e{t, s->w, s->h, static_cast<size_t>(s->w) * s->h * 4 * (keepSurfaces ? 2 : 1), frame_,
          keepSurfaces ? s : nullptr, opaque, uniform, first};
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
