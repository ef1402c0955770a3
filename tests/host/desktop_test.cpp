// The executable as a desktop game: without a display it says how to run it;
// in a window of another shape the 3:2 picture keeps its shape between borders;
// the sound switch is remembered.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/host_sdl/image_codec.h"
#include "platform/host_sdl/sdl_host.h"
#include "platform/render/camera.h"
#include "platform/render/letterbox.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a scratch folder of its own. The helpers run the built executable through the
// shell with its output sent to files in that folder, then read back the exit status, text and
// pictures.
class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps tests running side by side apart; clearing it first drops
    // what an earlier process with the same id left.
    dir = fs::temp_directory_path() /
          ("ss-desk-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Result {
    int status;
    std::string out, err;
  };
  // The env text goes in front of the quoted executable, so it may be empty or a whole "env -u
  // NAME" prefix. The args are pasted in as they are, so callers quote their own paths.
  Result Run(const std::string& env, const std::string& args) {
    std::string cmd = env + " '" + SUGARSPOON_EXE + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>'" +
                      (dir / "err.txt").string() + "'";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. -1 marks a shell that did not exit
    // normally and matches no status a test expects.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Read(dir / "out.txt"), Read(dir / "err.txt")};
  }
  // Fixed step and seed make runs repeatable, so their pictures can be compared pixel by pixel.
  // Runs within one test share the data folder, so preferences carry over.
  Result Game(const std::string& args) {
    return Run("", "--headless --fixed-step --seed 3 --data-dir '" + (dir / "data").string() + "' " + args);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
  };
  Picture Load(const fs::path& p) {
    std::string png = Read(p);
    Picture pic;
    // EXPECT, because gtest's ASSERT macros need a function returning void. Callers assert a
    // picture's size before they index its pixels.
    EXPECT_TRUE(ss::host::DecodeImage(std::vector<uint8_t>(png.begin(), png.end()), &pic.rgba, &pic.w, &pic.h)) << p;
    return pic;
  }
  fs::path dir;
};

TEST_F(Desktop, WithoutADisplayItSaysHowToRunAndExitsWithOne) {
  // SDL_VIDEODRIVER is cleared too, since it could pick a driver that needs no display.
  auto r = Run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--scene Demo --frames 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // Headless needs none.
  auto h = Run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
               "--headless --fixed-step --scene Demo --frames 1 --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(h.status, 0) << h.err;
}

TEST_F(Desktop, AWideWindowShowsTheSamePictureBetweenBorders) {
  // Ends at the colon so that each run can append its own quoted picture path.
  const std::string scene = "--scene 5.SweetMochi_1 --frames 200 --capture 180:";
  auto a = Game(scene + "'" + (dir / "view.png").string() + "' --size 1620x1080");
  ASSERT_EQ(a.status, 0) << a.err;
  auto b = Game(scene + "'" + (dir / "wide.png").string() + "' --size 2400x1080");
  ASSERT_EQ(b.status, 0) << b.err;
  auto c = Game(scene + "'" + (dir / "tall.png").string() + "' --size 1620x1400");
  ASSERT_EQ(c.status, 0) << c.err;
  Picture view = Load(dir / "view.png"), wide = Load(dir / "wide.png"), tall = Load(dir / "tall.png");
  ASSERT_EQ(view.w, 1620);
  ASSERT_EQ(wide.w, 2400);
  ASSERT_EQ(tall.h, 1400);
  auto px = [](const Picture& p, int x, int y) {
    const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
    return (q[0] << 16) | (q[1] << 8) | q[2];
  };
  int wideDiff = 0, tallDiff = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1620; ++x) {
      // At height 1080 the view is 1620 wide, which leaves (2400 - 1620) / 2 = 390 on each side;
      // the tall window leaves (1400 - 1080) / 2 = 160 above and below. Counting gives one failure
      // instead of one per pixel.
      wideDiff += px(view, x, y) != px(wide, x + 390, y);
      tallDiff += px(view, x, y) != px(tall, x, y + 160);
    }
  EXPECT_EQ(wideDiff, 0);
  EXPECT_EQ(tallDiff, 0);
  // The borders are one quiet colour, whatever the scene has beyond the view's edges.
  const int border = px(wide, 0, 0);
  EXPECT_NE(border, px(view, 0, 0));
  // Every seventh row is sampled, five pixels in from either side: 2399 - 5 = 2394.
  for (int y = 0; y < 1080; y += 7) {
    EXPECT_EQ(px(wide, 5, y), border);
    EXPECT_EQ(px(wide, 2394, y), border);
  }
  for (int x = 0; x < 1620; x += 7) EXPECT_EQ(px(tall, x, 5), border);
}

TEST(FitView, TheLargestThreeByTwoRectangleInTheMiddle) {
  struct Case {
    int w, h;
    ss::ViewRect view;
  } cases[] = {
      {1440, 960, {0, 0, 1440, 960}},     {2400, 1080, {390, 0, 1620, 1080}},
      {1920, 1080, {150, 0, 1620, 1080}}, {1000, 1000, {0, 166, 1000, 667}},
      {240, 160, {0, 0, 240, 160}},       {1, 1, {0, 0, 1, 1}},
  };
  // 1000x1000 shows the rounding: 1000 / 1.5 gives 667 rows, and half of the 333 left over is cut
  // down to 166.
  for (auto& c : cases) EXPECT_EQ(ss::FitView(c.w, c.h), c.view) << c.w << "x" << c.h;
}

// The pointer lands where the picture is: window pixels less the border, with
// the view's own origin at its bottom left.
// A headless host of the given size on the test assets.
void StartHeadless(ss::host::SdlHost& sdl, int width, int height) {
  ss::host::HostConfig config;
  config.headless = true;
  config.width = width;
  config.height = height;
  std::string err;
  ASSERT_TRUE(sdl.Start(config, SUGARSPOON_HOST_FIXTURES "/assets", &err)) << err;
}

TEST(Letterbox, ThePointerMapsThroughThePlacementOfTheView) {
  ss::host::SdlHost sdl;
  ASSERT_NO_FATAL_FAILURE(StartHeadless(sdl, 2400, 1080));
  EXPECT_EQ(ss::Camera::screenWidth, 1620);
  EXPECT_EQ(ss::Camera::screenHeight, 1080);
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = 390 + 100;
  ev.button.y = 80;
  SDL_PushEvent(&ev);
  ss::FrameInput in;
  bool closed = false;
  sdl.PollEvents(in, &closed);
  ASSERT_EQ(in.pointer.size(), 1u);
  EXPECT_FLOAT_EQ(in.pointer[0].screen.x, 100);
  EXPECT_FLOAT_EQ(in.pointer[0].screen.y, 1080 - 80);
}

// A headless run drawing every frame (the timing runs) skips a frame the same as
// the last one, as the window does, so both measure the same work.
TEST(HeadlessCanvas, AFrameTheSameAsTheLastDrawnIsNotDrawnAgain) {
  ss::host::SdlHost sdl;
  ASSERT_NO_FATAL_FAILURE(StartHeadless(sdl, 300, 200));
  ss::DrawList list;
  list.width = 300;
  list.height = 200;
  ss::DrawCommand rect;
  rect.kind = ss::DrawCommand::Solid;
  rect.v[0] = {10, 90};
  rect.v[1] = {90, 90};
  rect.v[2] = {90, 10};
  rect.v[3] = {10, 10};
  rect.color = {1, 0, 0, 1};
  list.commands.push_back(rect);

  EXPECT_TRUE(sdl.DrawOffscreen(list));
  EXPECT_FALSE(sdl.DrawOffscreen(list));
  list.commands[0].color = {0, 0, 1, 1};
  EXPECT_TRUE(sdl.DrawOffscreen(list));
  // A read-back draws on the same canvas: the next frame is drawn whatever it is.
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(sdl.ReadBack(list, &rgba));
  EXPECT_TRUE(sdl.DrawOffscreen(list));
  EXPECT_FALSE(sdl.DrawOffscreen(list));
}

TEST_F(Desktop, FrameTimesSayWhichFramesWereDrawn) {
  // The recipe book started on its own stands still: only its first frame is drawn.
  const fs::path times = dir / "times.tsv";
  auto r = Game("--scene ReceipeBook --frames 20 --frame-times '" + times.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(Read(times));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "frame\tscene\tlogic_ms\tdraw_ms\tframe_ms\tunix_ms\tdrawn\twork_ms\tpresent_ms");
  std::string drawn;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i <= 6; ++i) std::getline(fields, field, '\t');  // the seventh, "drawn"
    drawn += field;
  }
  EXPECT_EQ(drawn, "1" + std::string(19, '0'));
}

TEST_F(Desktop, SoundStartsOffWithMuteOrWhenTheGameRemembersIt) {
  // --mute: this run only, nothing written.
  const std::string trace = (dir / "t.jsonl").string();
  // Has to run first: std::ofstream creates no folders, so the prefs.json writes below rely on the
  // data folder existing by then.
  auto r = Game("--mute --scene Demo --frames 2 --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // Read gives empty text for a missing file, so having no prefs.json at all passes as well.
  EXPECT_EQ(Read(dir / "data" / "prefs.json").find("SoundOff"), std::string::npos);
  EXPECT_NE(Read(trace).find(R"("event":"sound_switched")"), std::string::npos);
  // Switched off in an earlier run (the M key): off from the start without --mute.
  std::ofstream(dir / "data" / "prefs.json") << R"({"SoundOff": 1})";
  r = Game("--scene Demo --frames 2 --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Read(trace).find(R"("event":"sound_switched")"), std::string::npos);
  // And on when it was switched on again.
  std::ofstream(dir / "data" / "prefs.json") << R"({"SoundOff": 0})";
  r = Game("--scene Demo --frames 2 --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // The runs share one trace path, so this also needs the new trace to replace the last one, which
  // held the event.
  EXPECT_EQ(Read(trace).find(R"("event":"sound_switched")"), std::string::npos);
}

// The same run gives the same trace, byte for byte, photos included: the whole game
// played twice from a fresh data folder (at the same place, since paths are in the
// trace), every photo in it, the last one too.
TEST_F(Desktop, TwoIdenticalAutoplaysGiveTheSameTraceWithEveryPhoto) {
  const fs::path data = dir / "data";
  std::string traces[2];
  for (std::string& trace : traces) {
    fs::remove_all(data);
    const fs::path file = dir / "t.jsonl";
    auto r = Game("--autoplay --trace '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    trace = Read(file);
  }
  EXPECT_TRUE(traces[0] == traces[1]) << "the traces differ";
  size_t photos = 0, reported = 0, written = 0;
  for (auto& e : fs::directory_iterator(data / "screenshots")) photos += e.path().extension() == ".ppm";
  std::istringstream lines(traces[1]);
  std::string line, last;
  while (std::getline(lines, line)) {
    reported += line.find(R"("text":"Wrote screenshot )") != std::string::npos;
    written += line.find(R"("event":"file_written")") != std::string::npos && line.find("/screenshots/") != std::string::npos;
    last = line;
  }
  EXPECT_EQ(photos, 6u) << "one photo a recipe";
  EXPECT_EQ(reported, photos);
  EXPECT_EQ(written, photos);
  EXPECT_NE(last.find(R"("event":"quit")"), std::string::npos) << last;
}

// A run killed while it wrote a photo leaves the photo's hidden temporary; the next
// start removes it (its writer is gone) and says so once. One of a writer still
// running (this test's own process) stays.
TEST_F(Desktop, AStartRemovesThePhotoTemporariesOfStoppedRuns) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const fs::path shots = dir / "data" / "screenshots";
  fs::create_directories(shots);
  const fs::path stale = shots / (".screen_1920x1080_3.ppm." + std::to_string(child) + "-1.part");
  const fs::path live = shots / (".screen_1920x1080_4.ppm." + std::to_string(::getpid()) + "-1.part");
  std::ofstream(stale) << "half a picture";
  std::ofstream(live) << "being written";
  const std::string trace = (dir / "t.jsonl").string();
  auto r = Game("--scene Demo --frames 2 --trace '" + trace + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  const std::string records = Read(trace);
  const std::string line = "Screenshots: removed 1 unfinished picture file(s) a stopped run left";
  EXPECT_NE(records.find(line), std::string::npos) << records.substr(0, 400);
  r = Game("--scene Demo --frames 2 --trace '" + trace + "'");
  EXPECT_EQ(Read(trace).find("Screenshots: removed"), std::string::npos) << "nothing to say the next time";
}

// What a window's sound device really plays (SDL's disk driver records it): the menu
// music, unless the run is muted or the game remembers the sound switched off.
TEST_F(Desktop, AMutedWindowPlaysSilence) {
  struct Case {
    const char* name;
    const char* args;
    const char* prefs;
    bool heard;
  } cases[] = {{"sound on", "", "{}", true},
               {"--mute", "--mute", "{}", false},
               {"remembered off", "", R"({"SoundOff": 1})", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir / c.name, sound = dir / (std::string(c.name) + ".raw");
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << c.prefs;
    auto r = Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() + "'",
                 std::string(c.args) + " --fixed-step --seed 1 --scene 1.MainMenu --frames 100 --data-dir '" +
                     data.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pcm = Read(sound);
    ASSERT_GT(pcm.size(), 4096u) << "the disk driver recorded too little";
    const size_t sounding = std::count_if(pcm.begin(), pcm.end(), [](char b) { return b != 0; });
    if (c.heard)
      EXPECT_GT(sounding, pcm.size() / 4);
    else
      EXPECT_EQ(sounding, 0u);
  }
}

}  // namespace
