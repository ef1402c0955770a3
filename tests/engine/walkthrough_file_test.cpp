// Walkthrough files: block steps walked round by round, and every fault in a file
// reported with the file, the step and the field instead of stopping the game.
#include <gtest/gtest.h>

#include <map>

#include "platform/autoplay/walkthrough.h"

namespace ss {
namespace {

using json = nlohmann::json;

struct Played {
  std::string step, label;
};

// Plays the cursor to its end, each step at once; lists have the sizes given.
std::vector<Played> PlayAll(const json& steps, std::map<std::string, size_t> lists, std::string* error = nullptr,
                            std::vector<std::string>* listsRead = nullptr) {
  StepCursor c;
  c.Start(steps);
  StepCursor::Hooks hooks;
  // The mere presence of "if_pref" skips a step or a whole block here, whatever its value, so the
  // documents below use it as a plain "skip me" mark. "unless_pref" has no effect in these walks.
  hooks.skip = [](const json& st) { return st.contains("if_pref"); };
  hooks.listSize = [&](const std::string& list, size_t* n, std::string* why) {
    // Noted before the lookup, so a list that cannot be read still shows up in the record, as
    // "Level.gone" does below. The name arrives without its "@".
    if (listsRead) listsRead->push_back(list);
    auto it = lists.find(list);
    if (it == lists.end()) {
      *why = "no list " + list;
      return false;
    }
    *n = it->second;
    return true;
  };
  std::vector<Played> out;
  std::string err;
  // Settle has to come before done(): after Next the cursor may face only skipped steps or empty
  // blocks, and it is Settle that passes over them and finds the end. A false return ends the walk
  // with the steps played so far kept and the reason in err.
  while (c.Settle(hooks, &err) && !c.done()) {
    const json& st = *c.current();
    // Only taps and drags can be recorded: a const lookup of a key that is absent is undefined in
    // nlohmann::json, so a document with another playable kind needs a branch here first. A drag
    // becomes "from>to", such as "@cup" to "@item/Slot" giving
    // "@Level.cups[0]>@Level.trays[0]/Slot".
    std::string text = st.contains("tap") ? st["tap"].get<std::string>()
                                          : st["drag"].get<std::string>() + ">" + st["to"].get<std::string>();
    // Text and label are copied before Next moves the cursor, since both describe the step it
    // stands on now.
    out.push_back({text, c.label()});
    c.Next();
    // Stops walks of huge round counts. The check follows the push, so a cut walk holds 101
    // entries, not 100.
    if (out.size() > 100) break;
  }
  // Left empty when the walk reached its end or was cut at the cap, so a caller can tell those
  // from a failed Settle.
  if (error) *error = err;
  return out;
}

std::vector<std::string> Steps(const std::vector<Played>& played) {
  std::vector<std::string> s;
  for (auto& p : played) s.push_back(p.step);
  return s;
}

TEST(WalkthroughBlocks, NestedRepeatsAndForEachPlayEveryRoundInOrder) {
  json steps = json::parse(R"([
    {"tap": "a"},
    {"repeat": 2, "steps": [
      {"tap": "b"},
      {"repeat": 2, "steps": [{"tap": "c"}]}
    ]},
    {"repeat": 0, "steps": [{"tap": "never"}]},
    {"repeat": 3, "steps": []},
    {"repeat": 2, "if_pref": "Off", "steps": [{"tap": "never"}]},
    {"for_each": "@Level.balls", "as": "ball", "steps": [
      {"drag": "@ball", "to": "@ball/Lid"},
      {"tap": "@item"},
      {"tap": "@balloon"},
      {"tap": "skipped", "if_pref": "Off"}
    ]},
    {"for_each": "@Level.none", "steps": [{"tap": "@item"}]},
    {"tap": "z"}
  ])");
  std::string err;
  // Fourteen plays are expected: "a", then two rounds of one "b" and two "c" (6), then two balls
  // with three steps each (6), then "z". Since the block names its element "ball", "@ball" and
  // "@ball/Lid" are replaced, while "@item" is not its name and "@balloon" merely starts with it,
  // so both stay as written.
  auto played = PlayAll(steps, {{"Level.balls", 2}, {"Level.none", 0}}, &err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Steps(played), (std::vector<std::string>{
                               "a", "b", "c", "c", "b", "c", "c",
                               "@Level.balls[0]>@Level.balls[0]/Lid", "@item", "@balloon",
                               "@Level.balls[1]>@Level.balls[1]/Lid", "@item", "@balloon",
                               "z"}));
  // An assertion, because the labels below index into the list and a short walk would read past
  // its end.
  ASSERT_EQ(played.size(), 14u);
  EXPECT_EQ(played[0].label, "step 1");
  // Entry 6 is the last "c". The label reads from the outside in: the outer block is step 2 and in
  // its second round, the inner block is step 2 of that round and in its own second round, and the
  // tap is step 1 within it.
  EXPECT_EQ(played[6].label, "step 2, round 2/2, step 2, round 2/2, step 1");
  // Entry 10 is the drag of the second ball. Its block is step 6 because skipped and empty blocks
  // keep their numbers in the list; "z" is step 8 for the same reason.
  EXPECT_EQ(played[10].label, "step 6, round 2/2, step 1");
  EXPECT_EQ(played[13].label, "step 8");
}

TEST(WalkthroughBlocks, ForEachInsideForEach) {
  // The inner block of the same name names its own element; another name sees the outer one.
  json steps = json::parse(R"([
    {"for_each": "@Level.trays", "steps": [
      {"tap": "@item"},
      {"for_each": "@Level.cups", "steps": [{"tap": "@item"}]},
      {"for_each": "@Level.cups", "as": "cup", "steps": [{"drag": "@cup", "to": "@item/Slot"}]}
    ]}
  ])");
  // Without "as" the element is called "item", so the first cups block hides the tray's name while
  // the second, named "cup", leaves "@item" meaning the tray. Three plays per tray, two trays,
  // give the six entries.
  auto played = PlayAll(steps, {{"Level.trays", 2}, {"Level.cups", 1}});
  EXPECT_EQ(Steps(played), (std::vector<std::string>{
                               "@Level.trays[0]", "@Level.cups[0]", "@Level.cups[0]>@Level.trays[0]/Slot",
                               "@Level.trays[1]", "@Level.cups[0]", "@Level.cups[0]>@Level.trays[1]/Slot"}));
}

TEST(WalkthroughBlocks, ListIsReadWhenItsBlockIsReached) {
  json steps = json::parse(R"([
    {"tap": "first"},
    {"repeat": 2, "steps": [{"for_each": "@Level.balls", "steps": [{"tap": "@item"}]}]},
    {"for_each": "@Level.gone", "steps": [{"tap": "@item"}]},
    {"tap": "after"}
  ])");
  std::vector<std::string> read;
  std::string err;
  auto played = PlayAll(steps, {{"Level.balls", 1}}, &err, &read);
  EXPECT_EQ(Steps(played), (std::vector<std::string>{"first", "@Level.balls[0]", "@Level.balls[0]"}));
  // The balls block is entered once in each of the two outer rounds and asks for its size each
  // time, so a list that changes during play is measured afresh. The unreadable list is asked for
  // only after the earlier steps have played, and "after" is never reached.
  EXPECT_EQ(read, (std::vector<std::string>{"Level.balls", "Level.balls", "Level.gone"}));
  EXPECT_EQ(err, "no list Level.gone");
}

// Rounds that play nothing (their steps skipped, their blocks empty) end their block at
// once: a billion billion of them used to spin inside one frame, deaf to SIGTERM.
TEST(WalkthroughBlocks, RoundsThatPlayNothingEndTheirBlockAtOnce) {
  // The cases cover an empty block inside a huge repeat, a skipped step, huge repeats nested in
  // each other beside an empty list, and a for_each over a billion elements whose only step is
  // skipped. In each, only the final "z" may play.
  const char* cases[] = {
      R"([{"repeat": 1000000000000000000, "steps": [{"repeat": 0, "steps": [{"tap": "never"}]}]}, {"tap": "z"}])",
      R"([{"repeat": 1000000000000000000, "steps": [{"tap": "never", "if_pref": "Off"}]}, {"tap": "z"}])",
      R"([{"repeat": 1000000000000000000, "steps": [
            {"repeat": 1000000000000000000, "steps": [{"tap": "never", "if_pref": "Off"}]},
            {"for_each": "@Level.none", "steps": [{"tap": "@item"}]}]}, {"tap": "z"}])",
      R"([{"for_each": "@Level.many", "steps": [{"tap": "@item", "if_pref": "Off"}]}, {"tap": "z"}])",
  };
  for (const char* doc : cases) {
    auto played = PlayAll(json::parse(doc), {{"Level.none", 0}, {"Level.many", 1000000000}});
    EXPECT_EQ(Steps(played), (std::vector<std::string>{"z"})) << doc;
  }
  // A round that plays a step is not empty: the next one comes, one step at a time.
  auto played = PlayAll(json::parse(R"([{"repeat": 1000000000000000000, "steps": [
      {"tap": "never", "if_pref": "Off"}, {"tap": "a"}]}])"), {});
  ASSERT_EQ(played.size(), 101u);  // (PlayAll stops there)
  // One tap plays per round, so entry 100 belongs to round 101. It is step 2 because the skipped
  // step before it still counts.
  EXPECT_EQ(played[100].label, "step 1, round 101/1000000000000000000, step 2");
}

// A block's "max_seconds" bounds the whole block, counted from when it was entered.
TEST(WalkthroughBlocks, ABlocksMaxSecondsBoundsTheWholeBlock) {
  double now = 10;
  StepCursor c;
  c.Start(json::parse(R"([{"tap": "a"}, {"repeat": 5, "max_seconds": 2, "steps": [
      {"repeat": 3, "steps": [{"tap": "b"}]}]}, {"tap": "c"}])"));
  StepCursor::Hooks hooks;
  // The hook reads the variable by reference, so assigning to now moves the cursor's clock. The
  // other hooks stay unset; these steps have no preference and no for_each.
  hooks.now = [&] { return now; };
  std::string err;
  double most = 0;
  ASSERT_TRUE(c.Settle(hooks, &err));
  now = 50;  // the first step took long: the block has not begun
  c.Next();
  // This call follows the jump to 50, so the block is entered at 50. Had its time run from the
  // start at 10, it would be 40 seconds old and overdue at once.
  ASSERT_TRUE(c.Settle(hooks, &err));
  EXPECT_FALSE(c.Overdue(now, &most));
  now = 52;
  // Exactly 2 seconds after entry is still within the limit; only more than that is overdue, as
  // 2.5 seconds is below.
  EXPECT_FALSE(c.Overdue(now, &most));
  now = 52.5;
  EXPECT_TRUE(c.Overdue(now, &most));
  // The value handed back is the block's limit, not the 2.5 seconds that have passed.
  EXPECT_EQ(most, 2);
  // Five rounds of three taps make 15 plays of "b", and the cursor already stands on the first, so
  // 15 moves bring it to "c". The clock stays at 52.5 throughout: Overdue only reports, and an
  // overdue block can still be walked.
  for (int i = 0; i < 15; ++i) {
    c.Next();
    ASSERT_TRUE(c.Settle(hooks, &err));
  }
  EXPECT_EQ((*c.current())["tap"], "c");
  EXPECT_FALSE(c.Overdue(now, &most));  // out of the block: no limit
}

TEST(WalkthroughFile, GoodFileParses) {
  json steps;
  std::string err;
  ASSERT_TRUE(ParseWalkthrough(R"({"comment": "x", "steps": [
      {"wait_seconds": 1.5}, {"wait_field": "A.b", "equals": [1]}, {"wait_active": "P", "max_seconds": 3},
      {"wait_inactive": "@A.list[0]/Lid"}, {"tap": "1 2", "if_pref": "K", "unless_pref": "L"},
      {"hold": "@A", "seconds": 2}, {"drag": "@A", "to": "px 3 4", "frames": 10, "release": false},
      {"rub": "@A", "over": "@B", "grip": "A/Tip", "until_field": "A.c", "equals": 2, "radius": 0.5},
      {"repeat": 3, "steps": [{"for_each": "@A.list", "as": "x", "steps": [{"tap": "@x"}]}]}]})",
                               "w.json", &steps, &err))
      << err;
  // Counts the top level only: the for_each and its tap sit inside the repeat, which is one step.
  EXPECT_EQ(steps.size(), 9u);
}

TEST(WalkthroughFile, FaultsNameTheFileTheStepAndTheField) {
  struct Case {
    const char* doc;
    const char* message;
  };
  // Step numbers start at 1, and each enclosing block adds one more to the path, as in "step 2,
  // step 2" for the second step of the block that is step 2. No rounds appear, because a file is
  // checked before it is played. A number too large for a double, 1e400, is refused by the JSON
  // parser itself and so names no step.
  const Case cases[] = {
      {R"({"steps": [{"repeat": "x", "steps": []}]})",
       R"(w.json: step 1: field "repeat" must be a whole number, 0 or more, not "x")"},
      {R"({"steps": [{"repeat": -1, "steps": []}]})", R"(w.json: step 1: field "repeat" must be)"},
      {R"({"steps": [{"repeat": 1.5, "steps": []}]})", R"(w.json: step 1: field "repeat" must be)"},
      {R"({"steps": [{"repeat": 2}]})", R"(w.json: step 1: field "steps" is missing)"},
      {R"({"steps": [{"repeat": 2, "steps": {"tap": "@A"}}]})", R"(w.json: step 1: field "steps" must be a list)"},
      {R"({"steps": [{"wait_seconds": 1}, {"repeat": 2, "steps": [{"tap": "@A"}, {"drag": "@A", "to": 5}]}]})",
       R"(w.json: step 2, step 2: field "to" must be a target)"},
      {R"({"steps": [{"repeat": 2, "steps": [{"repeat": 2, "steps": [{"jump": 1}]}]}]})",
       R"(w.json: step 1, step 1, step 1: unknown step {"jump":1})"},
      {R"({"steps": [{"for_each": "Level.balls", "steps": []}]})",
       R"(w.json: step 1: field "for_each" must be a list field, "@Class.listField", not "Level.balls")"},
      {R"({"steps": [{"for_each": "@Level.balls[0]", "steps": []}]})", R"(w.json: step 1: field "for_each")"},
      {R"({"steps": [{"for_each": "@Level.balls", "as": 3, "steps": []}]})", R"(w.json: step 1: field "as")"},
      {R"({"steps": [{"wait_seconds": "1"}]})", R"(w.json: step 1: field "wait_seconds" must be a number, not "1")"},
      {R"({"steps": [{"wait_field": true}]})", R"(w.json: step 1: field "wait_field" must be a text)"},
      {R"({"steps": [{"wait_active": ["P"]}]})", R"(w.json: step 1: field "wait_active")"},
      {R"({"steps": [{"wait_inactive": null}]})", R"(w.json: step 1: field "wait_inactive")"},
      {R"({"steps": [{"wait_active": "P", "max_seconds": "long"}]})", R"(w.json: step 1: field "max_seconds")"},
      {R"({"steps": [{"tap": 3}]})", R"(w.json: step 1: field "tap" must be a target)"},
      {R"({"steps": [{"repeat": 1, "steps": [{"tap": "0x1 2"}]}]})",
       R"(w.json: step 1, step 1: field "tap": cannot read target "0x1 2")"},
      {R"({"steps": [{"drag": "@A", "to": "@Level.list[x]"}]})", R"(w.json: step 1: field "to": cannot read target)"},
      {R"({"steps": [{"tap": "@A", "if_pref": 1}]})", R"(w.json: step 1: field "if_pref")"},
      {R"({"steps": [{"tap": "@A", "unless_pref": false}]})", R"(w.json: step 1: field "unless_pref")"},
      {R"({"steps": [{"hold": "@A", "seconds": "2"}]})", R"(w.json: step 1: field "seconds")"},
      {R"({"steps": [{"drag": "@A"}]})", R"(w.json: step 1: field "to" is missing)"},
      {R"({"steps": [{"drag": "@A", "to": "@B", "frames": "30"}]})", R"(w.json: step 1: field "frames")"},
      {R"({"steps": [{"drag": "@A", "to": "@B", "release": "no"}]})", R"(w.json: step 1: field "release")"},
      {R"({"steps": [{"rub": "@A", "grip": "A/Tip"}]})", R"(w.json: step 1: field "over" is missing)"},
      {R"({"steps": [{"rub": "@A", "over": "@B", "grip": 3}]})", R"(w.json: step 1: field "grip")"},
      {R"({"steps": [{"rub": "@A", "over": "@B", "until_inactive": 1}]})", R"(w.json: step 1: field "until_inactive")"},
      {R"({"steps": [{"rub": "@A", "over": "@B", "until_field": {}}]})", R"(w.json: step 1: field "until_field")"},
      {R"({"steps": [{"rub": "@A", "over": "@B", "radius": "big"}]})", R"(w.json: step 1: field "radius")"},
      // Two kinds in one step: the checker and the player would each pick another.
      {R"({"steps": [{"tap": "@Pan", "finish": "yes"}]})",
       R"(w.json: step 1: field "finish": a step has one kind, and this one is a "tap" step)"},
      {R"({"steps": [{"tap": "@Pan", "repeat": "x"}]})",
       R"(w.json: step 1: field "repeat": a step has one kind, and this one is a "tap" step)"},
      {R"({"steps": [{"wait_field": "A.b", "wait_active": 5}]})",
       R"(w.json: step 1: field "wait_active": a step has one kind, and this one is a "wait_field" step)"},
      {R"({"steps": [{"repeat": 1, "steps": [{"for_each": "@A.l", "repeat": 2, "steps": []}]}]})",
       R"(w.json: step 1, step 1: field "for_each": a step has one kind, and this one is a "repeat" step)"},
      {R"({"steps": [{"wait_seconds": 1e400}]})", R"(w.json: not valid JSON: )"},
      {R"({"steps": [5]})", R"(w.json: step 1: a step must be an object, not 5)"},
      {R"({"steps": 5})", R"(w.json: expected {"steps": [...]})"},
      {R"([1, 2])", R"(w.json: expected an object)"},
      {R"({"steps": [)", R"(w.json: not valid JSON)"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
    json steps;
    std::string err;
    EXPECT_FALSE(ParseWalkthrough(c.doc, "w.json", &steps, &err)) << c.doc;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.doc << "\n  gave: " << err;
  }
}

// Blocks nest 64 deep, as objects do in a scene file; deeper files are one line, not a
// stack overflow (10,000 levels used to end the game), and so is a deep value in a field
// no step reads.
TEST(WalkthroughFile, BlocksNestSixtyFourDeepAtMost) {
  // Depth counts blocks around a single tap: nested(1) is one repeat holding the tap. Each "]}"
  // closes one block, and the last closes the document.
  auto nested = [](int depth) {
    std::string text = R"({"steps": [)";
    for (int i = 0; i < depth; ++i) text += R"({"repeat": 1, "steps": [)";
    text += R"({"tap": "0 0"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  };
  json steps;
  std::string err;
  ASSERT_TRUE(ParseWalkthrough(nested(64), "w.json", &steps, &err)) << err;
  // Every repeat has one round, so 64 levels still play the tap just once.
  auto played = PlayAll(steps, {});
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].step, "0 0");

  EXPECT_FALSE(ParseWalkthrough(nested(65), "w.json", &steps, &err));
  EXPECT_EQ(err.rfind("w.json: step 1, step 1, ", 0), 0u) << err;
  // Searched for anywhere in the message, since a path of many "step 1" parts stands before it.
  EXPECT_NE(err.find(R"(: field "steps": blocks nested too deep (more than 64 levels))"), std::string::npos) << err;

  const std::string deepValue = R"({"steps": [{"tap": "0 0", "note": )" + std::string(100000, '[') +
                                std::string(100000, ']') + "}]}";
  // These are refused with a message about the whole file that names no step, unlike the 65 blocks
  // above, which get as far as the check of the steps.
  for (const std::string& doc : {nested(10000), deepValue}) {
    EXPECT_FALSE(ParseWalkthrough(doc, "w.json", &steps, &err));
    EXPECT_EQ(err.rfind("w.json: nested too deep", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

TEST(WalkthroughFile, InterruptFaultsNameTheInterruptAndTheField) {
  // Interrupts are numbered from 1 like steps. The first row puts a good entry before the faulty
  // one, so "interrupt 2" shows that the number follows the position in the list.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"interrupts": [{"when_active": "Ad/Close", "tap": "@Ad/Close"}, {"when_active": 3, "tap": "@X"}]})",
       R"(i.json: interrupt 2: field "when_active" must be a text, not 3)"},
      {R"({"interrupts": [{"when_active": "Ad"}]})", R"(i.json: interrupt 1: field "tap" is missing)"},
      {R"({"interrupts": ["Ad"]})", R"(i.json: interrupt 1: an interrupt must be an object)"},
      {R"({"interrupts": {}})", R"(i.json: expected {"interrupts": [...]})"},
  };
  for (auto& [doc, message] : cases) {
    json list;
    std::string err;
    EXPECT_FALSE(ParseInterrupts(doc, "i.json", &list, &err)) << doc;
    EXPECT_EQ(err.rfind(message, 0), 0u) << doc << "\n  gave: " << err;
  }
}

}  // namespace
}  // namespace ss
