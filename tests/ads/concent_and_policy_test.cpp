// The consent scene: asked on a first run only, the answer kept and sent with
// every request, the ads started once the question is settled.
#include <filesystem>
#include <random>

#include "ads/concent_and_policy.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdRecords;
using ads_testing::AdsGame;
using ads_testing::CountAd;

// A data folder shared by the runs of one test (a restart keeps it).
struct DataFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sugarspoon-ads-" + std::to_string(std::random_device{}()));
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

bool Active(const AdsGame& g, const std::string& path) { return g.d.Find(path)->activeInHierarchy(); }

struct Answer {
  const char* button;
  int stored;
  bool personalised;
};

class ConsentAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(ConsentAnswer, FirstRunAsksThenTheAnswerStartsTheAdsAndIsNotAskedAgain) {
  DataFolder data;
  {
    AdsGame g(data.path);
    g.Open("Consent");
    EXPECT_TRUE(Active(g, "ConsentPanel"));
    g.d.StepSeconds(2);
    EXPECT_EQ(CountAd(g.d, "sdk", "start"), 0);  // the ads wait for the answer
    EXPECT_EQ(CountAd(g.d, "", "load"), 0);

    g.d.TapAt(std::string("ConsentPanel/") + GetParam().button);
    EXPECT_FALSE(Active(g, "ConsentPanel"));
    EXPECT_EQ(g.d.e().prefs.GetInt("ConsentSet", -1), GetParam().stored);
    ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "", "load") == 3; }));
    for (auto& load : AdRecords(g.d, "", "load"))
      EXPECT_EQ(load["extras"].contains("npa"), !GetParam().personalised) << load;
    EXPECT_EQ(g.sdk().secondaryNetworkConsent(), GetParam().personalised);
  }
  {
    AdsGame g(data.path);  // the next run
    g.Open("Consent");
    EXPECT_FALSE(Active(g, "ConsentPanel"));
    EXPECT_EQ(CountAd(g.d, "sdk", "start"), 1);  // at once
    EXPECT_EQ(g.d.e().prefs.GetInt("ConsentSet", -1), GetParam().stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswer,
                         ::testing::Values(Answer{"AcceptButton", 1, true}, Answer{"DeclineButton", 0, false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(ConcentAndPolicy, PrivacyTextOpensAndClosesAnyNumberOfTimes) {
  AdsGame g;
  g.Open("Consent");
  for (int i = 0; i < 2; ++i) {
    g.d.TapAt("ConsentPanel/PrivacyButton");
    EXPECT_TRUE(Active(g, "PrivacyPanel"));
    g.d.TapAt("PrivacyPanel/OkButton");
    EXPECT_FALSE(Active(g, "PrivacyPanel"));
  }
  EXPECT_TRUE(Active(g, "ConsentPanel"));
  EXPECT_FALSE(g.d.e().prefs.HasKey("ConsentSet"));
  EXPECT_EQ(CountAd(g.d, "sdk", "start"), 0);
}

}  // namespace
}  // namespace ss
