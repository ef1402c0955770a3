// sugarspoon_monkey: runs monkey sessions over the scenes and prints the figures.
//   sugarspoon_monkey [--scene NAME]... [--sessions N] [--frames N] [--seed S]
//                     [--shard K/N] [--out DIR] [--allowed FILE] [--verbose] [--write-replays]
//   sugarspoon_monkey --scene NAME --seed S --replay FILE     (reproduce a failure)
// Session i plays scene i mod (number of scenes) with seed S + i. With --shard K/N
// only the sessions with i mod N = K run, so N processes share one budget.
// Exit status: 0 when no session failed, 1 when one did, 2 on bad usage.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/monkey/monkey_session.h"

using namespace ss;

namespace {

// Plays a batch of monkey sessions, or replays one recorded session, and turns the outcome into
// printed figures and an exit status. main reads the options, then loads the allowed errors, which
// both paths need. With a replay file it runs that single session and returns; otherwise it picks
// the scenes, runs its share of the session numbers one after another and adds up what each
// MonkeyResult says. Usage reports a bad option, an unreadable error list or an empty scene list
// and gives the status 2.
int Usage(const char* why) {
  std::fprintf(stderr, "sugarspoon_monkey: %s\n(see the top of tests/monkey/monkey_main.cpp)\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  // A negative count stands for one session per scene and is filled in once the scenes are known.
  long long sessions = -1, frames = 5000;
  unsigned long long seed = 1;
  int shard = 0, shards = 1;
  bool verbose = false, replayAlways = false;
  std::string out = "monkey-out", allowedFile = SUGARSPOON_MONKEY_ALLOWED, replay;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on to the argument it returns, so the loop does not read that argument as an option
    // of its own.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--scene") scenes.push_back(value());
    else if (a == "--sessions") sessions = std::atoll(value().c_str());
    else if (a == "--frames") frames = std::atoll(value().c_str());
    else if (a == "--seed") seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--out") out = value();
    else if (a == "--allowed") allowedFile = value();
    else if (a == "--replay") replay = value();
    else if (a == "--verbose") verbose = true;
    else if (a == "--write-replays") replayAlways = true;
    else if (a == "--shard") {
      std::string v = value();
      // The values are compared only once both numbers were read; N must be at least 1, because it
      // is the step of the session loop.
      if (std::sscanf(v.c_str(), "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards)
        return Usage("--shard takes K/N with 0 <= K < N");
    } else return Usage(("unknown option " + a).c_str());
  }
  AllowedErrors allowed;
  std::string why;
  if (!allowed.Load(allowedFile, &why)) return Usage(why.c_str());
  Logs().echo = false;

  if (!replay.empty()) {
    if (scenes.size() != 1) return Usage("--replay needs one --scene");
    // The length comes from the replay file, so --frames has no effect here; the seed must be the
    // one printed with the failure, not the first seed of the batch.
    MonkeyResult r = ReplayMonkeyFile(scenes[0], seed, replay, 0, allowed);
    std::printf("replay %s: %lld frames, %s\n", replay.c_str(), r.framesRun, r.ok ? "no failure" : r.failure.c_str());
    return r.ok ? 0 : 1;
  }

  std::vector<std::string> present, missing;
  ScenesOnDisk(&present, &missing);
  // Only the default list leaves out scenes without a file; a scene named with --scene is played
  // as given and fails if it does not load.
  if (scenes.empty()) scenes = present;
  if (scenes.empty()) return Usage("no scene file to play");
  if (sessions < 0) sessions = static_cast<long long>(scenes.size());

  auto start = std::chrono::steady_clock::now();
  long long ran = 0, framesRun = 0, failures = 0, sounds = 0, leftScene = 0, quits = 0, finished = 0;
  for (long long i = shard; i < sessions; i += shards) {
    MonkeySettings s;
    // Scene and seed depend on i alone, not on the shard: with 3 scenes and --seed 1, session 4
    // plays the scene at index 1 with seed 5.
    s.scene = scenes[static_cast<size_t>(i) % scenes.size()];
    s.seed = seed + static_cast<unsigned long long>(i);
    s.frames = static_cast<int>(frames);
    s.outDir = out;
    s.replayAlways = replayAlways;
    MonkeyResult r = RunMonkeySession(s, allowed);
    ++ran;
    framesRun += r.framesRun;
    sounds += r.sounds;
    leftScene += (r.scenes.size() > 1 || r.missingSceneLoads > 0) ? 1 : 0;
    quits += r.quit ? 1 : 0;
    finished += r.levelFinished ? 1 : 0;
    if (verbose)
      std::printf("session %lld %s seed %llu: %lld frames, %lld sounds, %s%s\n", i, s.scene.c_str(),
                  static_cast<unsigned long long>(s.seed), r.framesRun, r.sounds,
                  r.levelFinished ? "level finished" : "level not finished", r.ok ? "" : ", FAILED");
    if (verbose) {  // how far each script got: its true flags
      auto state = nlohmann::json::parse(r.finalState, nullptr, false);
      if (!state.is_discarded() && state.contains("scripts"))
        for (auto& [cls, fields] : state["scripts"].items()) {
          std::string flags;
          for (auto& [k, v] : fields.items())
            if (v.is_boolean() && v.get<bool>()) flags += " " + k;
          std::printf("    %s:%s\n", cls.c_str(), flags.empty() ? " (no flag set)" : flags.c_str());
        }
    }
    if (!r.ok) {
      ++failures;
      std::printf("FAIL %s seed %llu: %s (replay: %s)\n", s.scene.c_str(), static_cast<unsigned long long>(s.seed),
                  r.failure.c_str(), r.replayFile.string().c_str());
      // Output to a file or pipe is buffered, so a crash in a later session could otherwise lose
      // this line.
      std::fflush(stdout);
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("monkey: sessions %lld, frames %lld, failures %lld, scenes %zu, %.1f s (%.0f frames/s)\n", ran,
              framesRun, failures, scenes.size(), secs, secs > 0 ? framesRun / secs : 0.0);
  std::printf("monkey: sounds played %lld; sessions that finished a level %lld, went on to another scene %lld, quit %lld\n",
              sounds, finished, leftScene, quits);
  for (auto& m : missing) std::printf("monkey: skipped %s (no scene file yet)\n", m.c_str());
  return failures ? 1 : 0;
}
