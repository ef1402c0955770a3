// The ads SDK's state, answer decisions and event thread (see sdk_core.h).
#include "platform/ads_sdk/sdk_core.h"

#include <algorithm>
#include <sstream>

namespace ss::ads_sdk::detail {

namespace {

// Simulates an ad service in memory: calls change ad state under mutex_ and post tasks to a queue
// ordered by due time, which one event thread runs. Load picks fill or failure at once and posts
// the answer with a delay; showing, closing and clicking post their events as due now. Deliver
// reports an event to the listener, then calls the ad's handlers. The game's code is called with
// mutex_ released, so it may call back in. Methods ending in Locked expect mutex_ to be held,
// while Report, ReportCall and Deliver take it themselves.
constexpr const char* kNotReady = "The ad is not ready to be shown";
constexpr const char* kAnotherShowing = "Another full-screen ad is already showing";

std::string Placement(AdSize size, AdPosition position) {
  std::string width = size.fullWidth ? "full" : std::to_string(size.width);
  return "size=" + width + "x" + std::to_string(size.height) + " position=" + ToString(position);
}

// Stream formatting drops trailing zeros: 10.0 gives "10" and 2.5 gives "2.5", where
// std::to_string would give "10.000000".
std::string FormatAmount(double amount) {
  std::ostringstream text;
  text << amount;
  return text.str();
}

Ticks ToTicks(double seconds) {
  return std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(seconds));
}

}  // namespace

const char* FormatName(Format format) {
  switch (format) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
  }
  return "unknown";
}

// Every format gets all the lists, used or not. The ad object's Event members point to these same
// lists, so a subscription made there is what Deliver's callers invoke. The common gate lets
// Unsubscribe on any list wait for the event thread.
AdCore::AdCore(Format format_, std::string unit_, AdSize size_, AdPosition position_,
               const std::shared_ptr<DispatchGate>& gate)
    : format(format_),
      unit(std::move(unit_)),
      size(size_),
      position(position_),
      onLoaded(std::make_shared<HandlerList<>>(gate)),
      onFailedToLoad(std::make_shared<HandlerList<const std::string&>>(gate)),
      onOpening(std::make_shared<HandlerList<>>(gate)),
      onFailedToShow(std::make_shared<HandlerList<const std::string&>>(gate)),
      onEarnedReward(std::make_shared<HandlerList<const Reward&>>(gate)),
      onClosed(std::make_shared<HandlerList<>>(gate)),
      onLeavingApplication(std::make_shared<HandlerList<>>(gate)) {}

// random_ reads the seed from settings_, not from the moved-from parameter, so settings_ must be
// declared before random_. epoch_ is the zero point of real-time ticks.
SdkCore::SdkCore(SdkSettings settings)
    : settings_(std::move(settings)),
      epoch_(std::chrono::steady_clock::now()),
      gate_(std::make_shared<DispatchGate>()),
      random_(settings_.seed) {
  defaultRule_.rule = settings_.fill;
  for (auto& [unit, rule] : settings_.unitFill) unitRules_[unit].rule = rule;
}

SdkCore::~SdkCore() {
  // Normally Shutdown has run; this covers a core that never started a thread.
  if (thread_.joinable()) thread_.detach();
}

void SdkCore::StartThread() {
  std::shared_ptr<SdkCore> self = shared_from_this();
  // The thread keeps the core alive, so that a handler may destroy the SDK.
  thread_ = std::thread([self] { self->Run(); });
  gate_->eventThread.store(thread_.get_id());
}

// Sets stopping_ and empties the shared state under the lock, then waits for the thread with the
// lock released, since Run needs mutex_ to finish. A second call returns at once.
void SdkCore::Shutdown() {
  std::map<std::pair<Ticks, uint64_t>, Task> dropped;
  std::vector<std::shared_ptr<AdCore>> ads;
  std::shared_ptr<AdCore> fullScreen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    dropped.swap(queue_);
    ads.swap(live_);
    fullScreen.swap(fullScreen_);
    // Wakes both kinds of waiter, Run and any thread blocked in AdvanceClock; each rechecks
    // stopping_ and leaves.
    workCv_.notify_all();
    idleCv_.notify_all();
  }
  if (thread_.joinable()) {
    // A thread cannot join itself, so when a handler shuts the SDK down the thread is detached.
    // Run then returns after that handler, and the thread's own reference keeps the core alive
    // until then.
    if (gate_->OnEventThread())
      thread_.detach();
    else
      thread_.join();
  }
  // The dropped tasks and ads are released here, outside the lock, because
  // releasing them may run the game's own destructors.
}

// Takes the earliest task, runs it unlocked, and repeats until stopping_. After each wait the loop
// starts over, because a wakeup may be spurious or may mean that an earlier task was posted.
void SdkCore::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      workCv_.wait(lock);
      continue;
    }
    Ticks due = queue_.begin()->first.first;
    if (due > NowLocked()) {
      // Manual time moves only in AdvanceClock, which notifies workCv_, so there is no real time
      // to wait for.
      if (settings_.clock == SdkClock::RealTime)
        workCv_.wait_until(lock, epoch_ + due);
      else
        workCv_.wait(lock);
      continue;
    }
    Task task = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    // Set before unlocking: the task has already left the queue, and without this flag
    // AdvanceClock would see nothing due and return while the task still runs.
    running_ = true;
    lock.unlock();
    {
      // Held for the whole task, so that WaitUntilIdle on another thread waits for all events of
      // the task, not just the current one. stopping_ is read again because Shutdown may have come
      // in since the unlock.
      std::lock_guard<std::mutex> delivering(gate_->mutex);
      if (!stopping_) task();
    }
    task = nullptr;  // released outside the lock, like everything of the game's
    lock.lock();
    running_ = false;
    idleCv_.notify_all();
  }
}

Ticks SdkCore::NowLocked() const {
  if (settings_.clock == SdkClock::Manual) return manualNow_;
  return std::chrono::steady_clock::now() - epoch_;
}

bool SdkCore::HasDueTaskLocked() const {
  return !queue_.empty() && queue_.begin()->first.first <= NowLocked();
}

// The sequence number breaks ties, so tasks due at the same tick run in the order posted. The
// notify lets Run shorten its wait when the new task is due first.
void SdkCore::PostLocked(Ticks due, Task task) {
  queue_.emplace(std::make_pair(due, nextSeq_++), std::move(task));
  workCv_.notify_all();
}

// Picks a whole number of milliseconds from low to high, both included. With 200 to 500 the span
// is 301, so a draw of 1000 gives 1000 % 301 = 97 and a delay of 297 ms. A negative minimum counts
// as 0, and a maximum below the minimum is raised to it. A number is drawn even for a fixed delay,
// so each call moves the seeded sequence on.
Ticks SdkCore::NextDelayLocked() {
  auto low = std::max<int64_t>(0, settings_.minAnswerDelay.count());
  auto high = std::max<int64_t>(low, settings_.maxAnswerDelay.count());
  // Plain modulo rather than a distribution: the same seed gives the same
  // delays with every standard library.
  auto span = static_cast<uint64_t>(high - low) + 1;
  auto ms = low + static_cast<int64_t>(random_() % span);
  return std::chrono::duration_cast<Ticks>(std::chrono::milliseconds(ms));
}

// Decides at the time of Load, so later rule changes leave pending answers alone. With
// FailThenFill and failures = 2, the first two loads fail (failed goes 0, 1, 2) and the third
// fills. Units without a rule of their own share the default rule's count: a failure for one
// brings the fill closer for the others.
SdkCore::Answer SdkCore::DecideAnswerLocked(const std::string& unit) {
  auto found = unitRules_.find(unit);
  RuleState& state = found != unitRules_.end() ? found->second : defaultRule_;
  Answer answer;
  switch (state.rule.mode) {
    case FillMode::Always: answer.fill = true; break;
    case FillMode::Never: answer.fill = false; break;
    case FillMode::FailThenFill:
      answer.fill = state.failed >= state.rule.failures;
      if (!answer.fill) ++state.failed;
      break;
  }
  if (!answer.fill) answer.message = state.rule.failMessage;
  answer.delay = NextDelayLocked();
  return answer;
}

// The result may be out of date once the lock is released. Callers report the call first and then
// compare fullScreen_ with it again under the lock, because the listener or another thread may
// have closed the ad meanwhile.
std::shared_ptr<AdCore> SdkCore::FullScreenOf(Format format) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fullScreen_ && fullScreen_->format == format) return fullScreen_;
  return nullptr;
}

// Runs the listener on the calling thread. The copied pointer keeps the listener alive through the
// call even if SetListener replaces it meanwhile.
void SdkCore::Report(AdRecord record) const {
  std::shared_ptr<const AdListener> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    listener = listener_;
  }
  if (listener && *listener) (*listener)(record);
}

void SdkCore::ReportCall(const char* format, const char* name, const std::string& unit,
                         const AdRequest* request, std::string detail) const {
  AdRecord record;
  record.kind = RecordKind::Call;
  record.format = format;
  record.name = name;
  record.unit = unit;
  if (request) {
    record.keywords = request->keywords();
    record.extras = request->extras();
  }
  record.detail = std::move(detail);
  Report(std::move(record));
}

// Runs on the event thread, inside a task. An ad destroyed earlier, even by a previous event of
// the same task, gets neither a report nor a handler call. Keywords and extras come from the ad's
// latest request, not necessarily from the load that led to this event.
void SdkCore::Deliver(const std::shared_ptr<AdCore>& ad, const char* name,
                      const std::string& detail, const std::function<void()>& invoke) {
  AdRecord record;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || ad->destroyed) return;
    record.kind = RecordKind::Event;
    record.format = FormatName(ad->format);
    record.name = name;
    record.unit = ad->unit;
    record.keywords = ad->request.keywords();
    record.extras = ad->request.extras();
    record.detail = detail;
  }
  // A Destroy on another thread now waits for this delivery to finish.
  Report(std::move(record));
  invoke();
}

// --- SDK-wide operations ---------------------------------------------------

void SdkCore::Initialize(std::function<void()> onComplete) {
  ReportCall("sdk", "start");
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  // Draws from the same random sequence as loads, so an extra Initialize shifts the delays that
  // follow. Capturing plain this is enough because the task runs only within Run, whose thread
  // holds the core.
  PostLocked(NowLocked() + NextDelayLocked(), [this, onComplete = std::move(onComplete)] {
    {
      std::lock_guard<std::mutex> inner(mutex_);
      if (stopping_) return;
      // Set before the report and the callback, so isStarted() is already true inside onComplete.
      started_ = true;
    }
    AdRecord record;
    record.kind = RecordKind::Event;
    record.format = "sdk";
    record.name = "started";
    Report(std::move(record));
    if (onComplete && !stopping_) onComplete();
  });
}

bool SdkCore::started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

void SdkCore::SetConsent(bool consent) {
  ReportCall("sdk", "set_consent", {}, nullptr, consent ? "1" : "0");
  std::lock_guard<std::mutex> lock(mutex_);
  consent_ = consent;
}

std::optional<bool> SdkCore::consent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return consent_;
}

void SdkCore::SetPauseApp(bool pause) {
  ReportCall("sdk", "set_pause_app", {}, nullptr, pause ? "1" : "0");
  std::lock_guard<std::mutex> lock(mutex_);
  pauseApp_ = pause;
}

bool SdkCore::pauseApp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pauseApp_;
}

void SdkCore::SetListener(AdListener listener) {
  auto shared = std::make_shared<const AdListener>(std::move(listener));
  std::lock_guard<std::mutex> lock(mutex_);
  listener_ = std::move(shared);
}

void SdkCore::SetFill(FillRule rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultRule_ = RuleState{std::move(rule), 0};
}

void SdkCore::SetUnitFill(const std::string& unit, FillRule rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  unitRules_[unit] = RuleState{std::move(rule), 0};
}

void SdkCore::SetShowFailure(std::string message) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.showFailure = std::move(message);
}

// Stored as given; NextDelayLocked corrects negative or reversed bounds at each draw.
void SdkCore::SetAnswerDelay(std::chrono::milliseconds min, std::chrono::milliseconds max) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.minAnswerDelay = min;
  settings_.maxAnswerDelay = max;
}

PresentationState SdkCore::Presentation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  PresentationState state;
  for (auto& ad : live_) {
    if (ad->format == Format::Banner && ad->loaded && !ad->hidden)
      state.banners.push_back({ad->unit, ad->size, ad->position});
  }
  if (fullScreen_) {
    if (fullScreen_->format == Format::Interstitial) {
      state.interstitial = InterstitialPresentation{fullScreen_->unit};
    } else {
      // Can be below zero when the countdown has ended but the event thread has not yet run the
      // reward task, hence the clamp. With rewardEnds at 12 s and the clock at 9.5 s, 2.5 s are
      // left.
      double left = std::chrono::duration<double>(fullScreen_->rewardEnds - NowLocked()).count();
      state.rewarded = RewardedPresentation{fullScreen_->unit, std::max(0.0, left), settings_.reward};
    }
    state.appPaused = pauseApp_;
  }
  return state;
}

void SdkCore::AdvanceClock(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (settings_.clock != SdkClock::Manual || stopping_) return;
  // The clock jumps in one step, so tasks see the new time, not their own due time. If a load
  // answer due at 0.5 s is reached by advancing from 0 to 10 s and its handler shows a 5 s
  // rewarded ad, that countdown ends at 15 s and stays pending. Zero or negative seconds leave the
  // clock alone but still wait for due work.
  if (seconds > 0) manualNow_ += ToTicks(seconds);
  workCv_.notify_all();
  // A handler that advances the clock cannot wait for itself.
  if (gate_->OnEventThread()) return;
  // Also covers tasks that handlers post as due now, since the condition is checked again after
  // each task.
  idleCv_.wait(lock, [this] { return stopping_ || (!running_ && !HasDueTaskLocked()); });
}

// --- The user's actions on shown ads ------------------------------------------

void SdkCore::CloseInterstitial() {
  std::shared_ptr<AdCore> ad = FullScreenOf(Format::Interstitial);
  if (!ad) return;
  ReportCall("interstitial", "close", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || fullScreen_ != ad) return;
  ad->showing = false;
  // Frees the slot at once, so Presentation stops showing the ad and another may be shown before
  // the closed event is delivered.
  fullScreen_.reset();
  PostLocked(NowLocked(), [this, ad] { Deliver(ad, "closed", {}, [&] { ad->onClosed->Invoke(); }); });
}

void SdkCore::CloseRewarded() {
  std::shared_ptr<AdCore> ad = FullScreenOf(Format::Rewarded);
  if (!ad) return;
  ReportCall("rewarded", "close", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || fullScreen_ != ad) return;
  // Cancels the reward: the countdown task stays queued until its due time, then finds showing
  // cleared and returns.
  ad->showing = false;
  fullScreen_.reset();
  PostLocked(NowLocked(), [this, ad] { Deliver(ad, "closed", {}, [&] { ad->onClosed->Invoke(); }); });
}

void SdkCore::ClickBanner() {
  std::shared_ptr<AdCore> ad;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // live_ is in creation order, so the reverse walk finds the newest visible banner.
    for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
      if ((*it)->format == Format::Banner && (*it)->loaded && !(*it)->hidden) {
        ad = *it;
        break;
      }
    }
  }
  if (!ad) return;
  ReportCall("banner", "click", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  // A real click-through opens a page and returns; the test ad only reports
  // the sequence and opens nothing.
  PostLocked(NowLocked(), [this, ad] {
    // One task for all three events keeps other ads' events from coming between them. If a handler
    // destroys the banner, the remaining ones are dropped by Deliver.
    Deliver(ad, "opening", {}, [&] { ad->onOpening->Invoke(); });
    Deliver(ad, "leaving_application", {}, [&] { ad->onLeavingApplication->Invoke(); });
    Deliver(ad, "closed", {}, [&] { ad->onClosed->Invoke(); });
  });
}

void SdkCore::ClickInterstitial() {
  std::shared_ptr<AdCore> ad = FullScreenOf(Format::Interstitial);
  if (!ad) return;
  ReportCall("interstitial", "click", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || fullScreen_ != ad) return;
  // The interstitial stays on screen after a click; only the leaving event is posted.
  PostLocked(NowLocked(), [this, ad] {
    Deliver(ad, "leaving_application", {}, [&] { ad->onLeavingApplication->Invoke(); });
  });
}

// --- Ad objects ---------------------------------------------------------------

std::shared_ptr<AdCore> SdkCore::CreateAd(Format format, std::string unit, AdSize size,
                                          AdPosition position) {
  ReportCall(FormatName(format), "create", unit, nullptr,
             format == Format::Banner ? Placement(size, position) : std::string());
  auto ad = std::make_shared<AdCore>(format, std::move(unit), size, position, gate_);
  std::lock_guard<std::mutex> lock(mutex_);
  // After Shutdown the caller still gets a usable record, but it is not tracked.
  if (!stopping_) live_.push_back(ad);
  return ad;
}

void SdkCore::Load(const std::shared_ptr<AdCore>& ad, const AdRequest& request) {
  ReportCall(FormatName(ad->format), "load", ad->unit, &request);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || ad->destroyed) return;
  ad->request = request;
  // A reload withdraws the previous ad until the new answer arrives: a visible banner disappears
  // and a full-screen ad cannot be shown.
  ad->loaded = false;
  // Lets a newer load supersede an older one. Two loads in a row take numbers 1 and 2; when the
  // first answer comes due, 1 no longer matches and it is dropped without an event, though it has
  // already counted in its fill rule.
  uint64_t generation = ++ad->loadGeneration;
  Answer answer = DecideAnswerLocked(ad->unit);
  PostLocked(NowLocked() + answer.delay, [this, ad, generation, answer] {
    {
      std::lock_guard<std::mutex> inner(mutex_);
      if (ad->destroyed || ad->loadGeneration != generation) return;  // superseded
      // Updated before the event, so a handler of onAdLoaded can call Show straight away.
      ad->loaded = answer.fill;
    }
    if (answer.fill)
      Deliver(ad, "loaded", {}, [&] { ad->onLoaded->Invoke(); });
    else
      Deliver(ad, "failed_to_load", answer.message, [&] { ad->onFailedToLoad->Invoke(answer.message); });
  });
}

bool SdkCore::IsLoaded(const AdCore& ad) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !stopping_ && !ad.destroyed && ad.loaded;
}

void SdkCore::SetBannerVisible(const std::shared_ptr<AdCore>& ad, bool visible) {
  ReportCall("banner", visible ? "show" : "hide", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  // Independent of loading: a banner hidden before its answer arrives stays hidden once loaded,
  // until Show.
  ad->hidden = !visible;
}

void SdkCore::ShowFullScreen(const std::shared_ptr<AdCore>& ad) {
  ReportCall(FormatName(ad->format), "show", ad->unit);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || ad->destroyed) return;
  // The order sets which message wins: not ready, then another ad showing, then the configured
  // refusal. An empty showFailure means the show goes ahead.
  std::string refusal = !ad->loaded    ? kNotReady
                        : fullScreen_   ? kAnotherShowing
                                        : settings_.showFailure;
  if (!refusal.empty()) {
    // Only a rewarded ad reports a failed show; an interstitial that cannot be
    // shown is simply not shown.
    if (ad->format == Format::Rewarded) {
      std::string message = refusal;
      PostLocked(NowLocked(), [this, ad, message] {
        Deliver(ad, "failed_to_show", message, [&] { ad->onFailedToShow->Invoke(message); });
      });
    }
    return;
  }
  ad->loaded = false;  // a full-screen ad is shown once
  ad->showing = true;
  // Tells apart two shows of the same ad. If it is closed at 2 s, then reloaded and shown again at
  // 3 s, the first 5 s countdown task still fires at 5 s; its number 1 differs from 2, so only the
  // second task, at 8 s, grants a reward.
  uint64_t generation = ++ad->showGeneration;
  fullScreen_ = ad;
  // Posted ahead of the reward task, so that opening comes first even with a countdown of 0.
  PostLocked(NowLocked(), [this, ad] { Deliver(ad, "opening", {}, [&] { ad->onOpening->Invoke(); }); });
  if (ad->format != Format::Rewarded) return;

  ad->rewardEnds = NowLocked() + ToTicks(settings_.rewardedSeconds);
  Reward reward = settings_.reward;
  PostLocked(ad->rewardEnds, [this, ad, generation, reward] {
    {
      std::lock_guard<std::mutex> inner(mutex_);
      // Both this task and CloseRewarded clear showing under the lock, so whichever comes first
      // ends the show and the ad gets a single closed event for it.
      if (!ad->showing || ad->showGeneration != generation || fullScreen_ != ad) return;
      ad->showing = false;
      // Cleared before the events, so a reward handler can already show the next full-screen ad.
      fullScreen_.reset();
    }
    std::string detail = "type=" + reward.type + " amount=" + FormatAmount(reward.amount);
    Deliver(ad, "earned_reward", detail, [&] { ad->onEarnedReward->Invoke(reward); });
    Deliver(ad, "closed", {}, [&] { ad->onClosed->Invoke(); });
  });
}

void SdkCore::Destroy(const std::shared_ptr<AdCore>& ad) {
  // Makes a repeated call return at once, as when a destructor follows an explicit Destroy; that
  // later call does not wait for handlers.
  if (ad->destroyRequested.exchange(true)) return;
  ReportCall(FormatName(ad->format), "destroy", ad->unit);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued tasks still hold the ad, so its memory lasts until they have run or been dropped;
    // this flag stops them from raising events.
    ad->destroyed = true;
    ad->showing = false;
    if (fullScreen_ == ad) fullScreen_.reset();
    live_.erase(std::remove(live_.begin(), live_.end(), ad), live_.end());
  }
  // A handler of this ad running on the event thread right now finishes
  // before Destroy returns; none starts afterwards.
  gate_->WaitUntilIdle();
}

}  // namespace ss::ads_sdk::detail
