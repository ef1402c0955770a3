// The consent and test-panel scenes load on their own, bind every reference
// of their scripts (the shared ad manager's included) and start cleanly.
#include "platform/scene/scene_loader.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

class AdsSceneFile : public ::testing::TestWithParam<const char*> {};

TEST_P(AdsSceneFile, LoadsWithEveryReferenceBoundAndStartsWithoutErrors) {
  ads_testing::AdsGame g;
  SceneLoader loader(g.d.e());
  const int probeId = 9999;  // read only, never live
  SceneLoadResult r = loader.Load(GetParam(), probeId);
  ASSERT_TRUE(r.ok) << r.error;
  for (auto& u : r.unbound) ADD_FAILURE() << "unbound: " << u;
  g.d.e().world.DestroyScene(probeId, /*includingSurvivors=*/true);
  g.d.e().world.FlushDestroyed();
  g.Open(GetParam());
  g.ads()->InitializeAds();
  g.d.StepSeconds(2);
  EXPECT_EQ(g.d.errorCount(), 0u);
  EXPECT_TRUE(g.ads()->initialized);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsSceneFile, ::testing::Values("Consent", "AdsTestPanel"));

}  // namespace
}  // namespace ss
