// MonkeyChecks: what must hold after every frame, whatever the pointer did.
//   - a level that holds an item (LevelController::held) is stopped;
//   - no object has a non-finite world position, and nothing is drawn at one;
//   - the engine logged no error, apart from those the scene is allowed to print;
//   - the frame count went up by one.
// Errors are caught as they are logged, so none is lost when the log trims itself.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace ss {

// Error texts a scene may print, by scene name ("*" for every scene); substrings.
class AllowedErrors {
 public:
  // Reads tests/monkey/allowed_errors.json (or any file of that shape); false with a reason.
  bool Load(const std::string& file, std::string* why);
  bool Allows(const std::string& scene, const std::string& text) const;

 private:
  std::map<std::string, std::vector<std::string>> byScene_;
};

class MonkeyChecks {
 public:
  explicit MonkeyChecks(const AllowedErrors& allowed);
  ~MonkeyChecks();
  MonkeyChecks(const MonkeyChecks&) = delete;
  MonkeyChecks& operator=(const MonkeyChecks&) = delete;

  void BeforeFrame();
  // After the frame: empty when all is well, otherwise what broke.
  std::string AfterFrame(const std::string& scene);
  // Loads of listed scenes that have no file yet (allowed, but worth counting).
  int missingSceneLoads() const { return missingSceneLoads_; }

 private:
  const AllowedErrors& allowed_;
  std::vector<std::string> errors_;  // logged since the last check
  std::function<void(const LogLine&)> previousHook_;
  long long frameBefore_ = 0;
  int missingSceneLoads_ = 0;
};

// A scene load that failed only because that scene of the list has no file yet.
bool IsMissingSceneFile(const std::string& errorText);

}  // namespace ss
