// With every load failing, the manager retries at once but never floods: one
// request per ad kind in flight, each retry after the SDK's answer, and the
// SDK's thread asleep between answers.
#include <time.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdRecords;
using ads_testing::AdsGame;

AdsSettings NeverFilling(AdsClock clock) {
  AdsSettings s;
  s.clock = clock;
  s.sdk.fill = ads_sdk::FillRule::NeverFill();
  return s;
}

// Load calls per format, checking that loads and failures alternate.
std::map<std::string, int> LoadsOneAtATime(const GameDriver& d) {
  std::map<std::string, int> inFlight, loads;
  for (auto& r : AdRecords(d)) {
    std::string format = r.value("format", "");
    if (r.value("call", "") == "load") {
      EXPECT_EQ(inFlight[format]++, 0) << "a second request while one is out: " << r;
      ++loads[format];
    } else if (r.value("sdk_event", "") == "failed_to_load") {
      EXPECT_EQ(inFlight[format]--, 1) << r;
    }
  }
  return loads;
}

TEST(NeverFill, TenSecondsOfGameTimeKeepOneRequestInFlightPerKind) {
  AdsGame g(std::nullopt, NeverFilling(AdsClock::Frame));
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  g.d.StepSeconds(10);

  auto loads = LoadsOneAtATime(g.d);
  EXPECT_EQ(loads["banner"], 1);  // nothing reloads the banner
  // Answers take 0.3 to 0.8 s and each retry waits for one.
  for (const char* format : {"interstitial", "rewarded"}) {
    EXPECT_GE(loads[format], 10) << format;
    EXPECT_LE(loads[format], 34) << format;
  }
  auto units = ads_testing::LoadedUnits(g.d, "interstitial");
  for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i], g.ads()->InterstitialIds[i % 3]) << i;
}

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

TEST(NeverFill, OnTheWallClockTheSdkThreadSleepsBetweenAnswers) {
  AdsSettings s = NeverFilling(AdsClock::Wall);
  s.sdk.minAnswerDelay = std::chrono::milliseconds(30);
  s.sdk.maxAnswerDelay = std::chrono::milliseconds(80);
  AdsGame g(std::nullopt, s);
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();

  // Frames as the game runs them: one every 1/60 s, the main thread idle in between.
  auto start = std::chrono::steady_clock::now();
  double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1200)) {
    g.d.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double sdkThread = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0);

  auto loads = LoadsOneAtATime(g.d);
  EXPECT_GE(loads["interstitial"], 8);  // it really kept retrying meanwhile
  // A thread that polled for work would use about as much CPU as the run took.
  EXPECT_LT(sdkThread, 0.1 * wall) << "SDK thread: " << sdkThread << " s of CPU in " << wall << " s";
}

}  // namespace
}  // namespace ss
