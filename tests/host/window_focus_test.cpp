// The window's comings and goings as the engine hears them: out of focus or
// minimised a game a person plays pauses; one that plays itself (--autoplay,
// --replay) plays on out of focus, says so once, and still pauses when minimised.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/files/asset_store.h"
#include "platform/host_sdl/sdl_host.h"

namespace ss::host {
namespace {

int PlaysOnLines() {
  int n = 0;
  for (auto& l : Logs().lines()) n += l.text.rfind("Window out of focus: the game plays on", 0) == 0;
  return n;
}

struct FocusCase {
  const char* name;
  bool pauseWhenUnfocused;
  // Each window event in a frame of its own, and what the frame tells the engine.
  std::vector<std::pair<Uint8, bool>> frames;
  int playsOnLines;
};

class WindowFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(WindowFocus, PausesAsTheRunIsPlayed) {
  const FocusCase& c = GetParam();
  SdlHost host;
  HostConfig config;
  config.width = 240;
  config.height = 160;
  config.pauseWhenUnfocused = c.pauseWhenUnfocused;
  std::string err;
  ASSERT_TRUE(host.Start(config, FindAssetsRoot(nullptr), &err)) << err;
  bool closed = false;
  FrameInput opening;
  host.PollEvents(opening, &closed);  // what the new window says of itself
  const int linesBefore = PlaysOnLines();
  for (auto [event, active] : c.frames) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    FrameInput in;
    host.PollEvents(in, &closed);
    ASSERT_TRUE(in.windowActive.has_value()) << int(event);
    EXPECT_EQ(*in.windowActive, active) << "after window event " << int(event);
  }
  EXPECT_EQ(PlaysOnLines() - linesBefore, c.playsOnLines);
}

constexpr Uint8 kLost = SDL_WINDOWEVENT_FOCUS_LOST, kGained = SDL_WINDOWEVENT_FOCUS_GAINED,
                kMinimised = SDL_WINDOWEVENT_MINIMIZED, kRestored = SDL_WINDOWEVENT_RESTORED;

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowFocus,
    ::testing::Values(
        FocusCase{"PlayedByAPerson", true,
                  {{kLost, false}, {kGained, true}, {kMinimised, false}, {kRestored, true}}, 0},
        FocusCase{"PlayingItself", false,
                  {{kLost, true}, {kGained, true}, {kLost, true}, {kMinimised, false}, {kRestored, true}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss::host
