// Answer delays: each answer comes within the configured window (300-800 ms
// by default) and the same seed gives the same answer order.
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

using testing::EventLog;
using namespace std::chrono_literals;

// Loads `count` ads at once on the manual clock, then advances to `at`
// seconds; returns the units answered by then, in answer order.
std::vector<std::string> AnsweredBy(SdkSettings settings, int count, double at) {
  settings.clock = SdkClock::Manual;
  AdsSdk sdk(settings);
  EventLog log;
  std::vector<std::unique_ptr<InterstitialAd>> ads;
  for (int i = 0; i < count; ++i) {
    std::string unit = "unit-" + std::to_string(i);
    ads.push_back(std::make_unique<InterstitialAd>(sdk, unit));
    ads.back()->onAdLoaded.Subscribe(log.Note(unit));
    ads.back()->LoadAd(testing::GameRequest());
  }
  sdk.AdvanceClock(at);
  return log.entries();
}

struct WindowCase {
  const char* name;
  std::chrono::milliseconds min, max;
};

TEST(AnswerDelay, EveryAnswerFallsInsideItsWindow) {
  SdkSettings defaults;
  const WindowCase cases[] = {
      {"default", defaults.minAnswerDelay, defaults.maxAnswerDelay},
      {"short", 5ms, 10ms},
      {"fixed", 40ms, 40ms},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SdkSettings settings;
    settings.minAnswerDelay = c.min;
    settings.maxAnswerDelay = c.max;
    const double justBefore = std::chrono::duration<double>(c.min).count() - 0.0005;
    const double atMax = std::chrono::duration<double>(c.max).count();
    EXPECT_TRUE(AnsweredBy(settings, 20, justBefore).empty());
    EXPECT_EQ(AnsweredBy(settings, 20, atMax).size(), 20u);
  }
  EXPECT_EQ(defaults.minAnswerDelay, 300ms);
  EXPECT_EQ(defaults.maxAnswerDelay, 800ms);
}

TEST(AnswerDelay, SameSeedSameOrderOtherSeedOtherOrder) {
  SdkSettings seeded;
  seeded.seed = 7;
  SdkSettings other;
  other.seed = 8;
  auto first = AnsweredBy(seeded, 12, 1.0);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(AnsweredBy(seeded, 12, 1.0), first);
  EXPECT_NE(AnsweredBy(other, 12, 1.0), first);
}

}  // namespace
}  // namespace ss::ads_sdk
