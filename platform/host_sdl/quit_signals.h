// QuitSignals: SIGHUP (the terminal closed, a session ending) and SIGQUIT end the
// game the way SIGTERM and SIGINT do, which SDL turns into a window close: the frame
// ends, the game quits and its trace gets its `quit` record. A signal the process
// was started with ignored (nohup) stays ignored.
#pragma once

namespace ss::host {

class QuitSignals {
 public:
  QuitSignals();   // handles the signals from now on
  ~QuitSignals();  // gives them back their handling from before
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether one came since the last call.
  static bool Take();
};

}  // namespace ss::host
