// Fuzz target: the walkthrough reader and the walk through its blocks. Whatever the
// file holds, ParseWalkthrough gives steps or one line naming the file; steps it
// gives are walked by the cursor to their end (skipped steps, for_each lists of
// made-up sizes, some that cannot be read) and every step the cursor stops on is a
// gesture or a wait of exactly one kind, never a block, at most 64 blocks deep. A
// walk that spins inside one Settle is caught by libFuzzer's -timeout.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/autoplay/walkthrough.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "%s %s\n", what, detail.c_str());
  std::abort();
}

void CheckRefusal(const std::string& why, const char* file) {
  if (why.rfind(std::string(file) + ": ", 0) != 0) Fail("a refusal does not name the file:", why);
  if (why.find('\n') != std::string::npos) Fail("a refusal of more than one line:", why);
}

size_t Hash(const std::string& s) {
  size_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

const char* const kPlayable[] = {"wait_seconds", "wait_field", "wait_active", "wait_inactive", "tap",
                                 "hold",         "drag",       "rub",         "finish"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json steps, interrupts;
  std::string why;
  if (!ss::ParseInterrupts(text, "fuzz.json", &interrupts, &why)) CheckRefusal(why, "fuzz.json");
  why.clear();
  if (!ss::ParseWalkthrough(text, "fuzz.json", &steps, &why)) {
    CheckRefusal(why, "fuzz.json");
    return 0;
  }
  if (!steps.is_array()) Fail("the steps are not a list");

  double now = 0;
  ss::StepCursor::Hooks hooks;
  // A preference holds for half the keys; a list has 0 to 3 elements, or cannot be read.
  hooks.skip = [](const nlohmann::json& st) {
    return (st.contains("if_pref") && Hash(st["if_pref"].get<std::string>()) % 2 == 0) ||
           (st.contains("unless_pref") && Hash(st["unless_pref"].get<std::string>()) % 2 == 1);
  };
  hooks.listSize = [](const std::string& list, size_t* count, std::string* error) {
    size_t h = Hash(list);
    if (h % 5 == 0) {
      *error = "no list " + list;
      return false;
    }
    *count = h % 4;
    return true;
  };
  hooks.now = [&] { return now; };
  ss::StepCursor cursor;
  cursor.Start(steps);
  std::string error;
  for (int played = 0; played < 2000; ++played) {
    if (!cursor.Settle(hooks, &error)) {
      if (error.empty()) Fail("a walk stopped without a reason");
      return 0;
    }
    if (cursor.done()) return 0;
    const nlohmann::json* st = cursor.current();
    if (!st || !st->is_object()) Fail("the cursor stands on no step");
    int kinds = 0;
    for (const char* k : kPlayable) kinds += st->contains(k);
    if (kinds != 1 || st->contains("repeat") || st->contains("for_each"))
      Fail("the cursor stands on a step that is not one gesture or wait:", st->dump());
    const std::string label = cursor.label();
    size_t rounds = 0;
    for (size_t at = label.find("round"); at != std::string::npos; at = label.find("round", at + 1)) ++rounds;
    if (rounds > 64) Fail("blocks deeper than 64:", label);
    double most = 0;
    cursor.Overdue(now, &most);
    now += 0.25;
    cursor.Next();
  }
  return 0;
}
