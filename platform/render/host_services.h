// Services that only the host (the SDL backends) can give the game: drawing the
// current frame into an off-screen picture, and encoding pictures as PNG or JPEG.
// Headless tests without a renderer leave them empty; callers check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ss {

// A picture a scene shows and the size it is drawn at, in pixels.
struct ScenePicture {
  std::string image;
  float w = 0, h = 0;
};

struct HostServices {
  // Draws the current scene at width x height into RGBA bytes, rows top to bottom.
  // The view keeps its shape: in a picture of another shape it is fitted into the
  // middle with the game's border around it (platform/render/letterbox.h).
  std::function<bool(int width, int height, std::vector<uint8_t>* rgba)> renderOffscreen;
  // Draws the current scene at the screen's own size into RGBA bytes, rows top to
  // bottom: the picture renderOffscreen fits in when it is asked for another size.
  std::function<bool(std::vector<uint8_t>* rgba, int* width, int* height)> renderScreen;
  // Draws the current scene at the screen's own size (given in width x height),
  // shows it at once as the sprite image `name`, and gives its RGBA rows (top to bottom, opaque) to `ready` on the
  // game's thread once they are read: at once where the picture is drawn in memory,
  // over the next few frames where the graphics card draws it (reading it back at
  // once would wait for the card, and a whole picture in one go makes a long frame).
  // False, and `ready` never called, when it cannot be drawn.
  std::function<bool(const std::string& name, int* width, int* height,
                     std::function<void(std::vector<uint8_t>&& rgba, int width, int height)> ready)>
      captureScreen;
  // A capture may come in this scene: what it draws into is made ahead, at a quiet
  // moment, not on the frame of the capture.
  std::function<void()> prepareCapture;
  // Fits RGBA rows into tw x th exactly as renderOffscreen fits the screen's picture
  // (scaled, its shape kept, the border around it).
  // Safe to call on any thread; it keeps nothing of the host's.
  std::function<void(const std::vector<uint8_t>& from, int fw, int fh, std::vector<uint8_t>* to, int tw, int th)>
      scaleImage;
  // Encodes RGBA rows (top to bottom) as "png" or "jpg" (quality 1..100).
  std::function<bool(const std::vector<uint8_t>& rgba, int width, int height, const std::string& format,
                     int quality, std::vector<uint8_t>* encoded)>
      encodeImage;
  // Makes a picture in memory drawable as a sprite image named `name` (e.g. "mem:photo"),
  // replacing an earlier picture of that name. RGBA rows, top to bottom.
  std::function<void(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height)> showImage;
  // A scene is coming (it loads a little later): its pictures may be made ready now.
  // `pictures` lists the pictures of its file, for when the host has no better list
  // of its own.
  std::function<void(const std::string& scene, const std::function<std::vector<ScenePicture>()>& pictures)>
      prepareScene;
  // A scene has just loaded (on top of the others when `additive`); its first frames
  // show what it draws.
  std::function<void(const std::string& scene, bool additive)> sceneLoaded;
  // Decodes a PNG or JPEG into RGBA rows.
  std::function<bool(const std::vector<uint8_t>& encoded, std::vector<uint8_t>* rgba, int* width, int* height)>
      decodeImage;
};

}  // namespace ss
