// The SDK instance, its trace records and the per-frame pump.
#include "ads/ads_runtime.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace ss {
namespace {

ads_sdk::SdkSettings SdkSettingsOf(const AdsSettings& settings) {
  ads_sdk::SdkSettings sdk = settings.sdk;
  sdk.clock = settings.clock == AdsClock::Frame ? ads_sdk::SdkClock::Manual : ads_sdk::SdkClock::RealTime;
  return sdk;
}

}  // namespace

AdsRuntime::AdsRuntime(const AdsSettings& settings)
    : mainThread_(std::this_thread::get_id()),
      frameClock_(settings.clock == AdsClock::Frame),
      sdk_(std::make_unique<ads_sdk::AdsSdk>(SdkSettingsOf(settings))) {
  sdk_->SetListener([this](const ads_sdk::AdRecord& record) {
    // The trace is the main thread's: calls come from there and are recorded
    // at once; events come on the SDK thread and are recorded when handled,
    // just before their handlers.
    if (std::this_thread::get_id() == mainThread_)
      Record(record);
    else
      queue_.Post([this, record] { Record(record); });
  });
}

AdsRuntime::~AdsRuntime() {
  // Joins the SDK thread before the queue it posts into goes.
  sdk_.reset();
}

void AdsRuntime::StopRecording() { sdk_->SetListener(nullptr); }

void AdsRuntime::Pump(double realSeconds) {
  if (frameClock_) sdk_->AdvanceClock(realSeconds);
  queue_.RunPosted();
}

void AdsRuntime::Record(const ads_sdk::AdRecord& record) {
  Trace& trace = engine().trace;
  if (!trace.enabled()) return;
  nlohmann::json fields;
  fields[record.kind == ads_sdk::RecordKind::Call ? "call" : "sdk_event"] = record.name;
  fields["format"] = record.format;
  fields["unit"] = record.unit;
  fields["extras"] = record.extras;
  if (!record.keywords.empty()) fields["keywords"] = record.keywords;
  if (!record.detail.empty()) fields["detail"] = record.detail;
  trace.Emit("ad", std::move(fields));
}

void AdHandlers::Unsubscribe() {
  *live_ = false;
  for (auto& unsubscribe : unsubscribers_) unsubscribe();
  unsubscribers_.clear();
}

}  // namespace ss
