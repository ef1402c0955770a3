#include "platform/core/thread_priority.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ss {

void GiveWayToTheGame() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Low enough that a frame's threads win a shared core nearly always, high enough
  // that the work still gets on beside other programs' threads of normal priority.
  constexpr int kBackgroundNice = 10;
  // On Linux the nice value is each thread's own (the thread's id is its process id here).
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  if (getpriority(PRIO_PROCESS, tid) < kBackgroundNice) setpriority(PRIO_PROCESS, tid, kBackgroundNice);
#endif
}

}  // namespace ss
