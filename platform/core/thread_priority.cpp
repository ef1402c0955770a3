#include "platform/core/thread_priority.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ss {

void GiveWayToTheGame() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // On Linux a thread's nice value is its own, and threads it starts inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace ss
