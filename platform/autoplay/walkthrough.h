// Walkthrough files for the built-in player: reading and checking them, and the
// place the player has reached in one, through repeats and for_each blocks.
//
// A block step plays its inner steps several times:
//   {"repeat": N, "steps": [...]}                               N rounds (0 skips it)
//   {"for_each": "@Class.listField", "as": "item", "steps": [...]}
//        one round per element of the list as it is when the block is reached;
//        inside, "@item" names the element's object and "@item/Child" a child of it
// Blocks nest, 64 deep at most; an inner for_each with the same "as" hides the outer
// one's name. A block's "max_seconds" bounds the whole block (no limit without it).
// Every step has exactly one kind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ss {

// Parses {"steps": [...]} and checks every step, block steps included: a known kind,
// and every field it uses of the right type. False with "FILE: step 4, step 2: ..."
// naming the step and the field.
bool ParseWalkthrough(const std::string& text, const std::string& file, nlohmann::json* steps,
                      std::string* error);
// Parses {"interrupts": [{"when_active": PATH, "tap": TARGET}]} the same way.
bool ParseInterrupts(const std::string& text, const std::string& file, nlohmann::json* interrupts,
                     std::string* error);

class StepCursor {
 public:
  struct Hooks {
    // True when the step is to be passed over (its preference condition does not hold).
    std::function<bool(const nlohmann::json& step)> skip;
    // The number of elements of a "Class.listField" now; false with a reason.
    std::function<bool(const std::string& classDotField, size_t* count, std::string* error)> listSize;
    // The game time now: when a block began, for its "max_seconds".
    std::function<double()> now;
  };

  void Start(nlohmann::json steps);
  // Moves onto the next step to play, entering blocks and passing over skipped steps
  // and empty blocks. False with a reason when a for_each list cannot be read. A round
  // that plays nothing ends its block, so that a call always ends (a million rounds of
  // skipped steps are over at once).
  bool Settle(const Hooks& hooks, std::string* error);
  // The step to play, or null once the walkthrough is done (after Settle).
  const nlohmann::json* current() const;
  // The current step is played.
  void Next();
  bool done() const { return stack_.empty(); }
  // True when a block the current step is in has run past its "max_seconds".
  bool Overdue(double now, double* maxSeconds) const;
  // "step 3", or inside blocks "step 3, round 2/4, step 5".
  std::string label() const;

 private:
  struct Level {
    nlohmann::json steps;  // this round's steps
    size_t index = 0;
    size_t round = 0, rounds = 1;
    nlohmann::json body;   // the block's steps before the element is put in
    std::string list, as;  // for_each only
    bool quiet = true;     // nothing played yet in this round
    double began = 0;      // game time
    bool limited = false;  // "max_seconds" given
    double maxSeconds = 0;
  };
  void BeginRound(Level& level) const;
  std::vector<Level> stack_;
};

}  // namespace ss
