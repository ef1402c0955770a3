// ScriptRegistry: makes scripts by class name for the scene loader.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace ss {

// Maps class names to factories: Register stores one per name, and Create looks it up and runs it,
// so a script can be made from a name known only at run time.
class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  template <class T>
  void Register(const std::string& className) {
    // A second registration under the same name replaces the first.
    factories_[className] = [] { return std::make_unique<T>(); };
  }
  template <class T>
  void Register() { Register<T>(T::kTypeName); }
  std::unique_ptr<Behaviour> Create(const std::string& className) const {
    auto it = factories_.find(className);
    // An unknown name gives null; otherwise the caller owns a new script.
    return it == factories_.end() ? nullptr : it->second();
  }
  bool Has(const std::string& className) const { return factories_.count(className) > 0; }
  const std::map<std::string, Factory>& all() const { return factories_; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace ss
