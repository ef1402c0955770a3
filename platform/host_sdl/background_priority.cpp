// Background threads' priority.
#include "platform/host_sdl/background_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ss::host {

namespace {
// Low enough that a frame's threads win a shared core nearly always, high enough
// that the work still gets on beside other programs' threads of normal priority.
constexpr int kBackgroundNice = 10;
}  // namespace

void RunBelowTheFrame() {
#if defined(__linux__)
  // On Linux the nice value is each thread's own (the thread's id is its process id here).
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  const int now = getpriority(PRIO_PROCESS, tid);
  if (now < kBackgroundNice) setpriority(PRIO_PROCESS, tid, kBackgroundNice);
#endif
}

}  // namespace ss::host
