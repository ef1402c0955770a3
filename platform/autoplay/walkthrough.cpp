// Reading and checking walkthroughs, and walking through their blocks.
#include "platform/autoplay/walkthrough.h"

#include "platform/automation/targets.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace ss {

using json = nlohmann::json;

namespace {

// Checks walkthrough and interrupt files against a table of step kinds, then keeps the player's
// place in the checked steps. Text goes through ParseObject, which bounds the nesting, and on to
// CheckSteps, CheckStep and CheckField, which recurse into a block's inner steps; the caller's
// output is written after the whole file has passed. StepCursor reads step fields without testing
// their types, so it must be given steps that passed these checks. Its order of calls is Start,
// Settle, then current, Next and Settle again for the following step. Its stack has the
// walkthrough itself at the bottom and one level above it per block being played.
enum class Type { Text, Number, Whole, Count, Bool, Any, Steps, Target, List, Name };

// An optional field may be absent, but if present it must still have the right type. Fields that
// the table does not name for a step are ignored.
struct Field {
  const char* name;
  Type type;
  bool required;
};

// A step is matched by the presence of `key`, whatever its value, so `key` is listed again among
// `fields` to have its value checked.
struct Kind {
  const char* key;  // the field that makes a step this kind
  std::vector<Field> fields;
};

// Every kind of step with the fields it reads, in the order the player tells them apart.
const std::vector<Kind>& Kinds() {
  // Built on the first call and kept until the program ends, so CheckStep can hold a pointer to an
  // entry while it goes on looking.
  static const std::vector<Kind> kinds = {
      {"wait_seconds", {{"wait_seconds", Type::Number, true}}},
      {"wait_field", {{"wait_field", Type::Text, true}, {"equals", Type::Any, false}}},
      {"wait_active", {{"wait_active", Type::Text, true}}},
      {"wait_inactive", {{"wait_inactive", Type::Text, true}}},
      {"tap", {{"tap", Type::Target, true}}},
      {"hold", {{"hold", Type::Target, true}, {"seconds", Type::Number, false}}},
      {"drag",
       {{"drag", Type::Target, true}, {"to", Type::Target, true}, {"frames", Type::Whole, false},
        {"release", Type::Bool, false}}},
      {"rub",
       {{"rub", Type::Target, true}, {"over", Type::Target, true}, {"grip", Type::Text, false},
        {"until_active", Type::Text, false}, {"until_inactive", Type::Text, false},
        {"until_field", Type::Text, false}, {"equals", Type::Any, false}, {"radius", Type::Number, false}}},
      {"finish", {{"finish", Type::Bool, true}}},
      {"repeat", {{"repeat", Type::Count, true}, {"steps", Type::Steps, true}}},
      {"for_each", {{"for_each", Type::List, true}, {"as", Type::Name, false}, {"steps", Type::Steps, true}}},
  };
  return kinds;
}

// Fields any step may carry.
const std::array<Field, 3> kCommon = {{{"if_pref", Type::Text, false},
                                       {"unless_pref", Type::Text, false},
                                       {"max_seconds", Type::Number, false}}};

// A first look at the value's shape. The grammar of a Target and the contents of Steps are left to
// CheckField.
bool Fits(const json& v, Type t) {
  switch (t) {
    case Type::Text: return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Type::Number: return v.is_number();
    // 3 passes and 3.0 does not, because the parser stores the latter as a floating-point number.
    // Negative whole numbers pass here.
    case Type::Whole: return v.is_number_integer();
    // The parser stores 2 as unsigned, which passes at once, and -1 as signed, which the second
    // half turns down. Settle can therefore read "repeat" as a size_t.
    case Type::Count: return v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0);
    case Type::Bool: return v.is_boolean();
    case Type::Any: return true;
    case Type::Steps: return v.is_array();
    case Type::Target: return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Type::Name: return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Type::List: {
      if (!v.is_string()) return false;
      const std::string& s = v.get_ref<const std::string&>();
      size_t dot = s.find('.');
      return s.size() > 2 && s[0] == '@' && dot > 1 && dot + 1 < s.size() &&
             s.find_first_of("/[") == std::string::npos;
    }
  }
  return false;
}

const char* Wanted(Type t) {
  switch (t) {
    case Type::Text: return "a text";
    case Type::Number: return "a number";
    case Type::Whole: return "a whole number";
    case Type::Count: return "a whole number, 0 or more";
    case Type::Bool: return "true or false";
    case Type::Any: return "any value";
    case Type::Steps: return "a list of steps";
    case Type::Target: return "a target (\"x y\", \"px X Y\" or \"@...\")";
    case Type::List: return "a list field, \"@Class.listField\"";
    case Type::Name: return "a name";
  }
  return "";
}

// Quotes the value as JSON for a message. Up to 60 characters are kept whole; from 61 on, the
// first 57 plus "..." make 60 again.
std::string Shown(const json& v) {
  std::string s = v.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Blocks may nest this deep, as objects do in a scene file; the checker and the player
// would otherwise go as deep as a file asks, and overflow the stack.
constexpr int kMaxBlockDepth = 64;
// Nesting of the JSON itself (a block takes two levels: its object and its steps), so that
// a deep value in a field no step reads cannot overflow the stack when the steps are copied.
constexpr int kMaxJsonDepth = 2 * kMaxBlockDepth + 8;

// Declared ahead because CheckField calls it for a block's steps and it comes back to CheckField
// through CheckStep.
bool CheckSteps(const json& steps, const std::string& where, int depth, std::string* error);

// `depth` is the number of blocks around the step, 0 at the top of a file. On failure `error`
// holds the place, the field and the reason.
bool CheckField(const json& step, const Field& f, const std::string& where, int depth, std::string* error) {
  // Presence is tested first because operator[] on a const json must not be given a missing key.
  if (!step.contains(f.name)) {
    if (!f.required) return true;
    *error = where + ": field \"" + f.name + "\" is missing";
    return false;
  }
  const json& v = step[f.name];
  if (!Fits(v, f.type)) {
    *error = where + ": field \"" + f.name + "\" must be " + Wanted(f.type) + ", not " + Shown(v);
    return false;
  }
  if (f.type == Type::Steps) {
    // A block at depth 63 is let in and its steps get depth 64; a block among those would be the
    // 65th level and is refused before the recursion goes on.
    if (depth >= kMaxBlockDepth) {
      *error = where + ": field \"" + f.name + "\": blocks nested too deep (more than " +
               std::to_string(kMaxBlockDepth) + " levels)";
      return false;
    }
    return CheckSteps(v, where, depth + 1, error);
  }
  // Fits saw just a non-empty string, so ParseTarget decides whether it can be read. The text is
  // checked as written, before PutIn replaces "@item", and the parsed form is dropped.
  if (f.type == Type::Target) {
    TargetForm form;
    std::string why;
    if (!ParseTarget(v.get<std::string>(), &form, &why)) {
      *error = where + ": field \"" + f.name + "\": " + why;
      return false;
    }
  }
  return true;
}

bool CheckStep(const json& step, const std::string& where, int depth, std::string* error) {
  if (!step.is_object()) {
    *error = where + ": a step must be an object, not " + Shown(step);
    return false;
  }
  // Exactly one kind: the checker and the player must not each pick a different one.
  const Kind* kind = nullptr;
  // The loop goes on after a match so that a second key is noticed: a step with both "tap" and
  // "hold" is matched as "tap" and then refused at "hold".
  for (const Kind& k : Kinds()) {
    if (!step.contains(k.key)) continue;
    if (kind) {
      *error = where + ": field \"" + k.key + "\": a step has one kind, and this one is a \"" + kind->key +
               "\" step";
      return false;
    }
    kind = &k;
  }
  if (!kind) {
    *error = where + ": unknown step " + Shown(step);
    return false;
  }
  // The common fields come before the kind's own, so a wrong "max_seconds" is reported ahead of a
  // missing "to".
  for (const Field& f : kCommon)
    if (!CheckField(step, f, where, depth, error)) return false;
  for (const Field& f : kind->fields)
    if (!CheckField(step, f, where, depth, error)) return false;
  return true;
}

// Stops at the first bad step. Steps count from 1 and `where` grows with the nesting: "a.json"
// becomes "a.json: step 4", then "a.json: step 4, step 2".
bool CheckSteps(const json& steps, const std::string& where, int depth, std::string* error) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (!CheckStep(steps[i], where + (where.find(": step") == std::string::npos ? ": step " : ", step ") +
                                 std::to_string(i + 1),
                   depth, error))
      return false;
  return true;
}

bool ParseObject(const std::string& text, const std::string& file, json* doc, std::string* error) {
  bool tooDeep = false;
  try {
    *doc = json::parse(text, [&](int depth, json::parse_event_t, json&) {
      // Tested while the text is being parsed, so a file nested too deep is given up before its
      // whole tree is built. The limit works out as 2 * 64 + 8 = 136.
      if (depth > kMaxJsonDepth) {
        tooDeep = true;
        throw std::length_error("nested too deep");
      }
      return true;
    });
  } catch (const json::exception& e) {  // parse_error, or out_of_range for a number too large to hold
    *error = file + ": not valid JSON: " + e.what();
    return false;
  } catch (const std::length_error&) {
    // A length_error can also come from the standard library; without the flag it would be
    // reported as deep nesting. One that the callback did not throw is passed on to the caller.
    if (!tooDeep) throw;
    *error = file + ": nested too deep (more than " + std::to_string(kMaxJsonDepth) + " levels; blocks nest " +
             std::to_string(kMaxBlockDepth) + " deep at most)";
    return false;
  }
  if (!doc->is_object()) {
    *error = file + ": expected an object, not " + Shown(*doc);
    return false;
  }
  return true;
}

// The inner steps of a for_each round: "@as" and "@as/..." name the element.
json PutIn(const json& v, const std::string& as, const std::string& element) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    const std::string name = "@" + as;
    // The name must end there or be followed by '/'. With `as` "item" and element "@Tray.cups[2]",
    // "@item/Lid" becomes "@Tray.cups[2]/Lid", while "@items" stays as it is.
    if (s.compare(0, name.size(), name) == 0 && (s.size() == name.size() || s[name.size()] == '/'))
      return element + s.substr(name.size());
    return v;
  }
  if (v.is_array()) {
    json out = json::array();
    for (const json& e : v) out.push_back(PutIn(e, as, element));
    return out;
  }
  if (v.is_object()) {
    // An inner for_each of the same name keeps its own steps.
    bool hides = v.contains("for_each") && v.value("as", std::string("item")) == as;
    json out = json::object();
    // When the name is hidden, just the inner block's "steps" stay as written. Its other fields
    // are still rewritten, since they are read in the outer round. Keys are copied unchanged.
    for (auto& [k, e] : v.items()) out[k] = (hides && k == "steps") ? e : PutIn(e, as, element);
    return out;
  }
  return v;
}

}  // namespace

// `steps` is left untouched on failure. An empty "steps" array is valid and gives a walkthrough
// that is done at the first Settle.
bool ParseWalkthrough(const std::string& text, const std::string& file, json* steps, std::string* error) {
  json doc;
  if (!ParseObject(text, file, &doc, error)) return false;
  if (!doc.contains("steps") || !doc["steps"].is_array()) {
    *error = file + ": expected {\"steps\": [...]}";
    return false;
  }
  if (!CheckSteps(doc["steps"], file, 0, error)) return false;
  *steps = doc["steps"];
  return true;
}

// Both fields are required in an interrupt, and the list keeps the file's order. `interrupts` is
// written once the last entry has passed.
bool ParseInterrupts(const std::string& text, const std::string& file, json* interrupts, std::string* error) {
  json doc;
  if (!ParseObject(text, file, &doc, error)) return false;
  if (!doc.contains("interrupts") || !doc["interrupts"].is_array()) {
    *error = file + ": expected {\"interrupts\": [...]}";
    return false;
  }
  const json& list = doc["interrupts"];
  for (size_t i = 0; i < list.size(); ++i) {
    std::string where = file + ": interrupt " + std::to_string(i + 1);
    if (!list[i].is_object()) {
      *error = where + ": an interrupt must be an object, not " + Shown(list[i]);
      return false;
    }
    if (!CheckField(list[i], {"when_active", Type::Text, true}, where, 0, error) ||
        !CheckField(list[i], {"tap", Type::Target, true}, where, 0, error))
      return false;
  }
  *interrupts = list;
  return true;
}

// Drops any earlier place. The bottom level keeps the default of one round, so it ends when its
// steps do. Settle must follow, as the first step may be a block or one to skip.
void StepCursor::Start(json steps) {
  stack_.clear();
  Level top;
  top.steps = std::move(steps);
  stack_.push_back(std::move(top));
}

// Steps are made afresh from `body`, which stays unchanged for later rounds. An empty `list` marks
// a repeat; for "Tray.cups" the first round puts in "@Tray.cups[0]", as rounds count from 0 here.
void StepCursor::BeginRound(Level& level) const {
  level.index = 0;
  level.quiet = true;
  if (level.list.empty()) level.steps = level.body;
  else level.steps = PutIn(level.body, level.as, "@" + level.list + "[" + std::to_string(level.round) + "]");
}

// Each turn of the loop ends a round, passes a step, enters a block or stops at a playable step.
// For a repeat of 2 holding one tap, the first call stops at the tap, the next one after Next()
// starts round 1 and stops there again, and the third leaves the block. True with an empty stack
// means the walkthrough is done.
bool StepCursor::Settle(const Hooks& hooks, std::string* error) {
  while (!stack_.empty()) {
    Level& level = stack_.back();
    if (level.index >= level.steps.size()) {
      // A round begun in this same call that reached its end played nothing (its steps
      // skipped, its blocks empty). Nothing changes within a call, so every further round
      // would do the same: the block is over, however many rounds it asked for.
      if (!level.quiet && ++level.round < level.rounds) {
        BeginRound(level);
        continue;
      }
      // The outer index stayed on the block's own step while the block played, so it moves on now;
      // otherwise the same block would be entered again.
      stack_.pop_back();
      if (!stack_.empty()) ++stack_.back().index;
      continue;
    }
    const json& st = level.steps[level.index];
    // Asked before a block is entered, so a condition on the block covers all its inner steps.
    if (hooks.skip && hooks.skip(st)) {
      ++level.index;
      continue;
    }
    bool isRepeat = st.contains("repeat"), isForEach = !isRepeat && st.contains("for_each");
    if (!isRepeat && !isForEach) {
      // A step found in an inner block counts as played for the blocks around it too. If just the
      // innermost level were marked, an outer repeat would end after its first round.
      for (Level& l : stack_) l.quiet = false;
      return true;
    }
    Level inner;
    inner.body = st["steps"];
    // Taken once on entry and left alone by BeginRound, so "max_seconds" runs across all rounds
    // together.
    inner.began = hooks.now ? hooks.now() : 0;
    if (st.contains("max_seconds")) {
      inner.limited = true;
      inner.maxSeconds = st["max_seconds"].get<double>();
    }
    if (isRepeat) {
      inner.rounds = st["repeat"].get<size_t>();
    } else {
      inner.list = st["for_each"].get<std::string>().substr(1);
      inner.as = st.value("as", std::string("item"));
      // The count is read once, so a list that grows or shrinks later does not change the number
      // of rounds. On failure the cursor stays on this block.
      if (!hooks.listSize || !hooks.listSize(inner.list, &inner.rounds, error)) return false;
    }
    // No rounds must be caught here, because a block that is entered starts round 0 without
    // comparing it with `rounds`.
    if (inner.rounds == 0 || inner.body.empty()) {
      ++level.index;
      continue;
    }
    BeginRound(inner);
    stack_.push_back(std::move(inner));  // `level` and `st` are not used past here
  }
  return true;
}

// The pointer leads into the cursor's own stack, so it must not be kept across Start or Settle. It
// is also null between Next and Settle when the round's last step was just played.
const json* StepCursor::current() const {
  if (stack_.empty()) return nullptr;
  const Level& level = stack_.back();
  return level.index < level.steps.size() ? &level.steps[level.index] : nullptr;
}

// May leave the index one past the round's end; Settle then begins another round or leaves the
// block.
void StepCursor::Next() {
  if (!stack_.empty()) ++stack_.back().index;
}

// Looks from the outermost block inwards and reports the first limit passed. A limit of 10 is not
// overdue at exactly 10 seconds. `maxSeconds` is written just when the result is true.
bool StepCursor::Overdue(double now, double* maxSeconds) const {
  for (const Level& level : stack_)
    if (level.limited && now - level.began > level.maxSeconds) {
      *maxSeconds = level.maxSeconds;
      return true;
    }
  return false;
}

// The outer indexes rest on the block steps, so the parts read as a path from the walkthrough down
// to the current step. The text is empty once the walkthrough is done.
std::string StepCursor::label() const {
  std::string s;
  for (size_t i = 0; i < stack_.size(); ++i) {
    const Level& level = stack_[i];
    if (i > 0) s += ", round " + std::to_string(level.round + 1) + "/" + std::to_string(level.rounds) + ", ";
    s += "step " + std::to_string(level.index + 1);
  }
  return s;
}

}  // namespace ss
