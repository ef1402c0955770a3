// Helpers for the ads SDK tests: a thread-safe log of what handlers saw that a
// test can wait on (with a timeout, never by sleeping), and settings for fast
// real-time runs and for runs on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/ad_request.h"
#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk::testing {

constexpr auto kTimeout = std::chrono::seconds(5);

class EventLog {
 public:
  void Add(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(entry));
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }

  // A handler that appends `entry`.
  auto Note(std::string entry) {
    return [this, entry] { Add(entry); };
  }

  // True once at least `count` entries are there; false after the timeout.
  bool WaitForCount(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kTimeout, [&] { return entries_.size() >= count; });
  }

  std::vector<std::string> entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
  std::vector<std::thread::id> threads_;
};

// Subscribes the load outcome events of any ad kind: "loaded" or "failed:<message>".
template <class Ad>
void LogLoadOutcomes(Ad& ad, EventLog& log) {
  ad.onAdLoaded.Subscribe(log.Note("loaded"));
  ad.onAdFailedToLoad.Subscribe([&log](const std::string& message) { log.Add("failed:" + message); });
}

inline SdkSettings FastSettings() {
  SdkSettings settings;
  settings.minAnswerDelay = std::chrono::milliseconds(1);
  settings.maxAnswerDelay = std::chrono::milliseconds(3);
  return settings;
}

// Answers come 100-200 ms after a load on a clock the test advances.
inline SdkSettings ManualSettings() {
  SdkSettings settings;
  settings.clock = SdkClock::Manual;
  settings.minAnswerDelay = std::chrono::milliseconds(100);
  settings.maxAnswerDelay = std::chrono::milliseconds(200);
  return settings;
}

inline AdRequest GameRequest() { return AdRequest::Builder().AddKeyword("game").Build(); }

}  // namespace ss::ads_sdk::testing
