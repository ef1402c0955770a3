// The process-wide ads settings, and the SDK's test switches read from text.
#include "ads/ads_settings.h"

#include <string>

namespace ss {

// Keeps the process's single settings object, built on first use and shared by reference, and
// turns testers' switches into SDK values. Both parsers write their output only for text they
// accept; rejected text leaves the old value alone.
AdsSettings& AdsSettings::Current() {
  static AdsSettings settings;
  return settings;
}

std::string ParseAdFill(const std::string& text, ads_sdk::FillRule* out) {
  if (text == "always") {
    *out = ads_sdk::FillRule::AlwaysFill();
    return {};
  }
  if (text == "never") {
    *out = ads_sdk::FillRule::NeverFill();
    return {};
  }
  const std::string prefix = "fail:";
  if (text.rfind(prefix, 0) == 0) {
    std::string count = text.substr(prefix.size());
    // Nine digits at most, so even 999999999 fits an int and std::stoi cannot throw. "fail:3"
    // passes; "fail:" and "fail:-1" reach the error below.
    if (!count.empty() && count.size() <= 9 && count.find_first_not_of("0123456789") == std::string::npos) {
      *out = ads_sdk::FillRule::FailThenFill(std::stoi(count));
      return {};
    }
  }
  return "expected always, never or fail:N (N a whole number), got \"" + text + "\"";
}

std::string ParseAdShow(const std::string& text, std::string* showFailure) {
  if (text == "ok") {
    showFailure->clear();
    return {};
  }
  if (text == "fail") {
    *showFailure = kAdShowFailure;
    return {};
  }
  return "expected ok or fail, got \"" + text + "\"";
}

}  // namespace ss
