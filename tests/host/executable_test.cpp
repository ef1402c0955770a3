// The built sugarspoon executable, run headless as a tester or CI would: replay
// in, trace, dump and capture out; wrong input refused with one clear message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/host_sdl/image_codec.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class Executable : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time apart. The
    // id can come round again, so whatever an earlier process left under the same name is removed
    // first.
    dir = fs::temp_directory_path() /
          ("ss-exe-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Result {
    int status;
    std::string err;
  };
  // `env`: variable assignments put before the command ("NAME=value ..."), or shell
  // commands ended by ';' run before it (a file-size limit).
  Result Run(const std::string& args, const std::string& env = "") {
    std::string cmd = env + (env.empty() ? "" : " ") + "'" + SUGARSPOON_EXE + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>'" +
                      (dir / "err.txt").string() + "'";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Read(dir / "err.txt")};
  }
  // A headless fixed-step run with its own data folder.
  Result Game(const std::string& args, const std::string& env = "") {
    return Run("--headless --fixed-step --seed 7 --data-dir '" + (dir / "data").string() + "' " + args, env);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<json> Trace(const fs::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Starts the game in the background, in real time (a frame every 1/60 s), its
  // output in `name`.out; returns once its trace `name`.jsonl holds the first frame.
  // The signals are as a terminal gives them (not ignored, as a shell's background job has them).
  pid_t StartRunning(const std::string& name, std::vector<std::string> args) {
    const std::string trace = (dir / (name + ".jsonl")).string(), out = (dir / (name + ".out")).string();
    args.insert(args.begin(), {SUGARSPOON_EXE, "--headless", "--seed", "7", "--frames", "100000", "--trace", trace});
    std::vector<char*> argv;  // (made before the fork: the child only calls what is safe there)
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      for (int sig : {SIGHUP, SIGQUIT, SIGINT, SIGTERM}) ::signal(sig, SIG_DFL);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 400 && Read(trace).find('\n') == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(Read(trace).find('\n'), std::string::npos) << name << " did not start: " << Read(out);
    return pid;
  }
  // Waits for a process started so; its exit status, or -1 when it did not exit by itself.
  static int Finished(pid_t pid) {
    int rc = 0;
    if (::waitpid(pid, &rc, 0) != pid) return -1;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  fs::path dir;
};

TEST_F(Executable, ReplayDrivesALevelAndTheTraceTellsWhatHappened) {
  // Baklava 1: the bowls arrive within 2.5 s; then the sugar bowl is dragged onto the pan.
  std::string replay = Write("drag.txt",
                             "# pick up the sugar bowl and bring it to the pan\n"
                             "170 down @Baklava_1.sugerBowl\n"
                             "171 move 2.5 -0.8\n"
                             "172 move 1.5 -0.6\n"
                             "173 move 0.6 -0.4\n"
                             "174 move @Pan\n");
  std::string trace = (dir / "trace.jsonl").string();
  // The last move of the replay is on frame 174, so 300 frames leave more than two seconds for
  // what follows it.
  auto r = Game("--scene 7.Baklava_1 --frames 300 --replay '" + replay + "' --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  auto records = Trace(trace);
  ASSERT_FALSE(records.empty());
  for (auto& rec : records) {
    SCOPED_TRACE(rec.dump());
    ASSERT_TRUE(rec.contains("frame") && rec.contains("t") && rec.contains("rt") && rec.contains("event"));
  }
  EXPECT_EQ(records.front()["event"], "scene_loaded");
  EXPECT_EQ(records.front()["name"], "7.Baklava_1");
  EXPECT_EQ(records.front()["mode"], "single");
  EXPECT_EQ(records.front()["frame"], 0);
  EXPECT_EQ(records.back()["event"], "quit");
  // Frames count from 0, so the last of 300 is 299, while the clocks checked next have run for all
  // 300 steps and read 300 / 60 = 5.0 seconds.
  EXPECT_EQ(records.back()["frame"], 299);
  // Fixed step: game and real time are the frame count over 60.
  EXPECT_NEAR(records.back()["t"].get<double>(), 300 / 60.0, 1e-3);
  EXPECT_NEAR(records.back()["rt"].get<double>(), 300 / 60.0, 1e-3);
  // Gives the first sound record of that kind whose clip name begins with clip, or null. The
  // pointer points into records, which must not change while it is in use. The event is tested
  // first because other records need not have a kind or a clip.
  auto find = [&](const std::string& kind, const std::string& clip) -> const json* {
    for (auto& rec : records)
      if (rec["event"] == "sound" && rec["kind"] == kind && rec["clip"].get<std::string>().rfind(clip, 0) == 0)
        return &rec;
    return nullptr;
  };
  const json* click = find("effect", "click");
  ASSERT_NE(click, nullptr) << "the press on frame 170 picks the bowl up with a click";
  EXPECT_EQ((*click)["frame"], 170);
  const json* cheer = find("effect", "cheer_");
  ASSERT_NE(cheer, nullptr) << "the bowl reached the pan";
  // The four moves are on frames 171 to 174. The bowl may touch the pan on any of them, so a range
  // is checked and not one frame.
  EXPECT_GT((*cheer)["frame"].get<int>(), 170);
  EXPECT_LE((*cheer)["frame"].get<int>(), 174);
  EXPECT_NE(find("loop", "pour_sugar"), nullptr);
}

TEST_F(Executable, DumpAndCaptureAreWrittenAndTraced) {
  // The shots folder is not made here: the capture succeeds only if the executable creates the
  // missing parent folder itself.
  std::string trace = (dir / "t.jsonl").string(), dump = (dir / "state.json").string(),
              shot = (dir / "shots" / "frame.png").string();
  // Three frames are numbered 0 to 2, so the dump on frame 1 and the capture on frame 2 both fall
  // inside the run.
  auto r = Game("--scene Demo --size 300x200 --frames 3 --dump 1:'" + dump + "' --capture 2:'" + shot +
                "' --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  json state = json::parse(Read(dump));
  EXPECT_EQ(state["frame"], 1);
  EXPECT_EQ(state["scenes"], json::array({"Demo"}));
  bool sawStove = false;
  for (auto& o : state["objects"]) sawStove |= o["path"] == "Stove/Display";
  EXPECT_TRUE(sawStove);
  std::string png = Read(shot);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Decoding the picture proves more than that the file exists: its size has to be the 300 x 200
  // asked for with --size.
  ASSERT_TRUE(ss::host::DecodeImage(std::vector<uint8_t>(png.begin(), png.end()), &rgba, &w, &h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  int written = 0;
  for (auto& rec : Trace(trace))
    if (rec["event"] == "file_written") {
      ++written;
      // The size told in the trace is held against the file on disk, so a record made before the
      // file was complete would show.
      EXPECT_EQ(rec["bytes"].get<uintmax_t>(), fs::file_size(rec["path"].get<std::string>()));
      // Two files are written, so a path that is not the dump's is the capture's, which belongs to
      // frame 2.
      EXPECT_EQ(rec["frame"], rec["path"] == dump ? 1 : 2);
    }
  EXPECT_EQ(written, 2);
}

// The language: --lang for the run, else the settings file's, else the locale's;
// one that the game does not speak is one line and English.
TEST_F(Executable, TheLanguageComesFromTheOptionTheSettingsOrTheLocale) {
  auto hintOf = [&](const std::string& args, const std::string& env) {
    const std::string dump = (dir / "state.json").string();
    auto r = Game("--scene 1.MainMenu --frames 2 --dump 1:'" + dump + "' " + args, "LANGUAGE= LC_ALL= LC_MESSAGES= " + env);
    EXPECT_EQ(r.status, 0) << r.err;
    const json state = json::parse(Read(dump));
    for (auto& o : state["objects"])
      if (o["path"] == "Settings/GateHint/Text") return std::make_pair(o["text"].get<std::string>(), r.err);
    return std::make_pair(std::string("(no hint)"), r.err);
  };
  EXPECT_EQ(hintOf("", "LANG=C.UTF-8").first, "Grown-ups: hold for 2 seconds");
  EXPECT_EQ(hintOf("", "LANG=de_DE.UTF-8").first, "Erwachsene: 2 Sekunden halten");
  EXPECT_EQ(hintOf("", "LANG=en_GB.UTF-8 LANGUAGE=sv:fi").first, "Aikuiset: pidä painettuna 2 sekuntia");
  EXPECT_EQ(hintOf("--lang ja", "LANG=de_DE.UTF-8").first, "おとなの かた: 2びょう おしてね");
  auto unknown = hintOf("--lang xx", "LANG=de_DE.UTF-8");
  EXPECT_EQ(unknown.first, "Grown-ups: hold for 2 seconds");
  EXPECT_NE(unknown.second.find("Language: \"xx\" is not one the game speaks; playing in English"), std::string::npos)
      << unknown.second;
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << R"({"language": "ru"})";
  EXPECT_EQ(hintOf("", "LANG=de_DE.UTF-8").first, "Взрослым: удерживайте 2 секунды");
  EXPECT_EQ(hintOf("--lang en", "LANG=de_DE.UTF-8").first, "Grown-ups: hold for 2 seconds");
}

TEST_F(Executable, WrongOptionsExitWithTwoAndOneMessage) {
  const char* cases[] = {"--bogus", "--size 100", "--size 0x10", "--frames 0", "--frames ten", "--seed -1",
                         "--capture 5", "--capture x:a.png", "--capture 5:a.bmp", "--dump 3:a.txt", "extra",
                         "--ad-fill sometimes", "--ad-fill fail:", "--ad-fill fail:-1", "--ad-show maybe",
                         "--autoplay-loops 0", "--autoplay-loops x", "--replay ''", "--trace ''",
                         "--frame-times ''"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    auto r = Run(args);
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
    EXPECT_EQ(r.err.rfind("sugarspoon: ", 0), 0u) << r.err;
  }
  auto help = Run("--help");
  EXPECT_EQ(help.status, 0);
  std::string usage = Read(dir / "out.txt");
  for (const char* opt : {"--headless", "--data-dir", "--scene", "--frames", "--fixed-step", "--seed", "--size",
                          "--replay", "--trace", "--capture", "--dump", "--autoplay", "--autoplay-loops", "--ad-fill",
                          "--ad-show"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
  // A wrong value in the environment is refused the same way.
  for (const char* env : {"SUGARSPOON_AD_FILL=fail:x", "SUGARSPOON_AD_SHOW=no"}) {
    SCOPED_TRACE(env);
    auto r = Run("--headless --frames 1", env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("sugarspoon: ", 0), 0u) << r.err;
  }
}

TEST_F(Executable, FilesThatCannotBeReadAreNamed) {
  auto r = Game("--scene NoSuchScene --frames 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("scenes.json"), std::string::npos) << r.err;

  auto missing = Game("--scene Demo --frames 1 --replay '" + (dir / "nope.txt").string() + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nope.txt: cannot read the replay file (no such file)"), std::string::npos) << missing.err;

  std::string bad = Write("bad.txt", "1 down 0 0\n2 wiggle\n");
  auto malformed = Game("--scene Demo --frames 1 --replay '" + bad + "'");
  EXPECT_EQ(malformed.status, 1);
  EXPECT_NE(malformed.err.find("bad.txt:2: unknown action \"wiggle\""), std::string::npos) << malformed.err;

  std::string ghost = Write("ghost.txt", "1 down @NoSuchObject\n");
  auto unresolved = Game("--scene Demo --frames 3 --replay '" + ghost + "'");
  EXPECT_EQ(unresolved.status, 1);
  EXPECT_NE(unresolved.err.find("ghost.txt:1"), std::string::npos) << unresolved.err;
}

TEST_F(Executable, OutputsThatWouldReplaceSavedDataOrFailAreRefused) {
  // Wrong values: nothing runs.
  EXPECT_EQ(Game("--scene '' --frames 1").status, 2);
  EXPECT_EQ(Run("--headless --data-dir '' --frames 1").status, 2);
  // The trace, a capture or a dump over the preferences or into the photo folder.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"Level1": 1})";
  std::ofstream(dir / "data" / "settings.json") << R"({"ads": false})";
  for (const std::string& args : {"--trace '" + (dir / "data" / "prefs.json").string() + "'",
                                  "--trace '" + (dir / "data" / "settings.json").string() + "'",
                                  "--dump '1:" + (dir / "data" / "screenshots" / "x.json").string() + "'",
                                  "--capture '1:" + (dir / "data" / "." / "screenshots" / "a.png").string() + "'"}) {
    auto r = Game("--scene Demo --frames 2 " + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("saved data"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Read(dir / "data" / "prefs.json"), R"({"Level1": 1})");
  EXPECT_EQ(Read(dir / "data" / "settings.json"), R"({"ads": false})");
  // A folder named as the replay is not an empty replay.
  auto folder = Game("--scene Demo --frames 1 --replay '" + dir.string() + "'");
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("cannot read the replay file"), std::string::npos) << folder.err;
  // A trace that cannot be written (a full disk) fails the run with one line.
  auto full = Game("--scene Demo --frames 30 --trace /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("/dev/full: cannot write the trace file"), std::string::npos) << full.err;
}

// Every output on a full disk (/dev/full, or a file-size limit standing in for a
// small disk) fails the run with one line naming it; a capture or dump leaves no file.
TEST_F(Executable, EveryOutputOnAFullDiskIsOneLineAndExitOne) {
  const std::string small = "trap '' XFSZ; ulimit -f 16;";  // (SIGXFSZ ignored: the write fails with EFBIG)
  const struct {
    std::string args, limit, says;
  } cases[] = {
      {"--frames 300 --trace /dev/full", "",
       "/dev/full: cannot write the trace file (No space left on device); the file is cut short"},
      {"--frames 300 --frame-times /dev/full", "",
       "/dev/full: cannot write the frame times (No space left on device); the file is cut short"},
      {"--frames 3000 --frame-times '" + (dir / "times.tsv").string() + "'", small,
       (dir / "times.tsv").string() + ": cannot write the frame times (File too large); the file is cut short"},
      {"--frames 3 --dump '1:" + (dir / "state.json").string() + "'", small,
       (dir / "state.json").string() + ": cannot write the temporary file: File too large"},
      {"--frames 3 --size 1920x1200 --capture '1:" + (dir / "shot.png").string() + "'", small,
       (dir / "shot.png").string() + ": cannot write the temporary file: File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = Game("--scene 7.Baklava_1 " + c.args, c.limit);
    EXPECT_EQ(r.status, 1);
    const size_t at = r.err.find("sugarspoon: " + c.says + "\n");
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("sugarspoon: ", at + 1), std::string::npos) << "one line: " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir / "state.json"));
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

// An output over the run's replay, a walkthrough, another output or the saved data
// (by name, through a symbolic link or a hard link) is refused before anything is
// written: one line, exit 2, every file as it was.
TEST_F(Executable, AnOutputOverAnInputAnotherOutputOrTheSavedDataIsRefused) {
  fs::create_directories(dir / "data");
  const std::string prefs = R"({"Level1": 1})", replay = "1 down 0 0\n2 up\n";
  std::ofstream(dir / "data" / "prefs.json") << prefs;
  const std::string r = Write("r.txt", replay), old = Write("old.jsonl", "kept\n");
  const std::string walkthrough = std::string(SUGARSPOON_SOURCE_ASSETS) + "/walkthroughs/7.Baklava_1.json";
  const std::string walkthroughText = Read(walkthrough);
  ASSERT_FALSE(walkthroughText.empty());
  fs::create_hard_link(dir / "data" / "prefs.json", dir / "prefs-link.json");
  fs::create_hard_link(dir / "old.jsonl", dir / "old-link.jsonl");
  fs::create_symlink(r, dir / "r-link.txt");
  fs::create_symlink(walkthrough, dir / "walk-link.json");
  const std::string d = dir.string() + "/";
  const struct {
    std::string args, says;
  } cases[] = {
      {"--replay '" + r + "' --trace '" + r + "'", "--trace " + r + ": is the replay file " + r},
      {"--replay '" + r + "' --frame-times '" + d + "r-link.txt'", ": is the replay file " + r},
      {"--dump '1:" + d + "walk-link.json'", ": is the walkthrough " + walkthrough},
      {"--trace '" + d + "t.jsonl' --frame-times '" + d + "./t.jsonl'", ": is the same file as --trace " + d + "t.jsonl"},
      {"--trace '" + old + "' --frame-times '" + d + "old-link.jsonl'", ": is the same file as --trace " + old},
      {"--dump '1:" + d + "s.json' --dump '2:" + d + "s.json'", ": is the same file as --dump 1:" + d + "s.json"},
      {"--capture '1:" + d + "a.png' --capture '2:" + d + "a.png'", ": is the same file as --capture 1:" + d + "a.png"},
      {"--trace '" + d + "prefs-link.json'", "--trace " + d + "prefs-link.json: is the game's saved data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto res = Game("--scene 7.Baklava_1 --frames 3 " + c.args);
    EXPECT_EQ(res.status, 2);
    EXPECT_EQ(res.err.find('\n'), res.err.size() - 1) << res.err;
    EXPECT_NE(res.err.find(c.says), std::string::npos) << res.err;
  }
  EXPECT_EQ(Read(dir / "data" / "prefs.json"), prefs);
  EXPECT_EQ(Read(r), replay);
  EXPECT_EQ(Read(old), "kept\n");
  EXPECT_EQ(Read(walkthrough), walkthroughText);
  for (const char* never : {"t.jsonl", "s.json", "a.png"}) EXPECT_FALSE(fs::exists(dir / never)) << never;
  // Devices replace nothing: two outputs may go to /dev/null.
  EXPECT_EQ(Game("--scene Demo --frames 3 --trace /dev/null --frame-times /dev/null").status, 0);
}

TEST_F(Executable, OutputsOfFramesNeverReachedAreReported) {
  // Two frames are 0 and 1, so frame 5 never comes. The run itself goes well, yet a capture that
  // was asked for and not made has to turn the status into 1.
  auto r = Game("--scene Demo --frames 2 --capture 5:'" + (dir / "late.png").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("late.png"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "late.png"));
}

TEST_F(Executable, OutputsThatCannotBeWrittenAreReportedAndLeaveNothing) {
  // A capture whose name is taken by a folder, a dump below a file.
  fs::create_directories(dir / "out" / "shot.png");
  // A plain file stands where the dump needs a folder, so nothing can be created below it. The
  // capture fails in another way: its name is already a folder.
  std::ofstream(dir / "out" / "file") << "x";
  auto r = Game("--scene Demo --frames 3 --capture 1:'" + (dir / "out" / "shot.png").string() + "' --dump 1:'" +
                (dir / "out" / "file" / "state.json").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "out" / "shot.png").string() + ": cannot replace it: Is a directory"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("state.json: cannot create a temporary file beside it"), std::string::npos) << r.err;
  std::vector<std::string> left;
  // Whatever is in the out folder is listed, temporary files included. The order in which a folder
  // is walked is not fixed, hence the sort before the comparison.
  for (auto& e : fs::recursive_directory_iterator(dir / "out")) left.push_back(fs::relative(e.path(), dir).string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out/file", "out/shot.png"}));
}

// The ad test panel driven from outside with the local SDK told to fail: each
// failure path of the ad manager, read back from the trace's ad records.
class AdsFailurePaths : public Executable {
 protected:
  // One ad record of the trace. Calls made to the SDK and events coming back share this type, so
  // their order relative to each other is kept in one list.
  struct Ad {
    long long frame;
    std::string format, what, unit, detail;  // what: the call or the event
    bool event;
  };
  // Runs the panel for `frames`, pressing its start button at frame 5 and the
  // given buttons (by frame) later.
  std::vector<Ad> Play(const std::string& options, long long frames, const std::vector<std::pair<int, std::string>>& presses = {},
                       const std::string& env = "") {
    // Each button gets a press and a release one frame later. As buttons act on the release, a
    // pair {300, "RewardedButton"} takes effect on frame 301.
    std::string replay = "5 down @Panel/StartButton\n6 up\n";
    for (auto& [frame, button] : presses)
      replay += std::to_string(frame) + " down @Panel/" + button + "\n" + std::to_string(frame + 1) + " up\n";
    std::string trace = (dir / "ads.jsonl").string();
    auto r = Game("--scene AdsTestPanel --frames " + std::to_string(frames) + " " + options + " --replay '" +
                      Write("ads.txt", replay) + "' --trace '" + trace + "'",
                  env);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Ad> ads;
    // The log lines belong to the latest Play, so Logged never answers from an earlier run.
    logs.clear();
    for (auto& rec : Trace(trace)) {
      if (rec["event"] == "log") logs.push_back(rec["text"]);
      if (rec["event"] != "ad") continue;
      // A record has its name under "sdk_event" or under "call", and the presence of the first
      // decides which key is read. Fields that a record lacks, such as unit or detail, become
      // empty strings.
      bool event = rec.contains("sdk_event");
      ads.push_back({rec["frame"].get<long long>(), rec["format"], rec[event ? "sdk_event" : "call"], rec.value("unit", ""),
                     rec.value("detail", ""), event});
    }
    return ads;
  }
  // The order of the trace is kept, so neighbours in the result are consecutive records of that
  // format.
  static std::vector<Ad> Of(const std::vector<Ad>& ads, const std::string& format) {
    std::vector<Ad> out;
    for (auto& a : ads)
      if (a.format == format) out.push_back(a);
    return out;
  }
  static int Count(const std::vector<Ad>& ads, const std::string& what) {
    return static_cast<int>(std::count_if(ads.begin(), ads.end(), [&](const Ad& a) { return a.what == what; }));
  }
  // The whole line has to match, not just a part of it.
  bool Logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
  std::vector<std::string> logs;
};

TEST_F(AdsFailurePaths, NoFillKeepsRetryingOneRequestAtATimeAndARewardedShowFails) {
  auto ads = Play("--ad-fill never", 400, {{300, "RewardedButton"}});
  EXPECT_EQ(Count(ads, "loaded"), 0);
  // The interstitial rotates over its units, the rewarded ad retries its own;
  // every load waits for the answer to the one before.
  const std::vector<std::string> rotation = {"test/interstitial-a", "test/interstitial-b", "test/interstitial-c"};
  for (const char* format : {"interstitial", "rewarded"}) {
    SCOPED_TRACE(format);
    // Counts the requests and also picks the expected unit: loads 0, 3 and 6 ask for
    // interstitial-a, loads 1, 4 and 7 for interstitial-b.
    int loads = 0;
    // True between a request and its answer. A load while it is true would be a second request at
    // once, and an answer while it is false would belong to no request.
    bool waiting = false;
    for (auto& a : Of(ads, format)) {
      if (a.what == "load") {
        EXPECT_FALSE(waiting) << "a second request at frame " << a.frame;
        EXPECT_EQ(a.unit, std::string(format) == "interstitial" ? rotation[loads % 3] : "test/rewarded") << loads;
        waiting = true;
        ++loads;
      } else if (a.what == "failed_to_load") {
        EXPECT_TRUE(waiting);
        EXPECT_EQ(a.detail, "No fill");
        waiting = false;
      }
    }
    EXPECT_GE(loads, 5);  // about 6 s of answers 0.3 to 0.8 s apart
  }
  EXPECT_EQ(Count(Of(ads, "banner"), "load"), 1);  // nothing reloads the banner
  EXPECT_TRUE(Logged("HandleInterstitialFailedToLoad event received with message: No fill"));
  EXPECT_TRUE(Logged("RewardedAdFailedToLoad event received with message: No fill"));
  EXPECT_TRUE(Logged("HandleFailedToReceiveAd event received with message: No fill"));
  // The press finds no ad ready: the fail action runs, nothing is shown.
  EXPECT_EQ(Count(Of(ads, "rewarded"), "show"), 0);
  EXPECT_TRUE(Logged("Rewarded ad is not ready yet"));
}

TEST_F(AdsFailurePaths, TheFirstLoadsFailAndTheRetriesFill) {
  // The 240 frames are four seconds, enough for the first three answers and the two retries.
  auto ads = Play("--ad-fill fail:3", 240);
  std::vector<std::string> answers;
  for (auto& a : ads)
    if (a.what == "loaded" || a.what == "failed_to_load") answers.push_back(a.format + " " + a.what + " " + a.unit);
  // Requested in this order at the start, the three first answers fail; the
  // interstitial retries with the next unit and the rewarded ad with its own.
  ASSERT_GE(answers.size(), 5u);
  std::vector<std::string> first(answers.begin(), answers.begin() + 3);
  // The three answers may arrive in any order, so they are compared as a sorted set.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"banner failed_to_load test/banner",
                                             "interstitial failed_to_load test/interstitial-a",
                                             "rewarded failed_to_load test/rewarded"}));
  std::vector<std::string> rest(answers.begin() + 3, answers.end());
  std::sort(rest.begin(), rest.end());
  // Exactly two answers may follow: the banner is not asked for again, and an ad that has loaded
  // is not loaded a second time.
  EXPECT_EQ(rest, (std::vector<std::string>{"interstitial loaded test/interstitial-b", "rewarded loaded test/rewarded"}));
  EXPECT_EQ(Count(Of(ads, "banner"), "load"), 1);
}

TEST_F(AdsFailurePaths, AFailedRewardedShowCallsTheFailActionAndLoadsANewAd) {
  // From the environment, as a script would set it; the option beats the
  // environment's fill rule.
  auto ads = Play("--ad-fill always", 300, {{120, "RewardedButton"}, {200, "InterstitialButton"}},
                  "SUGARSPOON_AD_SHOW=fail SUGARSPOON_AD_FILL=never");
  auto rewarded = Of(ads, "rewarded");
  auto show = std::find_if(rewarded.begin(), rewarded.end(), [](const Ad& a) { return a.what == "show"; });
  ASSERT_NE(show, rewarded.end());
  EXPECT_EQ(show->frame, 121);  // the button acts when it is let go
  // Makes sure a record follows the show before show[1] is read.
  ASSERT_GE(rewarded.end() - show, 2);
  EXPECT_EQ(show[1].what, "failed_to_show");
  EXPECT_EQ(show[1].detail, "Showing ads is switched off for this run");
  // A new rewarded ad is created and loaded at once (the old one destroyed).
  auto load = std::find_if(show + 1, rewarded.end(), [](const Ad& a) { return a.what == "load"; });
  ASSERT_NE(load, rewarded.end());
  EXPECT_EQ(load->frame, show[1].frame);
  // show[1] is the failure, so the load found after it is at show + 2 or later and show[2] exists.
  // It has to be the creation of the new ad, which comes before its load.
  EXPECT_EQ(show[2].what, "create");
  // One load before the press and one for the replacement.
  EXPECT_EQ(Count(rewarded, "loaded"), 2);
  EXPECT_EQ(Count(rewarded, "opening") + Count(rewarded, "earned_reward"), 0);
  EXPECT_TRUE(Logged("RewardedAdFailedToShow event received with message: Showing ads is switched off for this run"));
  // The refused interstitial is simply not shown.
  auto interstitial = Of(ads, "interstitial");
  EXPECT_EQ(Count(interstitial, "show"), 1);
  EXPECT_EQ(Count(interstitial, "loaded"), 1);
  EXPECT_EQ(Count(interstitial, "opening"), 0);
}

TEST_F(AdsFailurePaths, WithoutTheSwitchesTheSameRunShowsTheRewardedAd) {
  // The counterpart of the failing runs: the same press without the switches does show the ad, so
  // their results come from the switches. Ten seconds leave room for the ad to open and give its
  // reward.
  auto rewarded = Of(Play("", 600, {{120, "RewardedButton"}}), "rewarded");
  EXPECT_EQ(Count(rewarded, "failed_to_show"), 0);
  EXPECT_EQ(Count(rewarded, "opening"), 1);
  EXPECT_EQ(Count(rewarded, "earned_reward"), 1);
}

TEST_F(Executable, AutoplayLoopsPlayAgainFromAForgottenProgressKeepingTheSoundChoice) {
  // The demo has no walkthrough, so each play ends at once and the run starts it again.
  fs::create_directories(dir / "data");
  // Two entries of progress and one setting are there before the start, so the check at the end
  // can tell forgetting the progress from wiping the whole file.
  std::ofstream(dir / "data" / "prefs.json") << R"({"Level3": 1, "isOpenningScenePlayed": 1, "SoundOff": 1})";
  std::string trace = (dir / "t.jsonl").string();
  // No --frames is given: the run has to end by itself after the third play.
  auto r = Game("--scene Demo --autoplay-loops 3 --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> loads;
  std::vector<std::string> starts;
  for (auto& rec : Trace(trace)) {
    if (rec["event"] == "scene_loaded" && rec["name"] == "Demo") loads.push_back(rec["frame"].get<int>());
    if (rec["event"] == "log" && rec["text"].get<std::string>().rfind("Autoplay: play ", 0) == 0)
      starts.push_back(rec["text"].get<std::string>());
  }
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0], 0);
  EXPECT_GT(loads[1], loads[0]);
  EXPECT_GT(loads[2], loads[1]);
  // Three plays give two such lines, because only a play that starts again is announced.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].rfind("Autoplay: play 2 of 3 starts at frame ", 0), 0u) << starts[0];
  EXPECT_EQ(starts[1].rfind("Autoplay: play 3 of 3 starts at frame ", 0), 0u) << starts[1];
  json prefs = json::parse(Read(dir / "data" / "prefs.json"));
  EXPECT_FALSE(prefs.contains("Level3")) << prefs.dump();
  EXPECT_FALSE(prefs.contains("isOpenningScenePlayed")) << prefs.dump();
  // The default of 0 makes a lost entry fail here just like a changed one.
  EXPECT_EQ(prefs.value("SoundOff", 0), 1) << prefs.dump();
}

// SDL2_mixer is not linked: a headless run never loads it; a window loads it on
// the thread that opens sound, and a missing one is silent play with one line.
TEST_F(Executable, TheSoundLibraryIsLoadedOnlyWhenSoundIsOpened) {
  auto loaded = [](const std::string& err) { return err.find("libSDL2_mixer-2.0.so.0") != std::string::npos; };
  auto headless = Game("--frames 30", "LD_DEBUG=files");
  ASSERT_EQ(headless.status, 0) << headless.err;
  EXPECT_FALSE(loaded(headless.err));
  const std::string window = "--fixed-step --seed 7 --frames 90 --data-dir '" + (dir / "data").string() + "'";
  auto sound = Run(window, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_DEBUG=files");
  ASSERT_EQ(sound.status, 0) << sound.err.substr(0, 2000);
  EXPECT_TRUE(loaded(sound.err));
  const std::string trace = (dir / "trace.jsonl").string();
  auto missing = Run(window + " --trace '" + trace + "'",
                     "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SUGARSPOON_MIXER_LIBRARY=/no/such/libSDL2_mixer.so");
  ASSERT_EQ(missing.status, 0) << missing.err;
  int lines = 0;
  for (auto& rec : Trace(trace))
    if (rec["event"] == "log" && rec["text"].get<std::string>().find("Audio:") != std::string::npos) {
      ++lines;
      EXPECT_NE(rec["text"].get<std::string>().find("no sound library"), std::string::npos) << rec.dump();
    }
  EXPECT_EQ(lines, 1);
}

// A data folder that cannot be made ends the start with one line, whether it was
// named or is the per-user default; nothing falls back to a shared folder.
TEST_F(Executable, ADataFolderThatCannotBeMadeIsOneLineAndExitOne) {
  const std::string file = Write("a-file", "x");
  const struct {
    std::string args, env, says;
  } cases[] = {
      {"--data-dir '" + file + "/data'", "", file + "/data: cannot make the data folder"},
      {"", "XDG_DATA_HOME='" + file + "'", "cannot make the data folder (Couldn't create directory '" + file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env + c.args);
    auto r = Run("--headless --fixed-step --scene Demo --frames 2 --trace '" + (dir / "t.jsonl").string() + "' " + c.args,
                 c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("sugarspoon: " + c.says, 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir / "t.jsonl")) << "the run did not start";
  }
}

// A terminal that closes (SIGHUP), a quit key (SIGQUIT) and a kill (SIGTERM) end
// the game as a window close does: the last frame ends, the trace ends with `quit`.
TEST_F(Executable, HangUpQuitAndTerminateEndTheGameWithItsQuitRecord) {
  for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
    const std::string name = "sig" + std::to_string(sig);
    SCOPED_TRACE(::strsignal(sig));
    pid_t game = StartRunning(name, {"--scene", "Demo", "--data-dir", (dir / "data").string()});
    ::kill(game, sig);
    EXPECT_EQ(Finished(game), 0) << Read(dir / (name + ".out"));
    auto records = Trace(dir / (name + ".jsonl"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["event"], "quit");
  }
}

// Two games on one data folder would each save their own copy of the progress over
// the other's: a second start there says the first is running and touches nothing.
// Games with folders of their own run side by side; a killed game leaves no lock.
TEST_F(Executable, ASecondGameOnTheSameDataFolderSaysTheFirstIsRunning) {
  fs::create_directories(dir / "data");
  const std::string prefs = R"({"Level1": 1})";
  std::ofstream(dir / "data" / "prefs.json") << prefs;
  pid_t first = StartRunning("first", {"--scene", "Demo", "--data-dir", (dir / "data").string()});

  auto second = Game("--scene 7.Baklava_1 --frames 3 --trace '" + (dir / "second.jsonl").string() + "'");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "sugarspoon: the game is already running on the data folder " + (dir / "data").string() +
                            " (process " + std::to_string(first) +
                            "); close it first, or give this one another --data-dir\n");
  EXPECT_FALSE(fs::exists(dir / "second.jsonl"));
  EXPECT_EQ(Read(dir / "data" / "prefs.json"), prefs);
  auto own = Run("--headless --fixed-step --scene Demo --frames 3 --data-dir '" + (dir / "own").string() + "'");
  EXPECT_EQ(own.status, 0) << own.err;

  ::kill(first, SIGKILL);
  Finished(first);
  auto after = Game("--scene Demo --frames 3");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(Read(dir / "data" / "prefs.json"), prefs);
}

// The image cache pointed at a folder of someone's files, larger than the cache's
// 512 MB (a sparse 600 MB thesis) and old: the cache keeps to a folder of its own
// inside it and removes nothing else, and says so in one line. Its own folder a
// link leading elsewhere: no pictures are kept on disk.
TEST_F(Executable, TheImageCacheLeavesOtherFilesInItsFolderAlone) {
  const fs::path given = dir / "mine";
  fs::create_directories(given);
  std::ofstream(given / "thesis.pdf") << "chapter 1";
  fs::resize_file(given / "thesis.pdf", uintmax_t(600) << 20);
  fs::last_write_time(given / "thesis.pdf", fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
  auto r = Game("--scene Demo --frames 3 --capture 1:'" + (dir / "shot.png").string() + "'",
                "SUGARSPOON_IMAGE_CACHE='" + given.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(given / "thesis.pdf"), uintmax_t(600) << 20);
  EXPECT_NE(r.err.find("Image cache: " + given.string() + " holds 1 other file; the cache keeps to " +
                       (given / "images").string() + " and removes only its own files there\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::is_empty(given / "images")) << "the capture's pictures are kept there";

  fs::remove_all(given / "images");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", given / "images");
  auto link = Game("--scene Demo --frames 3 --capture 1:'" + (dir / "shot.png").string() + "'",
                   "SUGARSPOON_IMAGE_CACHE='" + given.string() + "'");
  ASSERT_EQ(link.status, 0) << link.err;
  EXPECT_NE(link.err.find("Image cache: " + (given / "images").string() +
                          " is not a folder (a link); no pictures are kept on disk"),
            std::string::npos)
      << link.err;
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

// The test does not create the data folder, so finding it after one frame shows that the
// executable made it.
TEST_F(Executable, PreferencesLiveInTheDataFolder) {
  auto r = Game("--scene Demo --frames 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(dir / "data"));
}

}  // namespace
