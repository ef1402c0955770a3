// Quitting on SIGHUP and SIGQUIT.
#include "platform/host_sdl/quit_signals.h"

#include <signal.h>

#include <csignal>
#include <iterator>

namespace ss::host {
namespace {

// Turns signals into a flag the game polls: the constructor installs OnSignal, which only sets the
// flag, Take reads and clears it, and the destructor restores the earlier handling.
constexpr int kSignals[] = {SIGHUP, SIGQUIT};
struct sigaction before[std::size(kSignals)];
bool installed[std::size(kSignals)];
volatile std::sig_atomic_t received = 0;

void OnSignal(int) { received = 1; }

}  // namespace

QuitSignals::QuitSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    installed[i] = false;
    // The null action only reads the current handling; a signal not at its default is left alone.
    if (::sigaction(kSignals[i], nullptr, &before[i]) != 0 || before[i].sa_handler != SIG_DFL) continue;
    struct sigaction quit {};
    quit.sa_handler = OnSignal;
    sigemptyset(&quit.sa_mask);
    installed[i] = ::sigaction(kSignals[i], &quit, nullptr) == 0;
  }
}

QuitSignals::~QuitSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (installed[i]) ::sigaction(kSignals[i], &before[i], nullptr);
}

bool QuitSignals::Take() {
  if (!received) return false;
  // Several signals before this call count as one.
  received = 0;
  return true;
}

}  // namespace ss::host
