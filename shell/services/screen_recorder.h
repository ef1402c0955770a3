// ScreenRecorder: the camera button on a finished dish. A press draws the scene off
// screen at a fixed size, saves the picture under the data folder's "screenshots"
// (PPM by default) on a background thread, shows it as a photo that bounces and
// shrinks away, and adds the recipe book on top of the scene.
//
// Files never appear half-written (platform/files/atomic_file.h: a hidden temporary in
// the same folder, renamed when complete); a failed write is logged as an error
// and the game goes on. The result is reported on the main thread (the log is not
// thread-safe): in the first frame after the writing thread has finished, or, in a
// run of fixed steps, 30 frames after the press (waiting for the thread then), so
// that the same run gives the same trace; every write is reported before the game
// quits. A picture never replaces a file already there (one that takes its name
// meanwhile, as another game's photo may, sends it on to the next free number), and a
// folder the scene gives is taken inside the data folder (a relative one below it);
// one that leads out is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class ScreenRecorder : public Behaviour {
  SS_SCRIPT(ScreenRecorder)
 public:
  enum Format { RAW = 0, JPG = 1, PNG = 2, PPM = 3 };
  // A picture in memory (the textures): width x height pixels of `channels` bytes.
  struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<uint8_t> pixels;
  };
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  static constexpr int kJpegQuality = 75;  // the encoder's usual default

  int captureWidth = 1920;
  int captureHeight = 1080;
  std::vector<Ref<SceneObject>> hideGameObjects;
  bool optimizeForManyScreenshots = true;
  Format format = PPM;
  std::string folder;

 private:
  Rect rect;
  // A copy of the button shares these with the original; both are used only on
  // the main thread, one capture after the other.
  // The off-screen picture as the host reads it back (RGBA, rows top to bottom);
  // its pixels go on to the photo, so each capture reads into new ones.
  std::shared_ptr<Picture> renderTexture;
  // The captured picture: RGB, rows bottom to top. Its rows are made for each file
  // on the writing thread, from the photo's picture.
  std::shared_ptr<Picture> screenShot;
  int counter = 0;

 public:
  SoundClipRef CameraPicClickSound;

 private:
  Ref<Camera> myCamera;
  // The photo's picture (RGBA, rows top to bottom, opaque); shared read-only with
  // the writing thread, which makes the file from it. It is the screen's own picture
  // when the host can scale that to the file's size on the writing thread.
  std::shared_ptr<const Picture> photoTexture;

 public:
  void SceneLoaded() override;
  void Start() override;
  void takeScreenShot();
  // Empty (and an error logged) when `folder` leads out of the data folder.
  std::string uniqueFilename(int width, int height);
  void ScreenShotEffect();

  static const char* Extension(Format f);
  const Picture* photoPicture() const { return photoTexture.get(); }  // for tests and tools

  void Fields(FieldVisitor& v) override;

 private:
  bool Capture();  // render, read back, fill photoTexture
  // The same with a host that shows the picture at once and reads it back later: the
  // file is written once its pixels come. False when it cannot be drawn.
  bool CaptureLate();
  bool photoOnShow = false;  // the host shows the photo's picture (CaptureLate)
  int shownWidth_ = 0, shownHeight_ = 0;  // its size
};

}  // namespace ss
