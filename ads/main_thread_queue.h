// MainThreadQueue: hands work from the ads SDK's event thread to the game's
// main thread. The SDK thread posts; the frame loop runs what has been posted
// once per frame. Work posted while a batch runs waits for the next batch, so
// a frame-driven run handles the same events in the same frame every time.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace ss {

class MainThreadQueue {
 public:
  using Work = std::function<void()>;

  // Any thread.
  void Post(Work work);
  // Main thread: runs everything posted before this call, oldest first.
  // Returns how many ran.
  size_t RunPosted();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Work> posted_;
};

}  // namespace ss
