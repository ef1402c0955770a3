// An ad request: the keywords and the extra key-value strings sent with a
// load (for instance "npa" = "1" for non-personalised ads). Built with
// AdRequest::Builder; immutable once built.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ss::ads_sdk {

class AdRequest {
 public:
  class Builder {
   public:
    // A keyword already present is not added twice.
    Builder& AddKeyword(std::string keyword);
    // A key added again replaces the earlier value.
    Builder& AddExtra(std::string key, std::string value);
    AdRequest Build() const;

   private:
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
  };

  AdRequest() = default;
  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> extras_;
};

}  // namespace ss::ads_sdk
