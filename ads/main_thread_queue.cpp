// Posting and running the SDK's work on the main thread.
#include "ads/main_thread_queue.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace ss {

void MainThreadQueue::Post(Work work) {
  std::lock_guard<std::mutex> lock(mutex_);
  posted_.push_back(std::move(work));
}

size_t MainThreadQueue::RunPosted() {
  std::deque<Work> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(posted_);
  }
  // Run outside the lock: the work calls into the SDK, whose thread may be
  // waiting to post.
  for (auto& work : batch) {
    // One failing handler must not swallow the events queued behind it.
    try {
      work();
    } catch (const std::exception& e) {
      LogError(std::string("Exception in an ad event handler: ") + e.what());
    }
  }
  return batch.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_.size();
}

}  // namespace ss
