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
#include <vector>

#include "platform/host_sdl/image_cache.h"
#include "platform/host_sdl/text_renderer.h"
#include "platform/render/draw_list.h"

namespace ss::host {

class DrawListRenderer {
 public:
  DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot);
  ~DrawListRenderer();

  // Draws the list on the renderer's current target (clears it first).
  void Draw(const DrawList& list);
  // Draws the list into an off-screen target of the list's size and reads it
  // back as RGBA rows, top to bottom.
  bool RenderToPixels(const DrawList& list, std::vector<uint8_t>* rgba);
  // Call once a frame after drawing: lets the caches drop what went unused.
  void EndFrame();

  ImageCache& images() { return images_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  void DrawQuad(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4],
                const ImageCache::Entry* image = nullptr);
  SDL_Texture* ScaledPart(const DrawCommand& c, const ImageCache::Entry& image, const SDL_Rect& src, int w, int h,
                          int flip, const SDL_Rect& part);
  SDL_Texture* TurnedCopy(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4], SDL_Rect* at);
  SDL_Texture* ScaledCopy(const DrawCommand& c, const ImageCache::Entry& image, const SDL_Rect& src, int w, int h,
                          int flip);
  void DrawText(const DrawCommand& c);
  bool CoversScreen(const DrawCommand& c, const DrawList& list);
  void DrawMasked(const DrawCommand& c);

  SDL_Renderer* renderer_;
  ImageCache images_;
  TextRenderer text_;
  SDL_Texture* target_ = nullptr;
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
    SDL_Texture* texture;
    uint64_t lastFrame;
  };
  std::map<std::string, Scaled> scaled_;
  std::vector<int> gridIndices_;
  std::vector<ImageCache::Want> wanted_;
};

}  // namespace ss::host
