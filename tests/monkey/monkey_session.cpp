// Running and replaying monkey sessions.
#include "tests/monkey/monkey_session.h"

#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/automation/replay.h"
#include "platform/engine/state_dump.h"
#include "platform/render/camera.h"
#include "app/game_driver.h"
#include "shell/levels/level_controller.h"
#include "tests/monkey/monkey_fingers.h"

namespace ss {
namespace {

// Runs one monkey session, fresh or replayed, and fills in a MonkeyResult. Both kinds go through
// Run, which loads the scene, steps the engine and checks each frame; they differ in the feed
// callback, which takes events from MonkeyFingers or from a ReplayPlayer. A fresh session also
// records its events as it feeds them, and WriteReplay saves them when the session failed or a
// replay was asked for. The loop ends at the first failure, at a quit or when the frames run out.
std::string CurrentScene() {
  auto& loaded = engine().loadedScenes();
  return loaded.empty() ? std::string() : loaded.front().name;
}

// The frame loop shared by a fresh session and a replay: `feed` fills each
// frame's input; the checks run after each frame.
void Run(const std::string& scene, uint64_t seed, long long frames, const AllowedErrors& allowed,
         const std::function<void(long long, FrameInput&)>& feed, MonkeyResult* r) {
  GameDriver d;
  // Seeded before the load, so that random choices made while the scene loads follow the seed too.
  d.e().Seed(seed);
  if (!d.LoadScene(scene)) {
    r->failure = "scene " + scene + " does not load";
    for (auto& l : Logs().lines())
      if (l.error) r->failure += ": " + l.text;
    return;
  }
  r->scenes.push_back(scene);
  // Made after the load, so errors logged while loading are not held against the first frame;
  // declared after d, so its log hook comes off before the driver goes away.
  MonkeyChecks checks(allowed);
  for (long long frame = 0; frame < frames; ++frame) {
    FrameInput in;
    feed(frame, in);
    checks.BeforeFrame();
    std::string failure;
    // A caught exception becomes an ordinary failure, so the session still gets its replay file.
    try {
      d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
    } catch (const std::exception& ex) {
      failure = std::string("exception escaped the frame: ") + ex.what();
    } catch (...) {
      failure = "exception escaped the frame";
    }
    // Counted before the checks: a failure in frame 41 gives 42, the length a replay needs to
    // reach it again.
    r->framesRun = frame + 1;
    // Read after the frame, so when a frame changes the scene its errors are matched against the
    // new scene's allowed list.
    std::string now = CurrentScene();
    if (failure.empty()) failure = checks.AfterFrame(now);
    if (!now.empty() && now != r->scenes.back()) r->scenes.push_back(now);
    if (!failure.empty()) {
      r->failure = "frame " + std::to_string(frame) + " in " + now + ": " + failure;
      break;
    }
    if (d.e().quitRequested()) {
      r->quit = true;
      break;
    }
  }
  r->ok = r->failure.empty();
  r->sounds = static_cast<long long>(d.sounds().size());
  r->missingSceneLoads = checks.missingSceneLoads();
  // Looks at the world as the last frame left it; a next button that was shown and hidden again
  // does not count.
  d.e().world.Walk([&](SceneObject* o) {
    for (auto& c : o->components())
      if (auto* level = dynamic_cast<LevelController*>(c.get()); level && level->nextButton &&
                                                                 level->nextButton->activeSelf())
        r->levelFinished = true;
    return true;
  });
  r->finalState = DumpState(d.e()).dump();
}

void WriteReplay(const MonkeySettings& s, MonkeyResult* r) {
  std::error_code ec;
  std::filesystem::create_directories(s.outDir, ec);
  r->replayFile = s.outDir / (s.scene + "_seed" + std::to_string(s.seed) + ".replay");
  std::ofstream out(r->replayFile);
  // ReplayMonkeyFile reads the frame count after the last comma of this line, so the line must
  // keep its start and its ending.
  out << "# monkey session: scene " << s.scene << ", seed " << s.seed << ", " << r->framesRun << " frames\n"
      << "# " << (r->ok ? "passed" : r->failure) << "\n"
      << "# while: " << r->gesture << "\n"
      << "# again: sugarspoon_monkey --scene " << s.scene << " --seed " << s.seed << " --replay "
      << r->replayFile.filename().string() << "\n"
      << "#    or: sugarspoon --headless --fixed-step --size 1440x960 --seed " << s.seed << " --scene " << s.scene
      << " --frames " << r->framesRun << " --replay " << r->replayFile.filename().string() << "\n";
  for (auto& line : r->replay) out << line << "\n";
  if (r->ok) return;
  std::ofstream list(s.outDir / "failures.txt", std::ios::app);
  list << s.scene << " seed " << s.seed << ": " << r->failure << "\n";
}

}  // namespace

MonkeyResult RunMonkeySession(const MonkeySettings& s, const AllowedErrors& allowed) {
  MonkeyResult r;
  MonkeyFingers fingers(s.seed);
  auto feed = [&](long long frame, FrameInput& in) {
    Camera* cam = engine().mainCamera();
    for (auto& ev : fingers.EventsFor(frame)) {
      if (ev.action == MonkeyEvent::Back) {
        in.back = true;
      } else {
        if (!cam) continue;  // as a replay would: no camera, no pointer
        Vec3 p = cam->WorldToScreenPoint(ev.world);
        PointerEvent::Type t = ev.action == MonkeyEvent::Down ? PointerEvent::Down
                               : ev.action == MonkeyEvent::Up ? PointerEvent::Up
                                                              : PointerEvent::Move;
        in.pointer.push_back({t, {p.x, p.y}});
      }
      // Recorded in world units, after the camera test, so the file holds just the events the
      // engine was given.
      r.replay.push_back(ReplayLine(ev));
    }
    r.gesture = fingers.gesture();
  };
  Run(s.scene, s.seed, s.frames, allowed, feed, &r);
  // A scene that did not load has nothing to replay.
  if ((!r.ok || s.replayAlways) && !s.outDir.empty() && !r.scenes.empty()) WriteReplay(s, &r);
  return r;
}

MonkeyResult ReplayMonkeyFile(const std::string& scene, uint64_t seed, const std::filesystem::path& file,
                              int frames, const AllowedErrors& allowed) {
  MonkeyResult r;
  std::vector<ReplayEvent> events;
  std::string why;
  if (!LoadReplayFile(file.string(), &events, &why)) {
    r.failure = why;
    return r;
  }
  // The session may have failed in a pause after its last event: the header
  // ("# monkey session: scene S, seed N, F frames") says how long it ran.
  long long total = frames;
  // With a last event at frame 40 and a header of 97 frames, total goes to 41 and then to 97.
  if (!events.empty()) total = std::max(total, events.back().frame + 1);
  std::ifstream head(file);
  std::string first;
  std::getline(head, first);
  if (auto comma = first.rfind(", "); first.rfind("# monkey session:", 0) == 0 && comma != std::string::npos)
    total = std::max(total, std::atoll(first.c_str() + comma + 2));
  ReplayPlayer player(std::move(events), file.string());
  Run(scene, seed, total, allowed, [&](long long frame, FrameInput& in) { player.Feed(frame, in); }, &r);
  return r;
}

void ScenesOnDisk(std::vector<std::string>* present, std::vector<std::string>* missing) {
  GameDriver d;
  // Keeps the order of the scene list, which decides the scene each session number plays by
  // default.
  for (auto& name : d.e().sceneList())
    (d.e().assets.Exists("scenes/" + name + ".json") ? present : missing)->push_back(name);
}

}  // namespace ss
