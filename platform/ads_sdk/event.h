// Ad events that handlers subscribe to and unsubscribe from. Handlers run on
// the SDK's event thread. A handler may subscribe, unsubscribe, destroy its own
// ad or create new ads while it runs. Unsubscribe called on another thread
// waits until no handler is running, so once it returns the handler is not
// running and will not be called again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ss::ads_sdk {

using SubscriptionId = uint64_t;

namespace detail {

// Held by the event thread while it delivers; other threads take it briefly to
// wait for a delivery in progress to end.
struct DispatchGate {
  std::mutex mutex;
  std::atomic<std::thread::id> eventThread{};

  bool OnEventThread() const { return std::this_thread::get_id() == eventThread.load(); }
  void WaitUntilIdle() {
    if (!OnEventThread()) std::lock_guard<std::mutex> wait(mutex);
  }
};

template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  explicit HandlerList(std::shared_ptr<DispatchGate> gate) : gate_(std::move(gate)) {}

  SubscriptionId Add(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.emplace_back(nextId_, std::make_shared<Handler>(std::move(handler)));
    return nextId_++;
  }

  bool Remove(SubscriptionId id) {
    bool removed = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == id) {
          handlers_.erase(it);
          removed = true;
          break;
        }
      }
    }
    if (removed) gate_->WaitUntilIdle();
    return removed;
  }

  // Calls the handlers subscribed now, skipping any that an earlier handler
  // of this delivery unsubscribed.
  void Invoke(Args... args) {
    std::vector<std::pair<SubscriptionId, std::shared_ptr<Handler>>> snapshot;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      snapshot = handlers_;
    }
    for (auto& [id, handler] : snapshot) {
      if (!Contains(id)) continue;
      if (*handler) (*handler)(args...);
    }
  }

 private:
  bool Contains(SubscriptionId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : handlers_)
      if (entry.first == id) return true;
    return false;
  }

  std::shared_ptr<DispatchGate> gate_;
  std::mutex mutex_;
  SubscriptionId nextId_ = 1;
  std::vector<std::pair<SubscriptionId, std::shared_ptr<Handler>>> handlers_;
};

}  // namespace detail

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  explicit Event(std::shared_ptr<detail::HandlerList<Args...>> list) : list_(std::move(list)) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  SubscriptionId Subscribe(Handler handler) { return list_->Add(std::move(handler)); }
  // False when `id` was not subscribed (or was already removed).
  bool Unsubscribe(SubscriptionId id) { return list_->Remove(id); }

 private:
  std::shared_ptr<detail::HandlerList<Args...>> list_;
};

}  // namespace ss::ads_sdk
