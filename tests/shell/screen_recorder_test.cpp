// The camera button (the shared prefab) on a finished-dish stage: file naming and
// counting, the exact bytes of each format, the writing thread, hidden objects, the
// photo, and what a failed write leaves behind. The off-screen drawing is a fake
// that paints a known pattern, so no window is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"
#include "platform/scene/scene_loader.h"
#include "app/game_driver.h"
#include "shell/services/screen_recorder.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 1920, kH = 1080;
constexpr size_t kPixelBytes = size_t(3) * kW * kH;

// The fake picture: every pixel says where it is (rows top to bottom).
uint8_t PatternR(int x, int) { return static_cast<uint8_t>(x & 0xff); }
uint8_t PatternG(int, int y) { return static_cast<uint8_t>(y & 0xff); }
uint8_t PatternB(int x, int y) { return static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScreenRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.e().host.renderOffscreen = [this](int w, int h, std::vector<uint8_t>* rgba) {
      ++renders;
      nextButtonShownWhenDrawn = d.Find("NextButton")->activeInHierarchy();
      rgba->resize(size_t(w) * h * 4);
      uint8_t* p = rgba->data();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
          p[0] = PatternR(x, y), p[1] = PatternG(x, y), p[2] = PatternB(x, y), p[3] = 255;
        }
      return true;
    };
    d.e().host.encodeImage = [](const std::vector<uint8_t>& rgba, int w, int h, const std::string& fmt, int q,
                                std::vector<uint8_t>* out) {
      std::string s = fmt + " " + std::to_string(w) + "x" + std::to_string(h) + " q" + std::to_string(q) + " " +
                      std::to_string(rgba.size());
      out->assign(s.begin(), s.end());
      return true;
    };
    LoadStage();
    recorder = d.Script<ScreenRecorder>();
    ASSERT_NE(recorder, nullptr);
    d.Step();  // the scripts start
  }
  void TearDown() override { d.e().host = {}; }

  // The stage is a test scene; it goes in the way the engine loads a scene.
  void LoadStage() {
    const std::string file = std::string(SUGARSPOON_TEST_FIXTURES) + "/photo/PhotoStage.json";
    SceneLoader loader(d.e());
    auto r = loader.LoadText(file, ReadFile(file), kStageScene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.unbound.empty()) << r.unbound.front();
    std::vector<SceneObject*> roots;
    for (auto* o : d.e().world.roots())
      if (o->sceneId() == kStageScene) roots.push_back(o);
    for (auto* o : roots) d.e().world.GoLive(o);
  }

  fs::path Shots() const { return d.dataDir() / "screenshots"; }
  void PressCamera() { d.TapAt("NextButton/CameraButton"); }

  int Reports() const {
    int n = 0;
    for (auto& l : Logs().lines())
      if (l.text.rfind("Wrote screenshot ", 0) == 0 || l.text.rfind("Could not write screenshot ", 0) == 0) ++n;
    return n;
  }
  // The writing thread runs in real time: step frames until it has reported.
  void WaitForReports(int n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Reports() < n && std::chrono::steady_clock::now() < deadline) {
      d.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Reports(), n);
  }

  static constexpr int kStageScene = 900000;
  GameDriver d;
  ScreenRecorder* recorder = nullptr;
  int renders = 0;
  bool nextButtonShownWhenDrawn = true;
};

TEST_F(ScreenRecorderTest, NumberingContinuesAfterPicturesOfTheSameSizeAndFormat) {
  Touch(Shots() / "screen_1920x1080_0.ppm");
  Touch(Shots() / "screen_1920x1080_1.ppm");
  Touch(Shots() / "screen_1920x1080_0.png");  // another format
  Touch(Shots() / "screen_1280x720_5.ppm");   // another size
  fs::create_directories(Shots() / "screen_1920x1080_7.ppm");  // a folder, not a file
  Touch(Shots() / "old" / "screen_1920x1080_3.ppm");          // in a subfolder

  // Two quick captures: the second starts while the first file is still being written.
  PressCamera();
  recorder->takeScreenShot();
  WaitForReports(2);
  for (const char* name : {"screen_1920x1080_2.ppm", "screen_1920x1080_3.ppm"}) {
    const std::string path = d.dataDir().string() + "/screenshots/" + name;
    EXPECT_TRUE(d.Logged("Wrote screenshot " + path + " of size " + std::to_string(kPixelBytes))) << name;
    EXPECT_EQ(fs::file_size(path), 17 + kPixelBytes) << name;
  }
  EXPECT_EQ(d.errorCount(), 0u);
}

// A gap in the old numbers (a picture deleted) gives a count that names a picture
// still there; it is passed over and kept, in the default folder and in one the
// scene sets (which starts counting at 0).
TEST_F(ScreenRecorderTest, ATakenNameIsPassedOverAndThePictureThereKept) {
  const fs::path album = d.dataDir() / "album";
  struct Case {
    fs::path folder;
    bool setInScene;
    std::vector<const char*> there;
    const char* expected;
  } cases[] = {
      {album, true, {"screen_1920x1080_0.ppm", "screen_1920x1080_1.ppm"}, "screen_1920x1080_2.ppm"},
      {Shots(), false, {"screen_1920x1080_1.ppm"}, "screen_1920x1080_2.ppm"},
  };
  int reports = 0;
  for (const Case& c : cases) {
    for (const char* name : c.there) Touch(c.folder / name);
    recorder->folder = c.setInScene ? c.folder.string() : "";
    recorder->takeScreenShot();
    WaitForReports(++reports);
    const std::string path = c.folder.string() + "/" + c.expected;
    EXPECT_TRUE(d.Logged("Wrote screenshot " + path + " of size " + std::to_string(kPixelBytes))) << path;
    EXPECT_EQ(fs::file_size(path), 17 + kPixelBytes) << path;
    for (const char* name : c.there) EXPECT_EQ(ReadFile(c.folder / name), "x") << name << " is kept";
  }
  EXPECT_EQ(d.errorCount(), 0u);
}

// The scene's folder is taken inside the data folder; one that leads out (absolute,
// by "..", or through a link) is refused with one line and no picture goes there.
TEST_F(ScreenRecorderTest, AFolderOutsideTheDataFolderIsRefused) {
  const fs::path outside = d.dataDir().parent_path() / ("sugarspoon-outside-" + std::to_string(::getpid()));
  fs::create_directories(outside);
  fs::create_symlink(outside, d.dataDir() / "link");
  const std::string away = outside.filename().string();
  for (const std::string& given : {outside.string(), "../" + away, std::string("link"), "album/../../" + away,
                                   d.dataDir().string() + "/../" + away}) {
    SCOPED_TRACE(given);
    const size_t before = Logs().lines().size();
    recorder->folder = given;
    recorder->takeScreenShot();
    d.Step(3);
    std::vector<std::string> errors;
    for (size_t i = before; i < Logs().lines().size(); ++i)
      if (Logs().lines()[i].error) errors.push_back(Logs().lines()[i].text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + given + "\" is outside the data folder"), std::string::npos) << errors[0];
  }
  EXPECT_TRUE(Listing(outside).empty());
  EXPECT_EQ(Reports(), 0) << "no picture was written anywhere";
  EXPECT_TRUE(d.e().IsLoaded("ReceipeBook")) << "the game goes on";

  // A relative folder is below the data folder.
  fs::create_directories(d.dataDir() / "album");
  recorder->folder = "album";
  recorder->takeScreenShot();
  WaitForReports(1);
  EXPECT_EQ(fs::file_size(d.dataDir() / "album" / "screen_1920x1080_0.ppm"), 17 + kPixelBytes);
  fs::remove_all(outside);
}

// The default folder, screenshots/ in the data folder, made a link leading out: it
// is not followed either (one line, no picture); a real folder in its place works.
TEST_F(ScreenRecorderTest, ADefaultFolderThatIsALinkLeadingOutIsRefused) {
  const fs::path outside = d.dataDir().parent_path() / ("sugarspoon-outside-" + std::to_string(::getpid()));
  fs::create_directories(outside);
  fs::remove_all(Shots());
  fs::create_directory_symlink(outside, Shots());
  PressCamera();
  d.Step(3);
  std::vector<std::string> errors;
  for (auto& line : Logs().lines())
    if (line.error) errors.push_back(line.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ScreenRecorder: " + Shots().string() +
                           " leads outside the data folder (a link); the picture is not saved");
  EXPECT_TRUE(Listing(outside).empty());
  EXPECT_EQ(Reports(), 0);
  fs::remove(Shots());
  fs::create_directories(Shots());
  recorder->takeScreenShot();
  WaitForReports(1);
  EXPECT_EQ(fs::file_size(Shots() / "screen_1920x1080_0.ppm"), 17 + kPixelBytes);
  fs::remove_all(outside);
}

struct FormatCase {
  ScreenRecorder::Format format;
  const char* ext;
  const char* header;
  const char* encoded;  // empty: the raw pixels follow the header
};

class ScreenRecorderFormatTest : public ScreenRecorderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ScreenRecorderFormatTest, WritesItsOwnBytes) {
  const FormatCase& c = GetParam();
  recorder->format = c.format;
  PressCamera();
  WaitForReports(1);
  const fs::path file = Shots() / (std::string("screen_1920x1080_0.") + c.ext);
  const std::string bytes = ReadFile(file);
  const std::string header = c.header;
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  const std::string data = bytes.substr(header.size());
  EXPECT_TRUE(d.Logged("Wrote screenshot " + file.string() + " of size " + std::to_string(data.size())));
  if (*c.encoded) {
    EXPECT_EQ(data, c.encoded);
    return;
  }
  // The raw formats carry the picture's rows from the bottom up.
  ASSERT_EQ(data.size(), kPixelBytes);
  for (auto [x, y] : {std::pair{0, 0}, {1919, 0}, {0, 1079}, {1234, 567}}) {
    size_t i = (size_t(kH - 1 - y) * kW + x) * 3;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + header.size() + i, bytes.begin() + header.size() + i + 3),
              (std::vector<uint8_t>{PatternR(x, y), PatternG(x, y), PatternB(x, y)}))
        << x << "," << y;
  }
}

// A host that draws the screen at its own size: the photo shows the screen's
// picture, and the file, scaled on the writing thread, is the one the game's thread
// made before (drawn, then scaled to the photo's size there).
TEST_P(ScreenRecorderFormatTest, TheScreenScaledOnTheWritingThreadGivesTheSameFile) {
  const FormatCase& c = GetParam();
  recorder->format = c.format;
  constexpr int kScreenW = 300, kScreenH = 200;  // not the photo's shape
  auto screen = [](std::vector<uint8_t>* rgba) {
    rgba->resize(size_t(kScreenW) * kScreenH * 4);
    uint8_t* p = rgba->data();
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x, p += 4) p[0] = PatternR(x, y), p[1] = PatternG(x, y), p[2] = PatternB(x, y), p[3] = 255;
  };
  // Nearest pixel, with a clear corner: the photo is opaque whoever scales it.
  auto scale = [](const std::vector<uint8_t>& from, int fw, int fh, std::vector<uint8_t>* to, int tw, int th) {
    to->resize(size_t(tw) * th * 4);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x)
        std::copy_n(from.begin() + (size_t(y * fh / th) * fw + x * fw / tw) * 4, 4, to->begin() + (size_t(y) * tw + x) * 4);
    (*to)[3] = 0;
  };
  // PNG and JPEG "encoded" as the pixels themselves, so that every byte is compared.
  d.e().host.encodeImage = [](const std::vector<uint8_t>& rgba, int, int, const std::string&, int,
                              std::vector<uint8_t>* out) {
    *out = rgba;
    return true;
  };
  d.e().host.renderOffscreen = [&](int w, int h, std::vector<uint8_t>* rgba) {
    std::vector<uint8_t> pixels;
    screen(&pixels);
    scale(pixels, kScreenW, kScreenH, rgba, w, h);
    return true;
  };
  PressCamera();
  WaitForReports(1);
  const std::string before = ReadFile(Shots() / (std::string("screen_1920x1080_0.") + c.ext));
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("Photo") == nullptr; }, 200));  // the first photo has gone

  d.e().host.renderScreen = [&](std::vector<uint8_t>* rgba, int* w, int* h) {
    screen(rgba);
    *w = kScreenW, *h = kScreenH;
    return true;
  };
  d.e().host.scaleImage = scale;
  recorder->takeScreenShot();
  // The photo on show is looked at on the frame it is taken: waiting for the file
  // steps frames, and on a slow machine the photo has flown off by then.
  ASSERT_NE(recorder->photoPicture(), nullptr);
  EXPECT_EQ(recorder->photoPicture()->width, kScreenW);  // shown as the screen drew it
  EXPECT_EQ(recorder->photoPicture()->height, kScreenH);
  EXPECT_EQ(recorder->photoPicture()->pixels[4 * (5 * kScreenW + 200)], PatternR(200, 5));
  SceneObject* photo = d.Find("Photo");
  ASSERT_NE(photo, nullptr);
  // Laid out as the file: the 3:2 picture as high as the view, in the file's shape
  // with the border at its sides.
  EXPECT_FLOAT_EQ(photo->GetComponent<SpriteView>()->size.x, 9.6f);
  EXPECT_FLOAT_EQ(photo->GetComponent<SpriteView>()->size.y, 6.4f);
  SceneObject* border = d.Find("Photo/Border");
  ASSERT_NE(border, nullptr);
  EXPECT_NEAR(border->GetComponent<FillImage>()->size.x, 6.4f * 16 / 9, 1e-4);
  EXPECT_FLOAT_EQ(border->GetComponent<FillImage>()->size.y, 6.4f);
  EXPECT_EQ(border->GetComponent<FillImage>()->sortingOrder, 999);
  WaitForReports(2);
  const fs::path file = Shots() / (std::string("screen_1920x1080_1.") + c.ext);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_GT(before.size(), 0u);
  EXPECT_EQ(d.errorCount(), 0u);
}

// A host that shows the picture at once and reads it back frames later (drawn on
// the graphics card): the photo is on show on the frame of the press, nothing is
// written before the pixels come, and the file is the same as a host reading them at
// once gives, even when the button has gone meanwhile.
TEST_P(ScreenRecorderFormatTest, PixelsReadBackLaterGiveTheSameFile) {
  const FormatCase& c = GetParam();
  recorder->format = c.format;
  PressCamera();
  WaitForReports(1);
  const std::string atOnce = ReadFile(Shots() / (std::string("screen_1920x1080_0.") + c.ext));
  if (SceneObject* first = d.Find("Photo")) d.e().world.Destroy(first);
  d.Step();

  std::string shown;
  std::function<void(std::vector<uint8_t>&&, int, int)> later;
  d.e().host.captureScreen = [&](const std::string& name, int* w, int* h,
                                 std::function<void(std::vector<uint8_t>&&, int, int)> ready) {
    shown = name;
    *w = kW;
    *h = kH;
    later = std::move(ready);
    return true;
  };
  recorder->takeScreenShot();
  SceneObject* photo = d.Find("Photo");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->GetComponent<SpriteView>()->sprite.image, shown);
  EXPECT_EQ(shown, "mem:photo");
  ASSERT_TRUE(later);
  d.Step(5);
  EXPECT_EQ(Reports(), 1) << "nothing written before the pixels come";
  EXPECT_FALSE(fs::exists(Shots() / (std::string("screen_1920x1080_1.") + c.ext)));

  d.e().world.Destroy(recorder->object());
  d.Step();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(d.e().host.renderOffscreen(kW, kH, &rgba));
  later(std::move(rgba), kW, kH);
  WaitForReports(2);
  EXPECT_EQ(ReadFile(Shots() / (std::string("screen_1920x1080_1.") + c.ext)), atOnce);
  EXPECT_EQ(d.errorCount(), 0u);
}

// A host that cannot draw the picture says so: an error, no file, the game goes on.
TEST_F(ScreenRecorderTest, APictureThatCannotBeDrawnIsAnErrorAndNoFile) {
  d.e().host.captureScreen = [](const std::string&, int*, int*, std::function<void(std::vector<uint8_t>&&, int, int)>) {
    return false;
  };
  recorder->takeScreenShot();
  d.Step(3);
  EXPECT_TRUE(d.Logged("Cannot take a screenshot: the scene cannot be drawn off screen"));
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(d.Find("Photo"), nullptr);
  EXPECT_TRUE(d.e().IsLoaded("ReceipeBook")) << "the game goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ScreenRecorderFormatTest,
    ::testing::Values(FormatCase{ScreenRecorder::PPM, "ppm", "P6\n1920 1080\n255\n", ""},
                      FormatCase{ScreenRecorder::RAW, "raw", "", ""},
                      FormatCase{ScreenRecorder::PNG, "png", "", "png 1920x1080 q75 8294400"},
                      FormatCase{ScreenRecorder::JPG, "jpg", "", "jpg 1920x1080 q75 8294400"}),
    [](const auto& info) { return std::string(info.param.ext); });

TEST_F(ScreenRecorderTest, ThePhotoBouncesAboveTheSceneAndTheBookComesUp) {
  PressCamera();
  EXPECT_EQ(renders, 1);
  EXPECT_FALSE(nextButtonShownWhenDrawn);  // listed for hiding, so not in the picture
  EXPECT_EQ(d.CountSounds("effect", "camera_shutter"), 1);
  const double pressed = d.e().clock.time;

  SceneObject* photo = d.Find("Photo");
  ASSERT_NE(photo, nullptr);
  auto* view = photo->GetComponent<SpriteView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->sortingLayerName, "Drag_Layer");  // above what is dragged too
  EXPECT_EQ(view->sortingOrder, 1000);
  // The picture is the file's (1920 x 1080), as high as the view: no border to add.
  EXPECT_NEAR(view->size.x, 6.4f * 16 / 9, 1e-4);
  EXPECT_FLOAT_EQ(view->size.y, 6.4f);
  EXPECT_EQ(d.Find("Photo/Border"), nullptr);
  ASSERT_NE(recorder->photoPicture(), nullptr);
  EXPECT_EQ(recorder->photoPicture()->pixels[4 * (7 * kW + 300)], PatternR(300, 7));

  d.Step();  // the book is added on top; the stage stays
  EXPECT_TRUE(d.e().IsLoaded("ReceipeBook"));
  EXPECT_NE(d.Find("Dish"), nullptr);
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("Photo") == nullptr; }, 200));
  EXPECT_NEAR(d.e().clock.time - pressed, 1.6, 2.5 / 60);
  d.StepSeconds(1);
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());  // and left hidden
  WaitForReports(1);
}

// A folder that cannot be made: reported, nothing left behind, and the game goes on.
TEST_F(ScreenRecorderTest, AFolderThatCannotBeMadeIsReportedAndLeavesNothingBehind) {
  Touch(d.dataDir() / "not_a_folder");
  const fs::path folder = d.dataDir() / "not_a_folder" / "shots";
  recorder->folder = folder.string();
  PressCamera();
  WaitForReports(1);
  const std::string path = folder.string() + "/screen_1920x1080_0.ppm";
  EXPECT_EQ(d.errorCount(), 1u);
  EXPECT_TRUE(std::any_of(Logs().lines().begin(), Logs().lines().end(), [&](const LogLine& l) {
    return l.error && l.text.rfind("Could not write screenshot " + path + ": ", 0) == 0;
  }));
  EXPECT_FALSE(d.Logged("Wrote screenshot " + path + " of size " + std::to_string(kPixelBytes)));
  EXPECT_EQ(Listing(d.dataDir() / "not_a_folder"), std::vector<std::string>{});

  // The game goes on: the book comes up and the next capture, elsewhere, is saved.
  EXPECT_TRUE(d.e().IsLoaded("ReceipeBook"));
  const fs::path fine = d.dataDir() / "fine";
  fs::create_directories(fine);
  recorder->folder = fine.string();
  recorder->takeScreenShot();
  WaitForReports(2);
  EXPECT_EQ(fs::file_size(fine / "screen_1920x1080_1.ppm"), 17 + kPixelBytes);
}

// Two writers that meet on one name (another game's photo put there while this one
// is written): the picture takes the next free number, both pictures are kept, and
// the report names the file it became.
struct MeetingCase {
  const char* name;
  std::vector<int> takenMeanwhile;
  int expected;
};

class ScreenRecorderMeetingTest : public ScreenRecorderTest, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(ScreenRecorderMeetingTest, TheLaterTakesTheNextFreeNumber) {
  const MeetingCase& c = GetParam();
  const fs::path folder = d.dataDir() / "taken";
  fs::create_directories(folder);
  recorder->format = ScreenRecorder::PNG;
  auto encode = d.e().host.encodeImage;
  d.e().host.encodeImage = [&, encode](const std::vector<uint8_t>& rgba, int w, int h, const std::string& fmt, int q,
                                       std::vector<uint8_t>* out) {
    for (int n : c.takenMeanwhile) Touch(folder / ("screen_1920x1080_" + std::to_string(n) + ".png"));
    return encode(rgba, w, h, fmt, q, out);
  };
  recorder->folder = folder.string();
  PressCamera();
  WaitForReports(1);
  const std::string path = folder.string() + "/screen_1920x1080_" + std::to_string(c.expected) + ".png";
  EXPECT_EQ(d.errorCount(), 0u);
  const std::string encoded = "png 1920x1080 q75 8294400";  // the test's encoder
  EXPECT_TRUE(d.Logged("Wrote screenshot " + path + " of size " + std::to_string(encoded.size()))) << path;
  EXPECT_EQ(ReadFile(path), encoded);
  for (int n : c.takenMeanwhile)
    EXPECT_EQ(ReadFile(folder / ("screen_1920x1080_" + std::to_string(n) + ".png")), "x") << "the other picture is kept";
  EXPECT_EQ(Listing(folder).size(), c.takenMeanwhile.size() + 1) << "no temporary left";
  const auto written = std::find_if(d.trace().begin(), d.trace().end(), [](const nlohmann::json& r) {
    return r["event"] == "file_written";
  });
  ASSERT_NE(written, d.trace().end());
  EXPECT_EQ((*written)["path"], path);
}

INSTANTIATE_TEST_SUITE_P(Meetings, ScreenRecorderMeetingTest,
                         ::testing::Values(MeetingCase{"OneName", {0}, 1}, MeetingCase{"SeveralNames", {0, 1, 2}, 3},
                                           MeetingCase{"ALaterName", {1}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under --fixed-step the photo's records come on a frame that depends only on the
// run: 30 frames after the press, however slow the disk (the game waits for the
// writing thread then), and before "quit" when the run ends sooner; a run that
// takes no care of time reports as soon as the file is there.
struct ReportFrameCase {
  const char* name;
  bool fixedStep;
  int writeMs;        // how long the writing thread takes
  int quitAfter;      // frames after the press at which the run quits; 0: it goes on
  long long frames;   // the report's frame after the press's; -1: whenever the disk is done
};

class ScreenRecorderReportFrameTest : public ScreenRecorderTest,
                                      public ::testing::WithParamInterface<ReportFrameCase> {};

TEST_P(ScreenRecorderReportFrameTest, TheRecordsComeOnTheFrameTheRunGives) {
  const ReportFrameCase& c = GetParam();
  d.e().clock.fixedStep = c.fixedStep;
  recorder->format = ScreenRecorder::PNG;
  auto encode = d.e().host.encodeImage;
  d.e().host.encodeImage = [&c, encode](const std::vector<uint8_t>& rgba, int w, int h, const std::string& fmt, int q,
                                        std::vector<uint8_t>* out) {
    std::this_thread::sleep_for(std::chrono::milliseconds(c.writeMs));
    return encode(rgba, w, h, fmt, q, out);
  };
  recorder->takeScreenShot();
  const long long pressed = d.e().clock.frameCount - 1;  // the frame that ran last (the trace's numbering)
  if (c.quitAfter > 0) {
    d.Step(c.quitAfter);
    d.e().Quit();
  } else {
    WaitForReports(1);
  }
  // (The log's line is made in the same call as the record.)
  ASSERT_EQ(Reports(), 1);
  long long logged = -1;
  for (auto& r : d.trace())
    if (r["event"] == "file_written") logged = r["frame"].get<long long>();
  ASSERT_GE(logged, 0) << "reported";
  if (c.frames >= 0) {
    EXPECT_EQ(logged - pressed, c.frames);
  } else {
    EXPECT_GT(logged, pressed);
  }
  if (c.quitAfter > 0) {
    ASSERT_EQ(d.trace().back()["event"], "quit");
    EXPECT_EQ(d.trace().back()["frame"], logged) << "reported before the last record";
  }
  d.e().clock.fixedStep = false;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScreenRecorderReportFrameTest,
    ::testing::Values(ReportFrameCase{"FixedStepFastDisk", true, 0, 0, 30},
                      ReportFrameCase{"FixedStepSlowDisk", true, 300, 0, 30},
                      ReportFrameCase{"FixedStepQuitsFirst", true, 300, 5, 5},
                      ReportFrameCase{"RealTime", false, 20, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera shows only when the dish is done, and may be pressed at once: the book
// it opens is asked for when the level loads, not when the button appears.
TEST(ScreenRecorderBook, TheBookIsAskedForWhenTheLevelLoadsWhileTheCameraIsHidden) {
  GameDriver d;
  std::vector<std::string> prepared;
  d.e().host.prepareScene = [&](const std::string& s, const auto&) { prepared.push_back(s); };
  ASSERT_TRUE(d.LoadScene("4.PavlovaCakeMaking_4"));
  SceneObject* camera = d.Find("NextButton/CameraButton");
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->activeInHierarchy());
  EXPECT_EQ(std::count(prepared.begin(), prepared.end(), "ReceipeBook"), 1);
  d.e().host = {};
}

}  // namespace
}  // namespace ss
