// DrawListRenderer: rasterises one frame's DrawList with an SDL_Renderer. Every
// quad goes through SDL_RenderGeometry with its projected corners, so rotations
// about any axis, flips and stretching show exactly as the scene says. Also draws
// into an off-screen target and reads the pixels back (captures, screenshots).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_sdl/image_cache.h"
#include "platform/host_sdl/sprite_copy.h"
#include "platform/host_sdl/text_renderer.h"
#include "platform/render/draw_list.h"

namespace ss::host {

class DrawListRenderer {
 public:
  DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot);
  ~DrawListRenderer();

  // Draws the list on the renderer's current target (clears it first).
  void Draw(const DrawList& list);
  // Makes the list's pictures ready to draw now (waiting for those on their way),
  // and nothing else of what is prepared ahead.
  void MakeReady(const DrawList& list);
  bool software() const { return software_; }
  // Draws the list into an off-screen target of the list's size and reads it
  // back as RGBA rows, top to bottom.
  bool RenderToPixels(const DrawList& list, std::vector<uint8_t>* rgba);
  // Where the picture cannot be read straight off the screen's pixels (drawing on
  // the graphics card), draws the list into a new texture of its size and returns
  // it, to be read a frame or more later (ReadRows): reading at once would wait for
  // the card to finish drawing. Null when drawing in software (RenderToPixels reads
  // the screen at once there) or when no texture can be made.
  SDL_Texture* DrawToNewTexture(const DrawList& list);
  // Makes the texture the next DrawToNewTexture of that size draws into, ahead of it:
  // making one takes a few milliseconds (the graphics card's side clears it).
  void MakeSpareTarget(int width, int height);
  // Rows [y0, y1) of a texture DrawToNewTexture made, as opaque RGBA into `rgba`
  // (the whole picture's rows, top to bottom, already of its size).
  bool ReadRows(SDL_Texture* texture, int y0, int y1, std::vector<uint8_t>* rgba);
  // Call once a frame after drawing: lets the caches drop what went unused.
  void EndFrame();
  // The frame just drawn for a picture of the screen (the photo `name`), its view at
  // (x, y) on the screen. The next draw starts from that picture where it begins
  // with the very same commands (a photo shown over the frame it was taken of): they
  // are not drawn twice. `drawn` is the texture DrawToNewTexture made for it; null
  // when RenderToPixels drew it.
  void KeepUnder(const std::string& name, const DrawList& list, SDL_Texture* drawn, int x, int y);
  // How many draws the picture kept under stood in for (for tests and measuring).
  size_t stoodIn() const { return stoodIn_; }

  // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into
  // (a window's software renderer finds its window's surface itself). Fills at part
  // alpha and sprites that change every frame are then blended into it directly.
  void SetCanvas(SDL_Surface* canvas) { canvas_ = canvas; }

  // The size of the view drawn (a window's, when it changes): the pictures and
  // copies kept are budgeted in screens' worth of its pixels.
  void SetScreenSize(int w, int h);
  size_t copyBudget() const { return copyBudget_; }
  size_t turnedBudget() const { return turnedBudget_; }
  size_t turnedBytes() const { return turnedBytes_; }  // turned copies kept, their textures counted

  ImageCache& images() { return images_; }
  // The card's copies at drawn size kept now (CardCopy).
  size_t cardCopies() const;
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  void DrawQuad(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4],
                const ImageCache::Entry* image = nullptr);
  struct Scaled;
  // The part `part` of the picture scaled to w x h; with `direct`, one that changes
  // every frame is drawn onto the canvas there instead (*drawn, null returned).
  const Scaled* ScaledPart(const DrawCommand& c, const ImageCache::Entry& image, const SDL_Rect& src, int w, int h,
                           int flip, const SDL_Rect& part, const SDL_Point* direct, bool blends, bool* drawn);
  // A turned sprite's copy in its screen box `at`; null and *drawn when it was drawn
  // onto the canvas directly instead.
  SDL_Texture* TurnedCopy(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4], SDL_Rect* at,
                          const ImageCache::Entry* image, SDL_Color tint, bool* drawn, SDL_Surface** pixels);
  // Blends the part `src` of `from` unscaled onto the canvas at x, y (clipped);
  // false when there is no canvas to write into.
  bool BlendOnCanvas(const SDL_Surface* from, const SDL_Rect& src, int x, int y);
  // The copy `key` of `raster` (from the workers when made ahead, else made now);
  // its texture is made only if SDL must draw it (TextureOf).
  Scaled* ScaledCopy(const std::string& image, const std::string& key, const ImageCache::Entry& raster,
                     const CopySpec& spec);
  SDL_Texture* TextureOf(Scaled& copy);
  // Drawing on the graphics card: a picture drawn upright at a size of its own, and
  // not changing size, gets a copy at exactly that size, made once by the card and
  // copied 1:1 (nearest, whole pixels) from then on; llvmpipe samples a scaled
  // picture bilinearly at a third more cost, frame after frame. Null when the picture
  // is drawn as it is (at its own size, changing, or the copies over their budget); else *dst is
  // the whole-pixel box the copy fills.
  SDL_Texture* CardCopy(const DrawCommand& c, const ImageCache::Entry& raster, SDL_Texture* from, const SDL_Rect& src,
                        SDL_FRect* dst);
  // The surface being drawn into when its pixels may be written directly (SDL's
  // queued drawing done first), else null.
  SDL_Surface* Canvas();
  void Fill(const SDL_FRect& r, SDL_Color colour);
  // A plain-colour quad that is not upright (a cut line, a turned bar), antialiased.
  void FillTurned(const DrawVertex v[4], SDL_Color col);
  // Called when `image` has no copy of the size and tint `key` on this frame:
  // whether it is changing (pulsing, fading), needing new copies frame after frame.
  bool Changing(const std::string& image, const std::string& key);
  // Whether the scaled part `key` was asked for on the frame before too (and notes this one).
  bool SamePartAsBefore(const std::string& key);
  // A surface of at least w x h to scale into before blending, kept from frame to frame.
  SDL_Surface* Scratch(int w, int h);
  SDL_Surface* scratch_ = nullptr;
  void DrawText(const DrawCommand& c);
  bool CoversScreen(const DrawCommand& c, const DrawList& list);
  void DrawMasked(const DrawCommand& c);

  SDL_Renderer* renderer_;
  ImageCache images_;
  TextRenderer text_;
  SDL_Texture* target_ = nullptr;
  SDL_Texture* spareTarget_ = nullptr;  // (MakeSpareTarget)
  bool SpareTargetIs(int width, int height) const;
  // A texture to draw into off screen, in the screen's pixel format.
  SDL_Texture* NewTarget(int width, int height);
  int targetW_ = 0, targetH_ = 0;
  struct MaskLayer {
    SDL_Texture* texture = nullptr;
    SDL_Surface* covered = nullptr;  // the covered picture at the size drawn
    std::string image;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };
  std::map<const void*, MaskLayer> masks_;
  uint64_t frame_ = 0;
  int viewW_ = 0, viewH_ = 0;  // the size of the picture being drawn
  bool software_ = false;  // SDL's software renderer: whole pixels, small triangles
  std::vector<SDL_Vertex> grid_;
  // Software drawing copies pixels 1:1 far faster than it scales them, so sprites
  // drawn at a size of their own get a copy at exactly that size, kept while used.
  struct Scaled {
    SDL_Texture* texture;  // null until SDL draws it (a copy blended by us never is)
    uint64_t lastFrame;
    uint64_t keep = 1;  // frames kept unused
    size_t bytes = 0;   // counted against turnedBudget_
    SDL_Surface* surface = nullptr;  // the same pixels, to blend onto the canvas
    size_t copyBytes = 0;  // counted against copyBudget_
  };
  // Copies of turning sprites at angle steps: kept for a few seconds unused, within a budget.
  static constexpr uint64_t kTurnedKeep = 300;
  static constexpr size_t kTurnedScreens = 3;
  static constexpr size_t kTurnedFloor = size_t(12) << 20;
  size_t turnedBudget_ = kTurnedFloor;
  size_t turnedBytes_ = 0;
  // Copies at a sprite's drawn size stay a few seconds unused (a scene hidden under
  // the photo or a white-out shows again with them), while they fit a budget.
  static constexpr uint64_t kCopyKeep = 240;
  static constexpr size_t kCopyScreens = 4;
  static constexpr size_t kCopyFloor = size_t(16) << 20;
  size_t copyBudget_ = kCopyFloor;
  size_t copyBytes_ = 0;
  // The card makes a copy in one draw of the picture, so its copies go as soon as
  // they are not drawn (memory), and all of them together hold a few screens at most.
  static constexpr uint64_t kCardCopyKeep = 2;
  static constexpr size_t kCardCopyScreens = 3;
  // Whether the copy `key` has been asked for on kSteadyFrames frames running (and
  // notes this one): a pulsing button rounds to the same whole pixels for a frame or
  // two at a time, and would get a copy every other frame.
  bool Steady(const std::string& key);
  struct Run {
    uint64_t lastFrame = 0;
    int frames = 0;
  };
  std::map<std::string, Run> runs_;
  static constexpr int kSteadyFrames = 10;
  // Copies made in the frame being drawn: a few, half a screen of pixels at most (but one).
  int cardCopiesNow_ = 0;
  size_t cardCopyPixelsNow_ = 0;
  static constexpr int kCardCopiesAFrame = 3;
  struct TurnCount {
    uint64_t made = 0, hits = 0;  // copies at angle steps made, and drawn again
  };
  std::map<std::string, TurnCount> turns_;
  uint64_t madeTurned_ = 0;
  std::map<std::string, Scaled> scaled_;
  struct Miss {
    uint64_t frame = 0;
    bool before = false;
  };
  std::map<std::string, Miss> misses_;
  const SDL_Surface* Sampled(const std::string& image, const SDL_Surface* full, const DrawVertex v[4]);
  struct Half {
    SDL_Surface* surface;
    uint64_t lastFrame;
  };
  std::map<std::string, Half> halves_;  // rasters at half size, quarter size... for turned sprites
  // A picture from memory (the photo) may be replaced under its name: the copies made
  // of the old one go when the image cache's count of such pictures moves on.
  void ForgetCopiesOfMemoryImages();
  uint64_t memoryVersionSeen_ = 0;
  // What KeepUnder keeps, for the one draw after it.
  struct Under {
    std::string name;
    DrawList list;
    SDL_Texture* texture = nullptr;  // null: the screen's own pixels hold it
    int x = 0, y = 0;
  };
  std::optional<Under> under_;
  size_t stoodIn_ = 0;
  // The index of the picture kept under in `list` when the commands before it are the
  // ones it was drawn from (the view's background of a letterboxed screen aside), else 0.
  size_t StandsInUpTo(const DrawList& list, const Under& under) const;
  // The largest whole-pixel box an opaque, upright picture from command `from` on covers.
  SDL_Rect OpaqueBoxFrom(const DrawList& list, size_t from);
  // The picture kept under, on the screen where `covered` does not hide it.
  void DrawUnder(const Under& under, const SDL_Rect& covered);
  std::map<std::string, uint64_t> keyMisses_;
  SDL_Surface* canvas_ = nullptr;
  // Texts whose size changes every frame are rendered at a few sizes and scaled.
  struct TextSize {
    uint64_t frame = 0;
    float line = 0;
    bool changing = false;
  };
  std::map<std::string, TextSize> textSizes_;
  std::vector<int> gridIndices_;
  std::vector<ImageCache::Want> wanted_;
};

}  // namespace ss::host
