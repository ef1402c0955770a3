// ImageCache: sprite textures, rasterised from SVG for the pixel size they are
// drawn at (so art stays crisp at any window size and on high-DPI screens) and
// kept by size bucket. PNG and JPEG sprites load once at their own size.
// Rasterised pixels are also kept on disk (when a folder is given), keyed by the
// file's bytes and the size, so a scene drawn before starts without rasterising.
// A picture of one colour (a white rectangle) is kept once, at a tiny size, and
// drawn as a fill.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_sdl/sprite_copy.h"

namespace ss::host {

class ImageCache {
 public:
  // The largest sprite file read: the game's are under 100 KB, and the largest picture
  // decoded (8192 x 8192) holds this much uncompressed.
  static constexpr size_t kMaxSpriteFileBytes = size_t(256) << 20;
  ImageCache(SDL_Renderer* renderer, std::filesystem::path spritesRoot);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  struct Entry {
    SDL_Texture* texture;  // with keepSurfaces, null until asked for (TextureOf)
    int w, h;
    size_t bytes;
    uint64_t lastUse;
    SDL_Surface* surface;  // kept only when keepSurfaces (software drawing rescales from it)
    bool opaque;           // every pixel fully opaque: may be copied without blending
    bool uniform = false;  // every pixel the same colour (ARGB in `colour`): a fill
    uint32_t colour = 0;
    bool fromMemory = false;  // SetMemoryImage/SetMemoryTexture: cannot be made again, never evicted
  };
  // A texture of `image` (path under sprites/) good for drawing at about w x h
  // pixels; null when the file cannot be read (logged once per image).
  SDL_Texture* Get(const std::string& image, float w, float h) {
    const Entry* e = Lookup(image, w, h);
    return e ? TextureOf(*e) : nullptr;
  }
  // The entry's texture, made now if it has none yet: software drawing copies and
  // blends most pictures from their pixels itself, so it makes few.
  SDL_Texture* TextureOf(const Entry& e);
  const Entry* Lookup(const std::string& image, float w, float h);
  // Thread-safe: decodes a file's bytes (SVG rasterised at w x h, else PNG or JPEG at
  // its own size) into an RGBA32 surface, or says why not.
  static SDL_Surface* Decode(const std::string& bytes, bool vector, int w, int h, std::string* error);
  // Rasterises, on the worker threads, every image of `wanted` (image, w, h) that is
  // not cached yet, and waits for them, so a new scene's first frame does not draw
  // them one by one. A picture already on its way (prepared ahead) is waited for,
  // not made twice.
  struct Want {
    const std::string* image;
    float w, h;
  };
  void Prefetch(const std::vector<Want>& wanted);
  // Starts reading or rasterising pictures on the worker threads without waiting:
  // they become textures as they arrive (a few milliseconds' worth at each
  // EndFrame) or when a frame asks for them.
  struct Wish {
    std::string image;
    float w, h;
  };
  // Software drawing's copies of sprites at their drawn size (see sprite_copy.h):
  // those a scene makes are noted with its pictures, made on the workers next to
  // them when the scene is prepared, and taken by the frame that draws them.
  struct CopyWish {
    std::string image;
    int rasterW, rasterH;  // the raster the copy is made from
    CopySpec spec;
  };
  void PrepareAhead(const std::vector<Wish>& wishes, const std::vector<CopyWish>& copies = {});
  void NoteCopy(const std::string& image, int rasterW, int rasterH, const CopySpec& spec);
  // The copy `key` (CopyKey) made ahead, now the caller's to free; null when none is.
  SDL_Surface* TakeCopy(const std::string& key);
  // Off when frames are not drawn one after the other (a headless run that only
  // captures a frame or two): nothing is prepared ahead then.
  bool prepareAhead = true;
  // A picture wanted at a size not made yet, shown already at another, is drawn from
  // the largest raster it has while the new one is made on the workers (a window;
  // not where every frame must come out the same whatever the threads' pace).
  bool standIns = false;
  // Waits for every picture prepared ahead and makes it a texture at once.
  void FinishPrepared();
  // What a scene draws in its first frames is remembered in the disk cache (for
  // this screen size), so the next time the scene is coming its pictures can be
  // prepared while the one before it closes. SceneStarted begins the noting; a scene
  // added on top of others leaves out what was on show before it came (theirs).
  void SceneStarted(const std::string& scene, bool additive = false);
  // Prepares ahead the pictures remembered for `scene`; false when none are known
  // (true when nothing is prepared ahead at all).
  bool PrepareScene(const std::string& scene);
  // The pictures kept follow the size of the drawn view: this many screens' worth
  // of pixels (a scene's pictures at their drawn sizes and the next scene's prepared
  // ahead fit), never less than kFloorBytes (a tiny window still holds a scene).
  static constexpr size_t kScreensOfPictures = 12;
  static constexpr size_t kFloorBytes = size_t(48) << 20;
  void SetScreenSize(int w, int h);
  size_t budgetBytes() const { return budget_; }
  size_t preparing() const { return inFlight_.size(); }  // pictures prepared ahead, not yet textures
  size_t copiesReady() const { return readyCopies_.size(); }  // copies made ahead, not yet drawn
  bool keepSurfaces = false;
  // The folder of rasterised pixels kept between runs; empty keeps none.
  std::filesystem::path diskCache;
  // The image's pixels at about w x h as an RGBA32 surface (caller frees); for
  // pictures the host composes itself (the painted mask).
  SDL_Surface* Rasterise(const std::string& image, int w, int h);
  // Marks the end of a frame: old, unused textures may go once over budget.
  // A picture from memory, served under `name` like an image file (never evicted to disk).
  void SetMemoryImage(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h);
  // The same for a picture already in a texture (drawn off screen); the cache owns
  // the texture from now on. MemoryTexture gives it back while it is still served.
  void SetMemoryTexture(const std::string& name, SDL_Texture* texture, int w, int h);
  SDL_Texture* MemoryTexture(const std::string& name) const;
  void EndFrame();
  void Clear();
  uint64_t memoryVersion() const { return memoryVersion_; }  // counts SetMemoryImage calls
  size_t textureBytes() const { return bytes_; }
  static int Bucket(float pixels);  // the rasterising size for a drawn size
  // Runs fn(first, end) over bands of rows [0, rows) on a few threads at once and
  // waits for them (a large picture the game waits for, such as the photo).
  static void InBands(int rows, const std::function<void(int, int)>& fn);

 private:
  struct Plan {
    Entry* hit = nullptr;
    int w = 0, h = 0;  // the size to rasterise at on a miss
    float need = 0, largest = 0;  // the widths of a raster that serves
  };
  Plan PlanFor(const std::string& image, float w, float h);
  Entry* StandIn(const std::string& image);  // the largest raster of `image` there is, if any
  // With standIns: the raster to draw while the plan's size is made (a job for it
  // started if none is on its way); null when there is none, or the size has come
  // (it is placed then).
  Entry* StandInWhileMade(const std::string& image, const Plan& plan);
  // A decoded picture ready to become a texture: ARGB8888 pixels (a tiny one for one
  // colour) and what was seen in them. Made on any thread.
  struct Made {
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0;  // the picture's own size (before a one-colour picture shrinks)
    bool opaque = false, uniform = false;
    uint32_t colour = 0;
    bool fromMemory = false;
  };
  // `rgba` is the decoder's RGBA32 surface, or with `argb` one in the texture's format already.
  static Made Analyse(SDL_Surface* rgba, bool vector, bool oneColour, const std::filesystem::path& disk,
                      uint64_t hash, bool argb = false);
  const Entry* Insert(const std::string& image, SDL_Surface* rgba, bool oneColour = false, bool argb = false);
  const Entry* Place(const std::string& image, const Made& made);
  // The worker threads and their jobs: read from the disk cache or rasterise, then analyse.
  struct Job {
    std::string key, image;
    std::shared_ptr<const std::string> bytes;
    bool vector = false;
    uint64_t hash = 0;
    int w = 0, h = 0;
    std::filesystem::path kept;
    Made made;
    std::string error;
    std::vector<CopyWish> copyWishes;  // copies to make too, of a raster of their size (software drawing)
    std::vector<std::pair<std::string, SDL_Surface*>> copies;  // made: by CopyKey
    SDL_Surface* source = nullptr;  // only copies, of this raster (its refcount held)
    std::filesystem::path noteFile;  // only a scene's note to write: `note` into this file
    std::string note;
    uint64_t noteOrder = 0;  // notes of one file asked for later have higher numbers
    bool done = false;  // under mutex_
  };
  std::shared_ptr<Job> Submit(const std::string& image, const Plan& plan, bool urgent,
                              std::vector<CopyWish> copies = {});
  static void MakeCopies(Job& job, const SDL_Surface* raster);
  void Enqueue(const std::shared_ptr<Job>& job, bool urgent);
  // A picture on its way (prepared ahead, perhaps at a size of its own) that will
  // serve the plan's size; a frame waits for it rather than make another, so what is
  // drawn does not hang on how soon it came.
  std::shared_ptr<Job> OnItsWay(const std::string& image, const Plan& plan);
  void Hurry(const std::shared_ptr<Job>& job);  // to the front of the queue, if it waits there
  static void Run(Job& job);
  void WorkerLoop();
  void Wait(const std::shared_ptr<Job>& job);
  void Finish(const std::shared_ptr<Job>& job);  // the job's picture becomes a texture (or its error a log line)
  void Collect(double budgetMs);
  void NoteWant(const std::string& image, float w, float h);
  std::filesystem::path SceneFile(const std::string& scene) const;
  const std::string* FileBytes(const std::string& image);
  static bool IsVector(const std::string& image);
  void Evict(size_t target);  // down to `target` bytes, as far as may be

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  int maxTexture_ = 4096;
  std::map<std::string, std::vector<Entry>> entries_;
  std::map<std::string, std::string> files_;
  std::map<std::string, float> aspect_;  // an SVG's own width / height, from its header
  std::map<std::string, uint64_t> hash_;  // of the file's bytes, for the disk cache
  std::set<std::string> failed_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
  uint64_t memoryVersion_ = 0;
  void DropMemoryImage(const std::string& name);
  size_t budget_ = kFloorBytes;
  uint64_t usedBefore_ = 0;      // the use counter at the last EndFrame: later uses are this frame's
  uint64_t usedBeforeLast_ = 0;  // and at the one before: uses since are the last frame's or this one's

  // SDL shares one record per pixel format between all surfaces, counted behind a
  // lock the thread checker cannot see; held here for the formats the workers use,
  // a worker never frees one that another is taking.
  std::vector<SDL_PixelFormat*> formats_;
  std::mutex mutex_;
  std::condition_variable wake_, doneCv_;
  std::deque<std::shared_ptr<Job>> queue_;  // under mutex_
  bool stop_ = false;                        // under mutex_
  std::vector<std::thread> workers_;
  std::map<std::string, std::shared_ptr<Job>> inFlight_;  // game thread only: by image and size
  std::vector<std::shared_ptr<Job>> ahead_;               // prepared ahead, in the order asked
  // The scene being noted and what it drew.
  std::string noting_;
  int notingFrames_ = 0;
  std::vector<Wish> noted_;
  std::set<std::string> notedKeys_;
  std::vector<CopyWish> notedCopies_;
  // Past its first frames, a picture the scene shows for the first time (a story's
  // next page, a level's finished cake) is noted too, at its first size with its
  // first copies, and the note written again when the next scene comes.
  std::string lateOf_;                        // the scene still noted so
  std::set<std::string> seenImages_;          // images the note has
  std::map<std::string, int> lateCopiesOf_;   // copies noted of each picture seen late
  bool lateAdded_ = false;
  static constexpr int kLateCopies = 2;
  void WriteNote(const std::string& scene);
  std::map<std::string, std::string> notesWritten_;  // by file: the notes this run wrote
  struct ReadyCopy {
    SDL_Surface* surface;
    uint64_t frame;  // the EndFrame count when it arrived
  };
  std::map<std::string, ReadyCopy> readyCopies_;
  uint64_t endFrames_ = 0;
  static constexpr uint64_t kReadyCopyFrames = 600;  // a copy made ahead and not drawn in 10 s goes
  std::set<std::string> drawnNow_, drawnLast_, drawnBefore_;  // images drawn this frame, the last, before the scene
  int screenW_ = 0, screenH_ = 0;
  static constexpr int kNotedFrames = 30;
  static constexpr double kUploadMs = 4;  // textures made of pictures prepared ahead, a frame
};

}  // namespace ss::host
