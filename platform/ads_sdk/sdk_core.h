// The inside of the ads SDK, shared by AdsSdk and the ad objects: the state of
// every live ad under one lock, the decision of each load's answer (fill rule,
// seeded delay), and the event thread that delivers answers and ad events in
// order of their due time. The thread sleeps on a condition variable until the
// next answer is due. Not for use outside platform/ads_sdk.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads_sdk/ad_record.h"
#include "platform/ads_sdk/ad_request.h"
#include "platform/ads_sdk/event.h"
#include "platform/ads_sdk/presentation.h"
#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk::detail {

enum class Format { Banner, Interstitial, Rewarded };
const char* FormatName(Format format);

// Time since the SDK was created, on its clock (wall or manual).
using Ticks = std::chrono::steady_clock::duration;

struct AdCore {
  AdCore(Format format, std::string unit, AdSize size, AdPosition position,
         const std::shared_ptr<DispatchGate>& gate);

  const Format format;
  const std::string unit;
  const AdSize size;          // banners only
  const AdPosition position;  // banners only
  std::atomic<bool> destroyRequested{false};

  // Guarded by SdkCore's lock.
  bool destroyed = false;
  bool loaded = false;   // holds an ad (banner: has something to display)
  bool hidden = false;   // banner hidden by the game
  bool showing = false;  // full-screen ad on screen
  uint64_t loadGeneration = 0;  // a newer load makes older answers stale
  uint64_t showGeneration = 0;
  Ticks rewardEnds{};
  AdRequest request;  // of the latest load

  const std::shared_ptr<HandlerList<>> onLoaded;
  const std::shared_ptr<HandlerList<const std::string&>> onFailedToLoad;
  const std::shared_ptr<HandlerList<>> onOpening;
  const std::shared_ptr<HandlerList<const std::string&>> onFailedToShow;
  const std::shared_ptr<HandlerList<const Reward&>> onEarnedReward;
  const std::shared_ptr<HandlerList<>> onClosed;
  const std::shared_ptr<HandlerList<>> onLeavingApplication;
};

class SdkCore : public std::enable_shared_from_this<SdkCore> {
 public:
  explicit SdkCore(SdkSettings settings);
  ~SdkCore();
  SdkCore(const SdkCore&) = delete;
  SdkCore& operator=(const SdkCore&) = delete;

  void StartThread();
  // Stops delivering, drops pending answers and joins the event thread
  // (detaches it when called from one of its own handlers).
  void Shutdown();

  const std::shared_ptr<DispatchGate>& gate() const { return gate_; }

  void Initialize(std::function<void()> onComplete);
  bool started() const;
  void SetConsent(bool consent);
  std::optional<bool> consent() const;
  void SetPauseApp(bool pause);
  bool pauseApp() const;
  void SetListener(AdListener listener);
  void SetFill(FillRule rule);
  void SetUnitFill(const std::string& unit, FillRule rule);
  void SetAnswerDelay(std::chrono::milliseconds min, std::chrono::milliseconds max);
  void SetShowFailure(std::string message);
  PresentationState Presentation() const;
  void AdvanceClock(double seconds);

  void CloseInterstitial();
  void CloseRewarded();
  void ClickBanner();
  void ClickInterstitial();

  std::shared_ptr<AdCore> CreateAd(Format format, std::string unit, AdSize size = {},
                                   AdPosition position = AdPosition::Top);
  void Load(const std::shared_ptr<AdCore>& ad, const AdRequest& request);
  bool IsLoaded(const AdCore& ad) const;
  void SetBannerVisible(const std::shared_ptr<AdCore>& ad, bool visible);
  void ShowFullScreen(const std::shared_ptr<AdCore>& ad);
  void Destroy(const std::shared_ptr<AdCore>& ad);

 private:
  using Task = std::function<void()>;
  struct RuleState {
    FillRule rule;
    int failed = 0;
  };
  struct Answer {
    bool fill = true;
    std::string message;
    Ticks delay{};
  };

  void Run();
  Ticks NowLocked() const;
  bool HasDueTaskLocked() const;
  void PostLocked(Ticks due, Task task);
  Ticks NextDelayLocked();
  Answer DecideAnswerLocked(const std::string& unit);
  std::shared_ptr<AdCore> FullScreenOf(Format format) const;

  void Report(AdRecord record) const;
  void ReportCall(const char* format, const char* name, const std::string& unit = {},
                  const AdRequest* request = nullptr, std::string detail = {}) const;
  // Runs one event of `ad` (reporting it first) unless the ad has been
  // destroyed or the SDK is shutting down.
  void Deliver(const std::shared_ptr<AdCore>& ad, const char* name, const std::string& detail,
               const std::function<void()>& invoke);

  SdkSettings settings_;
  const std::chrono::steady_clock::time_point epoch_;
  const std::shared_ptr<DispatchGate> gate_;

  mutable std::mutex mutex_;
  std::condition_variable workCv_;  // wakes the event thread
  std::condition_variable idleCv_;  // wakes AdvanceClock when due work is done
  std::atomic<bool> stopping_{false};
  bool running_ = false;            // the event thread is inside a task
  std::map<std::pair<Ticks, uint64_t>, Task> queue_;  // by due time, then posting order
  uint64_t nextSeq_ = 0;
  Ticks manualNow_{};
  std::mt19937_64 random_;
  RuleState defaultRule_;
  std::map<std::string, RuleState> unitRules_;
  bool started_ = false;
  std::optional<bool> consent_;
  bool pauseApp_ = false;
  std::shared_ptr<const AdListener> listener_;
  std::vector<std::shared_ptr<AdCore>> live_;  // creation order
  std::shared_ptr<AdCore> fullScreen_;
  std::thread thread_;
};

}  // namespace ss::ads_sdk::detail
