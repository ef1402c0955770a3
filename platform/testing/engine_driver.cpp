// The test driver's engine set-up, pointer queueing and recording.
#include "platform/testing/engine_driver.h"

#include <random>

#include "platform/render/camera.h"

namespace ss {

// Runs the engine behind engine() frame by frame for a test and records what it reports. Pointer
// and key calls fill next_, Step hands that to a frame, and the engine answers through the trace
// sink, whose records the query methods filter. That engine is shared, not owned: it is reset here
// and again in the destructor, so two drivers alive at once would disturb each other. The data
// folder is deleted at the end only if it was made here.
EngineDriver::EngineDriver(ScriptRegistration registerScripts, std::optional<std::filesystem::path> dataDir) {
  Engine& en = engine();
  en.Reset();
  Logs().echo = false;
  Logs().Clear();
  en.scripts = ScriptRegistry{};
  if (registerScripts) registerScripts(en.scripts);
#ifdef SUGARSPOON_SOURCE_ASSETS
  en.assets.SetRoot(SUGARSPOON_SOURCE_ASSETS);
#endif
  std::string err;
  en.LoadSceneList(&err);
  if (dataDir) {
    dataDir_ = *dataDir;
  } else {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() / ("sugarspoon-test-" + std::to_string(rd()));
    ownsDataDir_ = true;
  }
  std::filesystem::create_directories(dataDir_);
  en.dataDir = dataDir_;
  en.prefs.Open(dataDir_ / "prefs.json");
  en.settings.Open(dataDir_ / Settings::kFileName);
  Camera::screenWidth = 1440;
  Camera::screenHeight = 960;
  Camera::bandAbove = Camera::bandBelow = 0;
  // The sink captures this and fills trace_ and sounds_, so it must not outlive the driver; the
  // destructor clears it.
  en.trace.sink = [this](const nlohmann::json& rec) {
    trace_.push_back(rec);
    if (rec["event"] == "sound")
      sounds_.push_back({rec["frame"].get<long long>(), rec["kind"].get<std::string>(), rec["clip"].get<std::string>()});
  };
  // Drawing stand-in: an off-screen picture in the camera's background colour, so
  // that scripts which take pictures run without a renderer.
  en.host = HostServices{};
  en.host.renderOffscreen = [](int w, int h, std::vector<uint8_t>* rgba) {
    Camera* cam = engine().mainCamera();
    Color c = cam ? cam->background : Color{0, 0, 0, 1};
    rgba->resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba->size(); i += 4) {
      (*rgba)[i] = static_cast<uint8_t>(Clamp01(c.r) * 255);
      (*rgba)[i + 1] = static_cast<uint8_t>(Clamp01(c.g) * 255);
      (*rgba)[i + 2] = static_cast<uint8_t>(Clamp01(c.b) * 255);
      (*rgba)[i + 3] = 255;
    }
    return w > 0 && h > 0;
  };
  // Taken last, so that errors logged during set-up stay out of errorCount().
  errorsAtStart_ = Logs().errorCount();
}

EngineDriver::~EngineDriver() {
  // Reset comes before the sink is cleared, while trace_ and sounds_ still exist to take anything
  // it emits.
  engine().Reset();
  engine().trace.sink = nullptr;
  if (ownsDataDir_) {
    std::error_code ec;
    // The error_code form reports a failed delete through ec; a filesystem exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(dataDir_, ec);
  }
}

bool EngineDriver::LoadScene(const std::string& name) { return engine().LoadSceneNow(name); }

void EngineDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Queued input goes to one frame only: Step(3) delivers it in the first frame and runs the
    // other two with a fresh FrameInput.
    FrameInput in = std::move(next_);
    next_ = FrameInput{};
    engine().Frame(in, kStep, kStep);
  }
}

// Rounds to the nearest frame, so 0.5 s is 30 steps even if the division lands just below 30;
// 0.005 s is 0.3 steps and runs none.
void EngineDriver::StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }

bool EngineDriver::StepUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (cond()) return true;
    Step();
  }
  // Checks once more, since the last step may have met the condition.
  return cond();
}

Vec3 EngineDriver::ScreenOf(Vec3 world) const {
  Camera* cam = engine().mainCamera();
  if (!cam) return world;
  return cam->WorldToScreenPoint(world);
}

void EngineDriver::Queue(PointerEvent::Type type, Vec3 world) {
  // Converted when queued, so the point follows the camera as it stands before the next frame
  // runs.
  Vec3 s = ScreenOf(world);
  next_.pointer.push_back({type, {s.x, s.y}});
}

void EngineDriver::Press(Vec3 w) { Queue(PointerEvent::Down, w); Step(); }
void EngineDriver::Move(Vec3 w) { Queue(PointerEvent::Move, w); Step(); }

void EngineDriver::Release() {
  PointerEvent up{PointerEvent::Up, {}};
  // Release where the pointer is.
  Vec3 p = engine().input.mousePosition();
  up.screen = {p.x, p.y};
  next_.pointer.push_back(up);
  Step();
}

void EngineDriver::Tap(Vec3 w) {
  Queue(PointerEvent::Down, w);
  Queue(PointerEvent::Up, w);
  Step();
}

void EngineDriver::Drag(Vec3 from, Vec3 to, int frames) {
  Press(from);
  // Starts at 1 because Press already used a frame at from; 10 frames move in tenths and end with
  // fraction 1 at to, 11 frames in all.
  for (int i = 1; i <= frames; ++i) Move(Lerp(from, to, static_cast<float>(i) / frames));
}

void EngineDriver::Back() {
  next_.back = true;
  next_.backUp = true;
  Step();
}

SceneObject* EngineDriver::Find(const std::string& path) const { return engine().world.FindPath(path); }

Vec3 EngineDriver::PositionOf(const std::string& path) const {
  SceneObject* o = Find(path);
  // A missing object gives a point a million units out, so TapAt and PressAt on it still run their
  // frame.
  return o ? o->position() : Vec3{1e6f, 1e6f, 0};
}

int EngineDriver::CountSounds(const std::string& kind, const std::string& clip) const {
  int n = 0;
  for (auto& s : sounds_)
    if (s.kind == kind && (clip.empty() || s.clip == clip)) ++n;
  return n;
}

std::vector<std::string> EngineDriver::scenesLoaded() const {
  std::vector<std::string> out;
  for (auto& r : trace_)
    if (r["event"] == "scene_loaded") out.push_back(r["name"]);
  return out;
}

std::vector<std::pair<std::string, int>> EngineDriver::prefWrites() const {
  std::vector<std::pair<std::string, int>> out;
  for (auto& r : trace_)
    if (r["event"] == "pref_set") out.emplace_back(r["key"], r["value"]);
  return out;
}

}  // namespace ss
