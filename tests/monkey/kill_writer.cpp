// sugarspoon_kill_writer DIR: writes preferences as fast as it can, through the
// game's own store (DIR/prefs.json), and after each write that returned appends
// "KEY VALUE" to DIR/marks.txt. tools/kill_test.sh kills it with SIGKILL at
// random moments; every mark must then be in the preference file. Keys cycle
// over a few dozen names with ever-growing values, so the file keeps changing size.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sugarspoon_kill_writer DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  ss::Prefs prefs;
  prefs.Open(dir + "/prefs.json");
  if (ss::Logs().errorCount()) return 1;  // a file the last run left unreadable
  int marks = ::open((dir + "/marks.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (marks < 0) return 1;
  // Go on from where the last run stopped, so values only grow.
  int next = 0;
  for (auto& [k, v] : prefs.values()) next = std::max(next, v + 1);
  for (int i = next;; ++i) {
    std::string key = "Level" + std::to_string(i % 37);
    prefs.SetInt(key, i);
    std::string line = key + " " + std::to_string(i) + "\n";
    if (::write(marks, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}
