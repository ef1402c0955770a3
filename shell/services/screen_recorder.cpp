// Capture, file naming, the writing thread and the photo effect.
#include "shell/services/screen_recorder.h"

#include <fnmatch.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/core/thread_priority.h"
#include "platform/engine/engine.h"
#include "platform/files/atomic_file.h"
#include "platform/render/sprite_view.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "platform/ui/button_call.h"
#include "shell/services/photo_layout.h"
#include "shell/services/sound_manager.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

using Encoder = std::function<bool(const std::vector<uint8_t>&, int, int, const std::string&, int,
                                   std::vector<uint8_t>*)>;
using Scaler = std::function<void(const std::vector<uint8_t>&, int, int, std::vector<uint8_t>*, int, int)>;

// One file to write. The main thread fills it and never touches it again until
// `done`; the writing thread fills in the result.
struct ScreenshotJob {
  std::string path;
  std::string header;
  std::vector<uint8_t> data;
  // PNG and JPEG are encoded on the writing thread, from the photo's picture; RAW
  // and PPM rows (RGB, bottom to top) are made there from it too.
  std::shared_ptr<const ScreenRecorder::Picture> picture;
  // When set, `picture` is the screen's picture, scaled here to width x height first.
  Scaler scale;
  int width = 0, height = 0;
  bool rgbRows = false;
  std::string encodeAs;
  int quality = 0;
  Encoder encode;

  std::atomic<bool> done{false};
  bool ok = false;
  std::string error;
  bool reported = false;  // main thread only
};

// One row. Each pixel is copied as four bytes, the fourth overwritten by the next
// pixel; the last pixel takes three, so nothing spills past the row.
void RgbaToRgb(const uint8_t* __restrict rgba, uint8_t* __restrict rgb, int n) {
  if (n <= 0) return;
  for (int i = 0; i + 1 < n; ++i) std::memcpy(rgb + 3 * i, rgba + 4 * i, 4);
  std::memcpy(rgb + 3 * (n - 1), rgba + 4 * (n - 1), 3);
}

// The name after a taken one: the picture's number plus one ("screen_1920x1080_7.ppm"
// -> "screen_1920x1080_8.ppm").
fs::path NextNumber(const fs::path& taken) {
  const std::string stem = taken.stem().string();
  const size_t digits = stem.find_last_not_of("0123456789") + 1;
  const long number = std::strtol(stem.c_str() + digits, nullptr, 10);
  return taken.parent_path() / (stem.substr(0, digits) + std::to_string(number + 1) + taken.extension().string());
}

// The writing thread's work: encode if needed, then write the file atomically.
void WriteScreenshot(ScreenshotJob& job) {
  if (job.scale) {
    const ScreenRecorder::Picture& from = *job.picture;
    auto full = std::make_shared<ScreenRecorder::Picture>(ScreenRecorder::Picture{job.width, job.height, 4, {}});
    job.scale(from.pixels, from.width, from.height, &full->pixels, job.width, job.height);
    const size_t bytes = static_cast<size_t>(job.width) * job.height * 4;
    if (full->pixels.size() != bytes) {
      job.error = "the picture could not be scaled to " + std::to_string(job.width) + "x" + std::to_string(job.height);
      return;
    }
    for (size_t i = 3; i < bytes; i += 4) full->pixels[i] = 255;
    job.picture = std::move(full);
  }
  if (job.rgbRows) {
    const ScreenRecorder::Picture& pic = *job.picture;
    const size_t w = static_cast<size_t>(pic.width), h = static_cast<size_t>(pic.height);
    job.data.resize(w * h * 3);
    for (size_t y = 0; y < h; ++y)
      RgbaToRgb(pic.pixels.data() + 4 * w * y, job.data.data() + 3 * w * (h - 1 - y), pic.width);
  }
  if (!job.encodeAs.empty()) {
    const ScreenRecorder::Picture& pic = *job.picture;
    if (!job.encode || !job.encode(pic.pixels, pic.width, pic.height, job.encodeAs, job.quality, &job.data)) {
      job.error = "the picture could not be encoded as " + job.encodeAs;
      return;
    }
  }
  // The folder is made here, not while the game waits: on a busy disk making one can
  // take a few hundred milliseconds.
  std::error_code ec;
  fs::create_directories(fs::path(job.path).parent_path(), ec);
  // Never over a picture already there, even one that came while this one was written
  // (another game on the same folder): it takes the next free number then.
  fs::path placed = job.path;
  job.ok = WriteNewFileAtomically(&placed, NextNumber, {job.header, BytesOf(job.data)}, &job.error);
  job.path = placed.string();
}

void Report(ScreenshotJob& job) {
  if (job.reported) return;
  job.reported = true;
  if (job.ok) {
    Log("Wrote screenshot " + job.path + " of size " + std::to_string(job.data.size()));
    engine().trace.Emit("file_written", {{"path", job.path}, {"bytes", job.header.size() + job.data.size()}});
  } else {
    LogError("Could not write screenshot " + job.path + ": " + job.error);
  }
}

// Frames after the press at which a run of fixed steps reports its photo, the
// writing thread waited for then (it is done long before in a window).
constexpr int kFixedStepReportFrames = 30;

// Waits on the main thread for the writing thread, then reports. Owns no
// component, so the report comes even when the scene has gone meanwhile. A run of
// fixed steps reports on a frame that depends only on the run, so that the same run
// gives the same trace whatever the disk; otherwise as soon as the file is there.
Routine ReportWhenWritten(std::shared_ptr<ScreenshotJob> job) {
  if (engine().clock.fixedStep) {
    co_await WaitFrames(kFixedStepReportFrames);
    job->done.wait(false, std::memory_order_acquire);
  } else {
    while (!job->done.load(std::memory_order_acquire)) co_await WaitFrames(1);
  }
  Report(*job);
}

// The writing threads of this run. Those still at work when the game ends are
// waited for, so that quitting right after a photo neither loses the picture nor
// leaves its temporary behind. Used from the main thread only.
class Writers {
 public:
  static Writers& Get() {
    static Writers writers;
    return writers;
  }
  Writers() { engine().AddFinisher([this] { FinishAll(); }); }
  ~Writers() { FinishAll(); }
  // Every file written and reported, in the order of the presses (before the run
  // ends: its last photo is in the trace too).
  void FinishAll() {
    for (auto& w : running_) {
      if (w.thread.joinable()) w.thread.join();
      Report(*w.job);
    }
    running_.clear();
  }
  void Start(std::shared_ptr<ScreenshotJob> job) {
    // Threads that are done only have to be joined; their jobs are kept until reported.
    for (auto it = running_.begin(); it != running_.end();) {
      if (it->job->done.load(std::memory_order_acquire) && it->thread.joinable()) it->thread.join();
      if (!it->thread.joinable() && it->job->reported) it = running_.erase(it);
      else ++it;
    }
    auto work = [job] {
      GiveWayToTheGame();  // (the photo is still flying across the screen)
      WriteScreenshot(*job);
      job->done.store(true, std::memory_order_release);
      job->done.notify_all();
    };
    try {
      running_.push_back({std::thread(work), job});
    } catch (const std::system_error&) {
      work();  // no thread to be had: write now rather than lose the picture
      running_.push_back({std::thread(), job});
    }
    StartRoutine(nullptr, ReportWhenWritten(std::move(job)));
  }

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<ScreenshotJob> job;
  };
  std::vector<Running> running_;
};

// The file to write, its picture still to come; none without a name (the folder is
// outside the data folder, which has been said).
std::shared_ptr<ScreenshotJob> NewJob(std::string path, ScreenRecorder::Format format, const ScreenRecorder::Rect& rect) {
  if (path.empty()) return nullptr;
  auto job = std::make_shared<ScreenshotJob>();
  job->path = std::move(path);
  job->width = rect.width;
  job->height = rect.height;
  switch (format) {
    case ScreenRecorder::PPM:
      job->header = "P6\n" + std::to_string(rect.width) + " " + std::to_string(rect.height) + "\n255\n";
      [[fallthrough]];
    case ScreenRecorder::RAW:
      job->rgbRows = true;
      break;
    case ScreenRecorder::PNG:
    case ScreenRecorder::JPG:
      job->encodeAs = ScreenRecorder::Extension(format);
      job->quality = ScreenRecorder::kJpegQuality;
      job->encode = engine().host.encodeImage;
      break;
  }
  return job;
}

void StartWriting(std::shared_ptr<ScreenshotJob> job, std::shared_ptr<const ScreenRecorder::Picture> picture) {
  // A picture of another size (the screen's own) is scaled to the file's on the writing thread.
  if (picture->width != job->width || picture->height != job->height) job->scale = engine().host.scaleImage;
  job->picture = std::move(picture);
  Writers::Get().Start(std::move(job));
}

int CountMatching(const std::string& dir, const std::string& pattern) {
  int n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    if (::fnmatch(pattern.c_str(), it->path().filename().c_str(), 0) == 0) ++n;
  }
  return n;
}

// A folder the scene gives, placed in the data folder: a relative one below it, an
// absolute one only when it lies inside it. Links and ".." are followed as far as
// they exist, so neither leads out. False when the folder would be outside.
bool InsideDataFolder(const fs::path& dataDir, const std::string& given, std::string* folder) {
  const fs::path asked = fs::path(given).is_absolute() ? fs::path(given) : dataDir / given;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
  if (ec) return false;
  const fs::path real = fs::weakly_canonical(fs::absolute(asked, ec), ec);
  if (ec) return false;
  const fs::path rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return false;
  *folder = asked.string();
  return true;
}

}  // namespace

const char* ScreenRecorder::Extension(Format f) {
  switch (f) {
    case RAW: return "raw";
    case JPG: return "jpg";
    case PNG: return "png";
    case PPM: return "ppm";
  }
  return "ppm";
}

void ScreenRecorder::Fields(FieldVisitor& v) {
  v.Public("captureWidth", captureWidth);
  v.Public("captureHeight", captureHeight);
  v.Public("hideGameObjects", hideGameObjects);
  v.Public("optimizeForManyScreenshots", optimizeForManyScreenshots);
  // The format is stored by its number, as the enumeration gives it.
  int formatNumber = format;
  v.Public("format", formatNumber);
  if (formatNumber != format) {
    if (formatNumber >= RAW && formatNumber <= PPM) {
      format = static_cast<Format>(formatNumber);
    } else {
      LogError("ScreenRecorder.format: " + std::to_string(formatNumber) +
               " is not a format (0 RAW, 1 JPG, 2 PNG, 3 PPM); PPM is used");
      format = PPM;
    }
  }
  v.Public("folder", folder);
  v.Private("counter", counter);
  v.Public("CameraPicClickSound", CameraPicClickSound);
}

// The book the photo opens, and what the photo is drawn into, ready before the
// press: asked for with the level, not when the button appears (the press may come at once).
void ScreenRecorder::SceneLoaded() {
  engine().PrepareScene("ReceipeBook");
  if (engine().host.prepareCapture) engine().host.prepareCapture();
}

void ScreenRecorder::Start() {
  myCamera = engine().mainCamera();
  if (auto* b = object()->GetComponent<UIButton>()) b->AddListener(CallOn(this, &ScreenRecorder::takeScreenShot));
}

void ScreenRecorder::takeScreenShot() {
  for (auto& o : hideGameObjects)
    if (o) o->SetActive(false);

  if (!renderTexture) {
    rect = {0, 0, captureWidth, captureHeight};
    renderTexture = std::make_shared<Picture>(Picture{rect.width, rect.height, 4, {}});
    screenShot = std::make_shared<Picture>(Picture{rect.width, rect.height, 3, {}});
  }
  photoTexture = nullptr;
  photoOnShow = false;
  if (engine().host.captureScreen) {
    if (!CaptureLate()) LogError("Cannot take a screenshot: the scene cannot be drawn off screen");
  } else if (!Capture()) {
    LogError("Cannot take a screenshot: the scene cannot be drawn off screen");
  } else if (auto job = NewJob(uniqueFilename(rect.width, rect.height), format, rect); job) {
    StartWriting(std::move(job), photoTexture);
  }

  if (!optimizeForManyScreenshots) {
    renderTexture = nullptr;
    screenShot = nullptr;
  }
  ScreenShotEffect();
}

bool ScreenRecorder::CaptureLate() {
  // The pixels may come before the file is named (drawn in memory) or frames after
  // (read back from the graphics card), when this button may be gone: whichever
  // comes second starts the writing.
  struct Delivery {
    std::shared_ptr<ScreenshotJob> job;
    std::shared_ptr<const Picture> picture;
    bool named = false;
  };
  auto delivery = std::make_shared<Delivery>();
  const bool drawn = engine().host.captureScreen("mem:photo", &shownWidth_, &shownHeight_, [delivery](std::vector<uint8_t>&& rgba, int w, int h) {
    delivery->picture = std::make_shared<Picture>(Picture{w, h, 4, std::move(rgba)});
    if (delivery->job) StartWriting(std::move(delivery->job), delivery->picture);
  });
  if (!drawn) return false;
  photoOnShow = true;
  if (auto job = NewJob(uniqueFilename(rect.width, rect.height), format, rect); job && delivery->picture) StartWriting(std::move(job), delivery->picture);
  else delivery->job = std::move(job);
  return true;
}

bool ScreenRecorder::Capture() {
  int w = rect.width, h = rect.height;
  if (w <= 0 || h <= 0) return false;
  const HostServices& host = engine().host;
  // A host that can draw the screen and scale it elsewhere gives the screen's own
  // picture: the photo shows that (at the picture's size on screen), and the file's
  // picture is scaled from it on the writing thread, not while the game waits.
  if (host.renderScreen && host.scaleImage) {
    if (!host.renderScreen(&renderTexture->pixels, &w, &h) || w <= 0 || h <= 0) return false;
  } else if (!host.renderOffscreen || !host.renderOffscreen(w, h, &renderTexture->pixels)) {
    return false;
  }
  const size_t pixels = static_cast<size_t>(w) * h;
  if (renderTexture->pixels.size() != pixels * 4) return false;
  // The RGB picture with its rows from the bottom up (the texture's own order,
  // which RAW and PPM files carry) is made from the photo on the writing thread.
  // The photo is the same picture, opaque, as a PNG round trip of it would give;
  // it takes over the read-back pixels, and the next capture reads into new ones.
  auto photo = std::make_shared<Picture>(Picture{w, h, 4, std::move(renderTexture->pixels)});
  renderTexture->pixels.clear();
  uint8_t* p = photo->pixels.data();
  for (size_t i = 3; i < pixels * 4; i += 4) p[i] = 255;
  photoTexture = std::move(photo);
  return true;
}

std::string ScreenRecorder::uniqueFilename(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string ext = Extension(format);
  if (folder.empty()) {
    // The default folder too keeps inside the data folder: a link there leading out is not followed.
    const std::string photos = engine().dataDir.string() + "/screenshots";
    std::string inside;
    if (!InsideDataFolder(engine().dataDir, "screenshots", &inside)) {
      LogError("ScreenRecorder: " + photos + " leads outside the data folder (a link); the picture is not saved");
      return "";
    }
    folder = photos;
    counter = CountMatching(folder, "screen_" + size + "*." + ext);  // (made by the writing thread)
  } else if (!InsideDataFolder(engine().dataDir, folder, &folder)) {
    LogError("ScreenRecorder.folder \"" + folder + "\" is outside the data folder " + engine().dataDir.string() +
             "; the picture is not saved");
    return "";
  }
  // The count is where the numbering starts; a gap in the old numbers (a picture
  // deleted) would give a name that is taken, so taken names are passed over.
  std::string name;
  std::error_code ec;
  do {
    name = folder + "/screen_" + size + "_" + std::to_string(counter) + "." + ext;
    ++counter;
  } while (fs::symlink_status(name, ec).type() != fs::file_type::not_found && !ec);
  return name;
}

void ScreenRecorder::ScreenShotEffect() {
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(CameraPicClickSound);

  Ref<SceneObject> photo;
  if (photoTexture || photoOnShow) {
    photo = engine().world.Create("Photo", object()->sceneId());
    photo->SetPosition({0, 0, 0});
    // The host shows the picture from memory; without a host the photo keeps its
    // place, size and motion but shows no image.
    PhotoLayout layout;
    if (photoOnShow) {
      layout.image = "mem:photo";  // (the host shows it already)
      layout.pictureWidth = shownWidth_, layout.pictureHeight = shownHeight_;
    } else {
      if (engine().host.showImage) {
        engine().host.showImage("mem:photo", photoTexture->pixels, photoTexture->width, photoTexture->height);
        layout.image = "mem:photo";
      }
      layout.pictureWidth = photoTexture->width, layout.pictureHeight = photoTexture->height;
    }
    layout.captureWidth = rect.width, layout.captureHeight = rect.height;
    if (myCamera) layout.viewHeight = 2 * myCamera->orthographicSize;
    // Above every sprite of the scene, those being dragged (or drawn as if, like a
    // pan's front lip) too; still under the book that comes up over it.
    layout.sortingLayerName = "Drag_Layer";
    LayOutPhoto(*photo, layout);  // laid out as its file, at the view's height
  }

  engine().LoadScene("ReceipeBook", LoadMode::Additive);

  if (photo) {
    ScaleTo(photo, 0.85f, 1);
    JumpTo(photo, photo->position(), 1, 3, 1).WhenDone([photo] {
      if (!photo) return;
      ScaleTo(photo, 0, 0.6f).WhenDone([photo] {
        if (photo) engine().world.Destroy(photo);
      });
    });
  }
}

}  // namespace ss
