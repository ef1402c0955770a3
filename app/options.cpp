// Command-line parsing with CLI11.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "ads/ads_settings.h"

namespace ss::app {
namespace {

// "N:FILE" with N a frame number and FILE ending in one of the given extensions.
std::string CheckFrameFile(const std::string& v, const std::vector<std::string>& exts, const char* example) {
  // One to fifteen digits keep the number inside a long long, and (.+) demands a file name. Digits
  // hold no colon, so the first colon is the separator: "120:a:b.png" gives 120 and "a:b.png".
  static const std::regex re(R"(^(\d{1,15}):(.+)$)");
  std::smatch m;
  std::string hint = std::string(" (expected N:FILE, e.g. ") + example + ")";
  // CLI11's validator convention: a non-empty result is the error shown to the user, an empty one
  // accepts the value.
  if (!std::regex_match(v, m, re)) return "\"" + v + "\" is not N:FILE" + hint;
  std::string file = m[2].str(), lower = file;
  // Just the copy is lowered, so SHOT.PNG passes while the message still quotes the name as typed.
  // Without the unsigned char cast a negative char could reach std::tolower, which is undefined
  // for it.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The name must be longer than the extension: in "3:.png" both are 4 characters, so it is
  // refused.
  for (auto& e : exts)
    if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return "";
  std::string list;
  for (auto& e : exts) list += (list.empty() ? "" : ", ") + e;
  return "\"" + file + "\" must end in " + list + hint;
}

// A whole number of at least `min`, written in plain digits.
bool Whole(const std::string& v, long long min) {
  // Eighteen nines stay below the long long maximum of about 9.2e18, so the length limit keeps
  // std::stoll from throwing. Signs, spaces and decimal points fail the digit test; leading zeros
  // pass but count towards the length.
  if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoll(v) >= min;
}

// Expects text that CheckFrameFile has accepted; std::stoll throws when the part before the colon
// is not a number.
FrameFile SplitFrameFile(const std::string& v) {
  auto colon = v.find(':');
  return {std::stoll(v.substr(0, colon)), v.substr(colon + 1)};
}

}  // namespace

// Works in two stages. CLI11 stores flags and plain strings straight into *out, while values that
// need converting wait in local strings until the whole command line has passed its checks. The
// conversions after the parse rely on those checks and handle no errors themselves, so loosening a
// check means revisiting its conversion.
int ParseOptions(int argc, char** argv, Options* out) {
  CLI::App app{"Sugar Spoon: a dessert-cooking game for children.\n"
               "Without options it opens a window and starts at the main menu.",
               "sugarspoon"};
  // Left empty when --size is absent, since its check refuses empty text; frames, seed and loops
  // work the same way.
  std::string size;
  std::vector<std::string> captures, dumps;
  std::string frames, seed, adFill, adShow, loops;

  app.set_version_flag("--version", std::string(SUGARSPOON_VERSION), "Print the version and exit");
  app.add_flag("--headless", out->headless, "No window and no sound device; drawing goes to an off-screen picture");
  auto notEmpty = [](const std::string& v) { return v.empty() ? std::string("must not be empty") : std::string(); };
  app.add_option("--data-dir", out->dataDir, "Folder for saved data (preferences, screenshots)")
      ->type_name("DIR")
      ->check(notEmpty, "");
  app.add_option("--scene", out->scene, "Start in this scene instead of the main menu")
      ->type_name("NAME")
      ->check(notEmpty, "");
  app.add_option("--frames", frames, "Quit after N frames")
      ->type_name("N")
      ->check([](const std::string& v) { return Whole(v, 1) ? "" : "expected a whole number of 1 or more, got \"" + v + "\""; },
              "");
  app.add_flag("--fixed-step", out->fixedStep,
               "Every frame advances game and real time by exactly 1/60 s (headless: as fast as possible)");
  app.add_option("--seed", seed, "Seed of every random choice (cheer-ups, particles)")
      ->type_name("N")
      ->check([](const std::string& v) { return Whole(v, 0) ? "" : "expected a whole number of 0 or more, got \"" + v + "\""; },
              "");
  app.add_option("--size", size, "Window or off-screen size in pixels (default: the window fits the screen, up to 1440x960; off-screen 1440x960)")
      ->type_name("WxH")
      ->check(
          [](const std::string& v) -> std::string {
            static const std::regex re(R"(^(\d{1,5})x(\d{1,5})$)");
            std::smatch m;
            if (!std::regex_match(v, m, re)) return "expected WxH, e.g. 1440x960, got \"" + v + "\"";
            int w = std::stoi(m[1]), h = std::stoi(m[2]);
            if (w < 16 || h < 16 || w > 8192 || h > 8192) return "each side must be 16 to 8192 pixels, got " + v;
            return "";
          },
          "");
  app.add_option("--replay", out->replay, "Input events by frame: FRAME ACTION [TARGET] per line")
      ->type_name("FILE")
      ->check(notEmpty, "");
  app.add_option("--trace", out->trace, "Write what happened as JSON Lines")->type_name("FILE")->check(notEmpty, "");
  // The check runs on each value of a repeated option, so one bad entry fails the whole command
  // line.
  app.add_option("--capture", captures, "Save the picture of frame N as PNG or JPEG (repeatable)")
      ->type_name("N:FILE.png")
      ->check([](const std::string& v) { return CheckFrameFile(v, {".png", ".jpg", ".jpeg"}, "120:shot.png"); },
              "");
  app.add_option("--dump", dumps, "Save the scene state at frame N as JSON (repeatable)")
      ->type_name("N:FILE.json")
      ->check([](const std::string& v) { return CheckFrameFile(v, {".json"}, "120:state.json"); }, "");
  app.add_option("--frame-times", out->frameTimes, "Write each frame's time as tab-separated lines")
      ->type_name("FILE")
      ->check(notEmpty, "");
  app.add_flag("--autoplay", out->autoplay, "The built-in player plays each scene by its walkthrough");
  app.add_option("--autoplay-loops", loops,
                 "Autoplay the whole game N times in this run, from a forgotten progress each time (implies --autoplay)")
      ->type_name("N")
      ->check([](const std::string& v) { return Whole(v, 1) ? "" : "expected a whole number of 1 or more, got \"" + v + "\""; },
              "");
  app.add_flag("--mute", out->mute, "No sound this run (the M key switches sound off and on, and remembers it)");
  app.add_option("--lang", out->lang,
                 "This run's language, as a code (de, fr, ja...); without it the system's locale chooses")
      ->type_name("CODE")
      ->check(notEmpty, "");
  // CLI11 reads the environment variable when the option is absent from the command line, and puts
  // its value through the same check. That check parses into a throwaway rule just for the error
  // text; the rule that is kept is parsed after app.parse.
  app.add_option("--ad-fill", adFill, "How the local ads SDK answers loads: always, never, or fail:N (the first N fail)")
      ->type_name("RULE")
      ->envname("SUGARSPOON_AD_FILL")
      ->check([](const std::string& v) { ads_sdk::FillRule rule; return ParseAdFill(v, &rule); }, "");
  app.add_option("--ad-show", adShow, "Whether the local ads SDK shows full-screen ads: ok, or fail (every show refused)")
      ->type_name("ok|fail")
      ->envname("SUGARSPOON_AD_SHOW")
      ->check([](const std::string& v) { std::string failure; return ParseAdShow(v, &failure); }, "");

  // CLI11 reports --help and --version by throwing. Both exception types derive from
  // CLI::ParseError, so their handlers must come before the general one, or asking for help would
  // end with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("sugarspoon %s\n", SUGARSPOON_VERSION);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "sugarspoon: %s (see sugarspoon --help)\n", e.what());
    return 2;
  }
  if (!frames.empty()) out->frames = std::stoll(frames);
  // Being optional, the seed tells --seed 0 from no seed at all.
  if (!seed.empty()) out->seed = std::stoull(seed);
  if (!loops.empty()) {
    out->autoplayLoops = std::stoll(loops);
    out->autoplay = true;
  }
  if (!size.empty()) {
    auto x = size.find('x');
    out->width = std::stoi(size.substr(0, x));
    out->height = std::stoi(size.substr(x + 1));
    // Set even for --size 1440x960, which width and height alone could not tell from the defaults.
    out->sizeGiven = true;
  }
  for (auto& c : captures) out->captures.push_back(SplitFrameFile(c));
  for (auto& d : dumps) out->dumps.push_back(SplitFrameFile(d));
  // emplace makes the optional hold a default value and passes its address to the parser, so a
  // given option differs from an absent one even if the parsed value is empty. The returned error
  // is dropped because the same text has already passed the check.
  if (!adFill.empty()) ParseAdFill(adFill, &out->adFill.emplace());
  if (!adShow.empty()) ParseAdShow(adShow, &out->adShowFailure.emplace());
  return -1;
}

}  // namespace ss::app
