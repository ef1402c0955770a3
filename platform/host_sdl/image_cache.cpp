// Rasterising and caching sprite textures.
#include "platform/host_sdl/image_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/thread_priority.h"
#include "platform/files/regular_file.h"

namespace ss::host {

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path spritesRoot)
    : renderer_(renderer), root_(std::move(spritesRoot)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
    maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
  if (maxTexture_ <= 0) maxTexture_ = 4096;
  maxTexture_ = std::min(maxTexture_, 8192);
  for (Uint32 f : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24})
    if (SDL_PixelFormat* held = SDL_AllocFormat(f)) formats_.push_back(held);
}

ImageCache::~ImageCache() {
  if (lateAdded_ && noting_.empty()) WriteNote(lateOf_);
  // Notes still queued are written before the workers stop.
  {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
      if ((*it)->noteFile.empty()) {
        ++it;
        continue;
      }
      auto note = *it;
      it = queue_.erase(it);
      lock.unlock();
      Run(*note);
      lock.lock();
      it = queue_.begin();
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  // Pictures and copies made and never collected.
  std::set<std::shared_ptr<Job>> left(ahead_.begin(), ahead_.end());
  for (auto& [key, job] : inFlight_) left.insert(job);
  for (auto& job : left) {
    SDL_FreeSurface(job->made.surface);
    for (auto& [key, copy] : job->copies) SDL_FreeSurface(copy);
    SDL_FreeSurface(job->source);
  }
  for (auto& [key, ready] : readyCopies_) SDL_FreeSurface(ready.surface);
  Clear();
  for (SDL_PixelFormat* f : formats_) SDL_FreeFormat(f);
}

void ImageCache::Clear() {
  for (auto& [name, list] : entries_)
    for (auto& e : list) {
      if (e.texture) SDL_DestroyTexture(e.texture);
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

void ImageCache::InBands(int rows, const std::function<void(int, int)>& fn) {
  // Small pictures are not worth a thread.
  const int bands = rows < 256 ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
  std::vector<std::thread> helpers;
  auto band = [&](int i) { fn(rows * i / bands, rows * (i + 1) / bands); };
  for (int i = 1; i < bands; ++i) {
    try {
      helpers.emplace_back(band, i);
    } catch (const std::system_error&) {
      band(i);
    }
  }
  band(0);
  for (auto& t : helpers) t.join();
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
  // Always a new file of our own: never one already at that name, nor through a link
  // planted there (which would have the cache write wherever it leads).
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  auto put = [fd](const char* bytes, size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(fd, bytes, n);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      bytes += done;
      n -= static_cast<size_t>(done);
    }
    return true;
  };
  const bool written = put(head.data(), head.size()) && put(static_cast<const char*>(data), size);
  if (::close(fd) != 0 || !written) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

// Pixels rasterised by an earlier run, or null (none, or a damaged file), read
// straight into an ARGB8888 surface: the texture's format, without another copy.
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
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  bool ok = true;
  for (int y = 0; y < fh && ok; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    ok = static_cast<bool>(in.read(reinterpret_cast<char*>(row), size_t(fw) * 4));
    // The file's bytes are R, G, B, A; the pixel is 0xAARRGGBB.
    auto* px = reinterpret_cast<uint32_t*>(row);
    for (int x = 0; x < fw; ++x) {
      const uint8_t* b = row + static_cast<size_t>(x) * 4;
      px[x] = uint32_t(b[3]) << 24 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    }
  }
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

namespace {

// An ARGB8888 surface whose pixels SDL frees with it but never cleared.
SDL_Surface* UnclearedSurface(int w, int h) {
  void* pixels = SDL_malloc(static_cast<size_t>(w) * h * 4);
  if (!pixels) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    SDL_free(pixels);
    return nullptr;
  }
  s->flags &= ~SDL_PREALLOC;  // the surface owns them now: SDL_FreeSurface calls SDL_free
  return s;
}

}  // namespace

void ImageCache::DropMemoryImage(const std::string& name) {
  ++memoryVersion_;
  auto old = entries_.find(name);
  if (old != entries_.end()) {
    for (auto& e : old->second) {
      bytes_ -= e.bytes;
      if (e.texture) SDL_DestroyTexture(e.texture);
      SDL_FreeSurface(e.surface);
    }
    entries_.erase(old);
  }
}

void ImageCache::SetMemoryTexture(const std::string& name, SDL_Texture* texture, int w, int h) {
  if (!texture || w <= 0 || h <= 0) return;
  DropMemoryImage(name);
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  Entry e{texture, w, h, bytes, frame_, nullptr, true};
  e.fromMemory = true;
  entries_[name].push_back(e);
  bytes_ += bytes;
  failed_.erase(name);
  files_[name] = std::string();  // known, and not a vector image
}

SDL_Texture* ImageCache::MemoryTexture(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() || it->second.empty() ? nullptr : it->second.front().texture;
}

void ImageCache::SetMemoryImage(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return;
  DropMemoryImage(name);
  // Straight into the texture's format, looked over on the way (a photo is large).
  // Its pixels are not cleared first: every one is written below, in bands, so the
  // fresh memory of a photo is first touched on several threads, not cleared on this one.
  SDL_Surface* s = UnclearedSurface(w, h);
  if (!s) return;
  Made m;
  m.surface = s;
  m.w = w;
  m.h = h;
  std::atomic<bool> opaque{true};
  InBands(h, [&](int y0, int y1) {
    uint32_t alpha = 0xff;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* from = rgba.data() + static_cast<size_t>(y) * w * 4;
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      for (int x = 0; x < w; ++x, from += 4) {
        row[x] = uint32_t(from[3]) << 24 | uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 | from[2];
        alpha &= from[3];
      }
    }
    if (alpha != 0xff) opaque = false;
  });
  m.opaque = opaque;
  m.colour = *static_cast<const uint32_t*>(s->pixels);
  failed_.erase(name);
  files_[name] = std::string();  // known, and not a vector image
  m.fromMemory = true;
  Place(name, m);
}

const std::string* ImageCache::FileBytes(const std::string& image) {
  auto it = files_.find(image);
  if (it != files_.end()) return &it->second;
  if (failed_.count(image)) return nullptr;
  // The size is looked at before a byte is read: a sprite file of gigabytes is refused at once.
  std::string bytes, why;
  ReadResult read = image.find("..") != std::string::npos
                        ? ReadResult::kMissing
                        : ReadRegularFile(root_ / image, kMaxSpriteFileBytes, &bytes, &why);
  if (read != ReadResult::kOk) {
    failed_.insert(image);
    LogError("assets/sprites/" + image + ": cannot read the image" + (why.empty() ? "" : " (" + why + ")"));
    return nullptr;
  }
  std::string& kept = files_[image] = std::move(bytes);
  if (IsVector(image)) {
    aspect_[image] = SvgAspect(kept);
    hash_[image] = Fnv(kept);
  }
  return &kept;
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
  plan.need = need;
  plan.largest = largest;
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
  // A picture shown already at another size (a zoom, a book opening) is drawn from
  // that raster while the new size is made on the workers: rasterising a large SVG
  // on the frame took tens of milliseconds a size.
  if (Entry* standIn = StandInWhileMade(image, plan)) {
    standIn->lastUse = frame_;
    return standIn;
  }
  plan = PlanFor(image, w, h);  // (the new size may have come just now)
  if (plan.hit) {
    plan.hit->lastUse = frame_;
    return plan.hit;
  }
  if (failed_.count(image)) return nullptr;
  // On its way already (prepared ahead): waited for, not made twice.
  if (auto job = OnItsWay(image, plan)) {
    Wait(job);
    Finish(job);
    plan = PlanFor(image, w, h);
    if (plan.hit) plan.hit->lastUse = frame_;
    if (plan.hit || failed_.count(image) || job->w == plan.w) return plan.hit;
  }
  if (SDL_Surface* argb = LoadKept(diskCache, hash_[image], plan.w, plan.h)) return Insert(image, argb, false, true);
  SDL_Surface* rgba = Rasterise(image, plan.w, plan.h);
  if (rgba) StoreKept(diskCache, hash_[image], plan.w, plan.h, rgba);
  return rgba ? Insert(image, rgba) : nullptr;
}

ImageCache::Entry* ImageCache::StandInWhileMade(const std::string& image, const Plan& plan) {
  if (!standIns || plan.w <= 0) return nullptr;
  Entry* standIn = StandIn(image);
  if (!standIn) return nullptr;
  auto job = OnItsWay(image, plan);
  if (!job) {
    job = Submit(image, plan, true);
    ahead_.push_back(job);  // collected at a frame's end if no frame takes it first
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!job->done) return standIn;
  }
  Finish(job);
  return nullptr;
}

ImageCache::Entry* ImageCache::StandIn(const std::string& image) {
  auto list = entries_.find(image);
  if (list == entries_.end()) return nullptr;
  Entry* best = nullptr;
  for (Entry& e : list->second)
    if (!e.uniform && (e.texture || e.surface) && (!best || e.w > best->w)) best = &e;
  return best;
}

void ImageCache::MakeCopies(Job& j, const SDL_Surface* raster) {
  // (A picture rasterised at another size than the one the copies were noted from
  // has no use for them.)
  for (const CopyWish& c : j.copyWishes)
    if (c.rasterW == raster->w && c.rasterH == raster->h)
      if (SDL_Surface* copy = MakeCopy(raster, c.spec)) j.copies.emplace_back(CopyKey(j.image, raster->w, c.spec), copy);
}

namespace {

// A scene's note may be asked for again before the first is on disk, and two workers
// may write them: the one asked for last is the one kept.
std::mutex notesMutex;
std::atomic<uint64_t> notesAsked{0};

}  // namespace

void ImageCache::Run(Job& j) {
  if (!j.noteFile.empty()) {
    static std::map<std::string, uint64_t> onDisk;  // under notesMutex
    std::lock_guard<std::mutex> lock(notesMutex);
    uint64_t& written = onDisk[j.noteFile.string()];
    if (j.noteOrder > written) {
      WriteWhole(j.noteFile, j.note, nullptr, 0);
      written = j.noteOrder;
    }
    return;
  }
  if (j.source) {
    MakeCopies(j, j.source);
    return;
  }
  SDL_Surface* s = LoadKept(j.kept, j.hash, j.w, j.h);
  const bool argb = s != nullptr;
  if (!s) {
    s = Decode(*j.bytes, j.vector, j.w, j.h, &j.error);
    if (s) StoreKept(j.kept, j.hash, j.w, j.h, s);
  }
  // Converted and looked over here too, not on the game's thread.
  if (s) j.made = Analyse(s, j.vector, false, j.kept, j.hash, argb);
  if (s && !j.made.surface) j.error = SDL_GetError();
  if (j.made.surface && !j.made.uniform) MakeCopies(j, j.made.surface);
}

void ImageCache::WorkerLoop() {
  GiveWayToTheGame();  // a frame that needs its picture does it itself (Wait)
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    auto job = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Run(*job);
    lock.lock();
    job->done = true;
    doneCv_.notify_all();
  }
}

std::shared_ptr<ImageCache::Job> ImageCache::Submit(const std::string& image, const Plan& plan, bool urgent,
                                                    std::vector<CopyWish> copies) {
  std::string key = image + "|" + std::to_string(plan.w) + "x" + std::to_string(plan.h);
  if (auto it = inFlight_.find(key); it != inFlight_.end()) {
    if (urgent) Hurry(it->second);  // asked for by the frame now
    return it->second;
  }
  auto job = std::make_shared<Job>();
  job->key = key;
  job->image = image;
  job->bytes = std::make_shared<const std::string>(files_[image]);
  job->vector = IsVector(image);
  job->hash = hash_[image];
  job->w = plan.w;
  job->h = plan.h;
  job->kept = diskCache;
  job->copyWishes = std::move(copies);
  inFlight_[key] = job;
  Enqueue(job, urgent);
  return job;
}

void ImageCache::Hurry(const std::shared_ptr<Job>& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto at = std::find(queue_.begin(), queue_.end(), job);
  if (at != queue_.end()) {
    queue_.erase(at);
    queue_.push_front(job);
  }
}

std::shared_ptr<ImageCache::Job> ImageCache::OnItsWay(const std::string& image, const Plan& plan) {
  if (plan.w <= 0) return nullptr;
  const std::string prefix = image + "|";
  std::shared_ptr<Job> best;
  for (auto it = inFlight_.lower_bound(prefix);
       it != inFlight_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const Job& j = *it->second;
    if (j.w >= std::min<float>(plan.need, static_cast<float>(maxTexture_)) * 0.999f && j.w <= plan.largest &&
        (!best || j.w < best->w))
      best = it->second;
  }
  return best;
}

void ImageCache::Enqueue(const std::shared_ptr<Job>& job, bool urgent) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (urgent) queue_.push_front(job);
    else queue_.push_back(job);
    if (workers_.empty()) {
      unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
      try {
        for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { WorkerLoop(); });
      } catch (const std::system_error&) {
        // No threads to be had: the game's thread does the jobs while it waits.
      }
    }
  }
  wake_.notify_one();
}

void ImageCache::Wait(const std::shared_ptr<Job>& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!job->done) {
    // A picture still in the queue is made here rather than waited for. Nothing
    // else is: another picture (prepared ahead, a large one) could keep the frame
    // far longer than the one it waits for. Without workers it does them all.
    auto at = std::find(queue_.begin(), queue_.end(), job);
    if (at == queue_.end() && workers_.empty() && !queue_.empty()) at = queue_.begin();
    if (at != queue_.end()) {
      auto next = *at;
      queue_.erase(at);
      lock.unlock();
      Run(*next);
      lock.lock();
      next->done = true;
      doneCv_.notify_all();
      continue;
    }
    doneCv_.wait(lock);
  }
}

void ImageCache::Finish(const std::shared_ptr<Job>& job) {
  for (auto& [key, copy] : job->copies) {
    auto [at, added] = readyCopies_.try_emplace(key, ReadyCopy{copy, endFrames_});
    if (!added) SDL_FreeSurface(copy);
  }
  job->copies.clear();
  if (job->source) {  // only copies: the raster is let go
    SDL_FreeSurface(job->source);
    job->source = nullptr;
    return;
  }
  auto it = inFlight_.find(job->key);
  if (it == inFlight_.end() || it->second != job) return;  // finished already
  inFlight_.erase(it);
  if (job->made.surface) {
    Place(job->image, job->made);
  } else if (!failed_.count(job->image)) {
    failed_.insert(job->image);
    LogError("assets/sprites/" + job->image + ": cannot decode the image: " + job->error);
  }
  job->made.surface = nullptr;
}

void ImageCache::Prefetch(const std::vector<Want>& wanted) {
  std::vector<std::shared_ptr<Job>> need;
  for (auto& want : wanted) {
    NoteWant(*want.image, want.w, want.h);
    Plan plan = PlanFor(*want.image, want.w, want.h);
    if (plan.hit || failed_.count(*want.image) || StandInWhileMade(*want.image, plan)) continue;
    auto job = OnItsWay(*want.image, plan);
    if (job) Hurry(job);
    else job = Submit(*want.image, plan, true);
    if (std::find(need.begin(), need.end(), job) == need.end()) need.push_back(job);
  }
  for (auto& job : need) Wait(job);
  for (auto& job : need) Finish(job);
}

void ImageCache::PrepareAhead(const std::vector<Wish>& wishes, const std::vector<CopyWish>& copies) {
  if (!prepareAhead) return;
  // Room is made for what comes first (before any entry is looked at below): the
  // pictures kept and those on their way together stay within the budget while one
  // scene closes and the next is made.
  size_t coming = 0;
  for (auto& wish : wishes) {
    Plan plan = PlanFor(wish.image, wish.w, wish.h);
    if (plan.hit) plan.hit->lastUse = ++frame_;  // wanted again: kept
    else if (!failed_.count(wish.image)) coming += static_cast<size_t>(plan.w) * plan.h * 4;
  }
  if (bytes_ + coming > budget_) Evict(budget_ > coming ? budget_ - coming : 0);
  // Copies are made from their raster when it is here already (held while they
  // are made), else next to it by the job that makes it.
  std::map<std::string, std::vector<CopyWish>> withJob;  // by image
  std::map<Entry*, std::vector<CopyWish>> fromEntry;
  if (keepSurfaces)
    for (auto& c : copies) {
      if (readyCopies_.count(CopyKey(c.image, c.rasterW, c.spec))) continue;
      Entry* raster = nullptr;
      if (auto list = entries_.find(c.image); list != entries_.end())
        for (Entry& e : list->second)
          if (e.surface && !e.uniform && e.w == c.rasterW && e.h == c.rasterH) raster = &e;
      if (raster) fromEntry[raster].push_back(c);
      else withJob[c.image].push_back(c);
    }
  for (auto& wish : wishes) {
    Plan plan = PlanFor(wish.image, wish.w, wish.h);
    if (plan.hit || failed_.count(wish.image)) continue;
    bool known = inFlight_.count(wish.image + "|" + std::to_string(plan.w) + "x" + std::to_string(plan.h)) > 0;
    std::vector<CopyWish> mine;
    if (auto c = withJob.find(wish.image); c != withJob.end() && !known) mine = c->second;
    auto job = Submit(wish.image, plan, false, std::move(mine));
    if (!known) ahead_.push_back(job);
  }
  for (auto& [raster, list] : fromEntry) {
    auto job = std::make_shared<Job>();
    job->key = "copies|" + list.front().image;
    job->image = list.front().image;
    job->copyWishes = std::move(list);
    job->source = raster->surface;
    ++raster->surface->refcount;  // (only ever counted on this thread)
    ahead_.push_back(job);
    Enqueue(job, false);
  }
}

void ImageCache::NoteCopy(const std::string& image, int rasterW, int rasterH, const CopySpec& spec) {
  if (lateOf_.empty() || drawnBefore_.count(image) || image.compare(0, 4, "mem:") == 0) return;
  auto late = lateCopiesOf_.find(image);
  if (noting_.empty() && (late == lateCopiesOf_.end() || late->second >= kLateCopies)) return;
  if (!notedKeys_.insert(CopyKey(image, rasterW, spec)).second) return;
  notedCopies_.push_back({image, rasterW, rasterH, spec});
  if (noting_.empty()) {
    ++late->second;
    lateAdded_ = true;
  }
}

SDL_Surface* ImageCache::TakeCopy(const std::string& key) {
  auto it = readyCopies_.find(key);
  if (it == readyCopies_.end()) return nullptr;
  SDL_Surface* s = it->second.surface;
  readyCopies_.erase(it);
  return s;
}

void ImageCache::Collect(double budgetMs) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  size_t i = 0;
  for (; i < ahead_.size(); ++i) {
    if (budgetMs >= 0 && static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs >= budgetMs) break;
    bool done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done = ahead_[i]->done;
    }
    if (!done) {
      if (budgetMs >= 0) break;  // the rest later, in the order asked
      Wait(ahead_[i]);
    }
    Finish(ahead_[i]);
  }
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(i));
}

void ImageCache::FinishPrepared() { Collect(-1); }

namespace {

// What a scene draws, kept for a screen size: "SSWANT01", then a line a picture
// with its drawn width, height and name, and for software drawing a line a copy:
// "copy", the raster's width and height, the part drawn (x y w h), the size drawn,
// the flip, the tint (ARGB) and the name. (Older readers pass such lines over.)
constexpr char kWantMagic[] = "SSWANT01";

}  // namespace

std::filesystem::path ImageCache::SceneFile(const std::string& scene) const {
  std::string name;
  for (char ch : scene) name += (std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_') ? ch : '-';
  return diskCache / ("scene_" + name + "_" + std::to_string(screenW_) + "x" + std::to_string(screenH_) + ".wants");
}

void ImageCache::SceneStarted(const std::string& scene, bool additive) {
  if (lateAdded_ && noting_.empty()) WriteNote(lateOf_);
  // A scene on top of another: what the screen showed already is the other's.
  if (additive) drawnBefore_ = drawnLast_;
  else drawnBefore_.clear();
  noting_ = scene;
  lateOf_ = scene;
  notingFrames_ = 0;
  noted_.clear();
  notedKeys_.clear();
  notedCopies_.clear();
  seenImages_.clear();
  lateCopiesOf_.clear();
  lateAdded_ = false;
}

void ImageCache::NoteWant(const std::string& image, float w, float h) {
  drawnNow_.insert(image);
  if (lateOf_.empty() || drawnBefore_.count(image) || image.compare(0, 4, "mem:") == 0) return;
  if (noting_.empty() && seenImages_.count(image)) return;  // later, only what shows for the first time
  std::string key = image + "|" + std::to_string(Bucket(w)) + "x" + std::to_string(Bucket(h));
  if (!notedKeys_.insert(key).second) return;
  noted_.push_back({image, w, h});
  seenImages_.insert(image);
  if (noting_.empty()) {
    lateCopiesOf_.emplace(image, 0);
    lateAdded_ = true;
  }
}

bool ImageCache::PrepareScene(const std::string& scene) {
  if (!prepareAhead) return true;  // nothing to prepare, nor to list instead
  if (diskCache.empty() || screenW_ <= 0 || screenH_ <= 0) return false;
  // A note of this run is read as it was written (it may still be on its way to disk).
  const std::filesystem::path file = SceneFile(scene);
  std::istringstream mine;
  std::ifstream kept;
  std::istream* in = &kept;
  if (auto it = notesWritten_.find(file.string()); it != notesWritten_.end()) {
    mine.str(it->second);
    in = &mine;
  } else {
    kept.open(file);
  }
  std::string line;
  if (!*in || !std::getline(*in, line) || line != kWantMagic) return false;
  std::vector<Wish> wishes;
  std::vector<CopyWish> copies;
  while (std::getline(*in, line)) {
    std::istringstream row(line);
    if (line.compare(0, 5, "copy ") == 0) {
      row.ignore(5);
      CopyWish c{};
      SDL_Rect& r = c.spec.src;
      uint32_t tint = 0;
      if (row >> c.rasterW >> c.rasterH >> r.x >> r.y >> r.w >> r.h >> c.spec.w >> c.spec.h >> c.spec.flip >> tint &&
          c.rasterW > 0 && c.rasterH > 0 && c.rasterW <= maxTexture_ && c.rasterH <= maxTexture_ && r.x >= 0 &&
          r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= c.rasterW && r.y + r.h <= c.rasterH && c.spec.w > 0 &&
          c.spec.h > 0 && c.spec.w <= 2 * maxTexture_ && c.spec.h <= 2 * maxTexture_ && c.spec.flip >= 0 &&
          c.spec.flip <= 3) {
        c.spec.tint = {static_cast<Uint8>(tint >> 16), static_cast<Uint8>(tint >> 8), static_cast<Uint8>(tint),
                       static_cast<Uint8>(tint >> 24)};
        row.get();
        std::getline(row, c.image);
        if (!c.image.empty()) copies.push_back(std::move(c));
      }
      continue;
    }
    Wish wish;
    if (!(row >> wish.w >> wish.h) || !(wish.w > 0 && wish.h > 0 && wish.w < 1e5f && wish.h < 1e5f)) continue;
    row.get();
    std::getline(row, wish.image);
    if (!wish.image.empty()) wishes.push_back(std::move(wish));
  }
  PrepareAhead(wishes, copies);
  return !wishes.empty();
}

ImageCache::Made ImageCache::Analyse(SDL_Surface* rgba, bool vector, bool oneColour, const std::filesystem::path& disk,
                                     uint64_t hash, bool argb) {
  // ARGB8888 is what renderers (the software one above all) blit fastest. The
  // decoder's surfaces are RGBA32 and converted (told so by the caller: the format
  // record is not read off the game's thread, see StoreKept); kept pixels are read
  // in that format already.
  Made m;
  SDL_Surface* s = rgba;
  if (!argb) {
    s = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rgba);
  }
  if (!s) return m;
  m.w = s->w;
  m.h = s->h;
  bool opaque = true, uniform = true;
  uint32_t first = 0;
  if (s->w > 0 && s->h > 0) first = *static_cast<const uint32_t*>(s->pixels);
  for (int y = 0; y < s->h && (opaque || uniform); ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 255) opaque = false;
      if (row[x] != first) uniform = false;
    }
  }
  // Told so, or seen at a size where any detail of the drawing would show.
  uniform = uniform && vector && (oneColour || (s->w >= 32 && s->h >= 32));
  if (uniform && (s->w > 4 || s->h > 4)) {
    // One colour: a tiny copy draws the same at any size, and the colour is kept.
    if (SDL_Surface* small = ColourSurface(first)) {
      SDL_FreeSurface(s);
      s = small;
    }
    if (!disk.empty()) {
      std::string head(kPixMagic, 8);
      WriteWhole(ColourFile(disk, hash), head, &first, 4);
    }
  }
  m.surface = s;
  m.opaque = opaque;
  m.uniform = uniform;
  m.colour = first;
  return m;
}

const ImageCache::Entry* ImageCache::Insert(const std::string& image, SDL_Surface* rgba, bool oneColour, bool argb) {
  Made m = Analyse(rgba, IsVector(image), oneColour, diskCache, IsVector(image) ? hash_[image] : 0, argb);
  if (!m.surface) return nullptr;
  return Place(image, m);
}

namespace {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

const ImageCache::Entry* ImageCache::Place(const std::string& image, const Made& m) {
  SDL_Surface* s = m.surface;
  if (IsVector(image) && aspect_[image] <= 0 && m.h > 0) aspect_[image] = static_cast<float>(m.w) / m.h;
  // Kept pixels are the picture; the texture comes when something asks for it.
  SDL_Texture* t = keepSurfaces ? nullptr : MakeTexture(renderer_, s);
  Entry e{t, s->w, s->h, static_cast<size_t>(s->w) * s->h * 4, frame_, keepSurfaces ? s : nullptr, m.opaque,
          m.uniform, m.colour, m.fromMemory};
  if (!keepSurfaces) SDL_FreeSurface(s);
  if (!t && !keepSurfaces) {
    LogError("assets/sprites/" + image + ": cannot make a texture: " + SDL_GetError());
    failed_.insert(image);
    return nullptr;
  }
  // An opaque picture copied onto the canvas replaces what is there.
  if (e.surface && e.opaque) SDL_SetSurfaceBlendMode(e.surface, SDL_BLENDMODE_NONE);
  bytes_ += e.bytes;
  auto& list = entries_[image];
  list.push_back(e);
  return &list.back();
}

SDL_Texture* ImageCache::TextureOf(const Entry& entry) {
  if (entry.texture || !entry.surface) return entry.texture;
  auto& e = const_cast<Entry&>(entry);  // (the cache's own entry)
  e.texture = MakeTexture(renderer_, e.surface);
  if (!e.texture) {
    LogError("Drawing: cannot make a texture of " + std::to_string(e.w) + "x" + std::to_string(e.h) + " pixels: " +
             SDL_GetError());
    return nullptr;
  }
  const size_t more = static_cast<size_t>(e.w) * e.h * 4;
  e.bytes += more;
  bytes_ += more;
  return e.texture;
}

void ImageCache::EndFrame() {
  ++endFrames_;
  for (auto it = readyCopies_.begin(); it != readyCopies_.end();) {
    if (endFrames_ - it->second.frame > kReadyCopyFrames) {
      SDL_FreeSurface(it->second.surface);
      it = readyCopies_.erase(it);
    } else {
      ++it;
    }
  }
  drawnLast_.swap(drawnNow_);
  drawnNow_.clear();
  // Pictures prepared ahead become textures a few milliseconds' worth a frame,
  // from the second frame on (the first is the end of the start).
  if (!ahead_.empty() && endFrames_ > 1) Collect(kUploadMs);
  if (!noting_.empty() && ++notingFrames_ >= kNotedFrames) {
    WriteNote(noting_);
    noting_.clear();
  }
  if (bytes_ > budget_) Evict(budget_ / 4 * 3);
  usedBeforeLast_ = usedBefore_;
  usedBefore_ = frame_;
}

void ImageCache::SetScreenSize(int w, int h) {
  if (w == screenW_ && h == screenH_) return;  // (asked every frame)
  screenW_ = w, screenH_ = h;
  const size_t screen = static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4;
  budget_ = std::max(kFloorBytes, kScreensOfPictures * screen);
  if (bytes_ > budget_) Evict(budget_ / 4 * 3);
}

void ImageCache::WriteNote(const std::string& scene) {
  lateAdded_ = false;
  if (diskCache.empty() || screenW_ <= 0 || screenH_ <= 0) return;
  std::ostringstream out;
  out << kWantMagic << "\n";
  for (auto& wish : noted_) out << wish.w << " " << wish.h << " " << wish.image << "\n";
  for (auto& c : notedCopies_) {
    const SDL_Rect& r = c.spec.src;
    const SDL_Color& t = c.spec.tint;
    out << "copy " << c.rasterW << " " << c.rasterH << " " << r.x << " " << r.y << " " << r.w << " " << r.h << " "
        << c.spec.w << " " << c.spec.h << " " << c.spec.flip << " "
        << ((uint32_t(t.a) << 24) | (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b) << " " << c.image << "\n";
  }
  // On a worker: the game's thread never waits for the disk (a busy one can take a
  // few hundred milliseconds to make a file).
  auto job = std::make_shared<Job>();
  job->noteFile = SceneFile(scene);
  job->note = out.str();
  job->noteOrder = ++notesAsked;
  notesWritten_[job->noteFile.string()] = job->note;
  Enqueue(job, false);
}

void ImageCache::Evict(size_t target) {
  // Least recently used first, down to `target`; what this frame or the last drew
  // stays (else the next frame would make it again), and so does a picture from
  // memory (nothing could make it again).
  std::vector<std::pair<uint64_t, std::pair<std::string, const void*>>> all;
  auto id = [](const Entry& e) -> const void* { return e.surface ? static_cast<const void*>(e.surface) : e.texture; };
  for (auto& [name, list] : entries_)
    for (auto& e : list)
      if (e.lastUse <= usedBeforeLast_ && !e.fromMemory) all.push_back({e.lastUse, {name, id(e)}});
  std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [use, key] : all) {
    if (bytes_ <= target) break;
    auto& list = entries_[key.first];
    for (auto it = list.begin(); it != list.end(); ++it)
      if (id(*it) == key.second) {
        bytes_ -= it->bytes;
        if (it->texture) SDL_DestroyTexture(it->texture);
        SDL_FreeSurface(it->surface);
        list.erase(it);
        break;
      }
  }
}

}  // namespace ss::host
