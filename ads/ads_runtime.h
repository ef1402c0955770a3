// AdsRuntime: the ads SDK as the game holds it. It owns the SDK instance and
// the queue that brings the SDK's events onto the main thread, records every
// ad call and event in the trace, and is pumped once per frame by the ad
// manager: the SDK's clock moves on (frame clock), then the events that
// arrived are handled, in order, on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ads/ads_settings.h"
#include "ads/main_thread_queue.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/event.h"

namespace ss {

class AdsRuntime {
 public:
  explicit AdsRuntime(const AdsSettings& settings);
  ~AdsRuntime();
  AdsRuntime(const AdsRuntime&) = delete;
  AdsRuntime& operator=(const AdsRuntime&) = delete;

  ads_sdk::AdsSdk& sdk() { return *sdk_; }
  MainThreadQueue& queue() { return queue_; }

  // No more trace records (the manager is going; so may the engine).
  void StopRecording();
  // Main thread, once per frame, with the frame's real time.
  void Pump(double realSeconds);

  // An SDK-thread callback that runs `fn` on the main thread instead.
  template <class... Args, class Fn>
  auto OnMainThread(Fn fn) {
    return [queue = &queue_, fn = std::move(fn)](Args... args) {
      queue->Post([fn, args...] { fn(args...); });
    };
  }

 private:
  void Record(const ads_sdk::AdRecord& record);

  const std::thread::id mainThread_;
  const bool frameClock_;
  // Declared before the SDK: the SDK's thread posts into it until it is joined.
  MainThreadQueue queue_;
  std::unique_ptr<ads_sdk::AdsSdk> sdk_;
};

// The handlers one ad has subscribed, run on the main thread. Dropping them
// (Unsubscribe, or the destructor when the ad goes) also drops the events they
// had queued and not yet handled, so a handler never runs for an ad the game
// has already let go.
class AdHandlers {
 public:
  explicit AdHandlers(AdsRuntime& runtime) : runtime_(runtime) {}
  ~AdHandlers() { *live_ = false; }
  AdHandlers(const AdHandlers&) = delete;
  AdHandlers& operator=(const AdHandlers&) = delete;

  template <class... Args, class Fn>
  void On(ads_sdk::Event<Args...>& event, Fn fn) {
    ads_sdk::SubscriptionId id = event.Subscribe(runtime_.OnMainThread<Args...>(
        [live = live_, fn = std::move(fn)](std::decay_t<Args>... args) {
          if (*live) fn(args...);
        }));
    unsubscribers_.push_back([&event, id] { event.Unsubscribe(id); });
  }
  // Main thread; the ad must still exist.
  void Unsubscribe();

 private:
  AdsRuntime& runtime_;
  // Read and written on the main thread only; the SDK thread merely copies it.
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
  std::vector<std::function<void()>> unsubscribers_;
};

}  // namespace ss
