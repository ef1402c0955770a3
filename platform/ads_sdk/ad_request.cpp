// Builds ad requests (keywords without duplicates, extras by key).
#include "platform/ads_sdk/ad_request.h"

#include <algorithm>

namespace ss::ads_sdk {

// Gathers keywords and extras in the builder; Build copies both and leaves the builder as it was,
// so one builder can make several requests and later additions do not change earlier ones.
AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  if (std::find(keywords_.begin(), keywords_.end(), keyword) == keywords_.end())
    keywords_.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  extras_[std::move(key)] = std::move(value);
  return *this;
}

AdRequest AdRequest::Builder::Build() const {
  AdRequest request;
  request.keywords_ = keywords_;
  request.extras_ = extras_;
  return request;
}

}  // namespace ss::ads_sdk
