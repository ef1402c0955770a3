// Outputs that would overwrite what the run reads or keeps.
#include "app/output_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ss::app {
namespace {

namespace fs = std::filesystem;

// Where a file is: its resolved place, and what it is when it exists.
struct Place {
  // Absolute and resolved, so two spellings of one file compare equal even before it exists.
  fs::path path;
  std::optional<std::pair<dev_t, ino_t>> id;
  bool device = false;  // a device or pipe (/dev/null, /dev/full): writing it replaces nothing
};

// weakly_canonical resolves the part of the path that exists and tidies the rest, which suits
// outputs not yet created. The error_code overloads report failure without throwing.
Place PlaceOf(const fs::path& file) {
  std::error_code ec;
  Place p;
  p.path = fs::weakly_canonical(fs::absolute(file, ec), ec);
  struct stat st {};
  // stat follows symbolic links, so the identity is that of the target; a missing file leaves id
  // empty.
  if (::stat(file.c_str(), &st) == 0) {
    p.id.emplace(st.st_dev, st.st_ino);
    p.device = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  }
  return p;
}

// Equal paths cover files that do not exist yet; equal identities cover hard links, whose paths
// differ.
bool Same(const Place& a, const Place& b) { return a.path == b.path || (a.id && b.id && *a.id == *b.id); }

// Compares whole path components, so "screenshots2/a.png" is not below "screenshots". The folder
// itself counts as below.
bool Below(const fs::path& folder, const fs::path& path) {
  auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

struct Named {
  std::string what;  // "--trace t.jsonl", "the replay file r.txt"
  Place place;
};

// Every file below `folder` (links not followed), as `what` names it.
void FilesBelow(const fs::path& folder, const std::string& what, std::vector<Named>* out) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec) && !it->is_symlink(fec)) out->push_back({what + " " + it->path().string(), PlaceOf(it->path())});
  }
}

}  // namespace

// Gathers the outputs, then the files to protect, and returns at the first clash in the order
// trace, frame times, captures, dumps.
std::string RefusedOutput(const Options& opt, const fs::path& dataDir, const fs::path& assetsRoot) {
  std::vector<Named> outputs;
  auto output = [&](const std::string& what, const std::string& file) {
    if (!file.empty()) outputs.push_back({what, PlaceOf(file)});
  };
  output("--trace " + opt.trace, opt.trace);
  output("--frame-times " + opt.frameTimes, opt.frameTimes);
  for (auto& c : opt.captures) output("--capture " + std::to_string(c.frame) + ":" + c.file, c.file);
  for (auto& d : opt.dumps) output("--dump " + std::to_string(d.frame) + ":" + d.file, d.file);
  if (outputs.empty()) return "";  // (a player's run: no folder is walked)

  std::vector<Named> inputs;
  if (!opt.replay.empty()) inputs.push_back({"the replay file " + opt.replay, PlaceOf(opt.replay)});
  FilesBelow(assetsRoot / "walkthroughs", "the walkthrough", &inputs);
  std::vector<Named> saved;
  FilesBelow(dataDir, "saved", &saved);
  const fs::path data = PlaceOf(dataDir).path;

  for (size_t i = 0; i < outputs.size(); ++i) {
    const Named& o = outputs[i];
    // Lets several outputs share /dev/null.
    if (o.place.device) continue;
    // prefs.json and the screenshots folder are tested by path because they may not exist yet, and
    // the walk that filled saved finds just existing files.
    if (o.place.path == data / "prefs.json" || Below(data / "screenshots", o.place.path) ||
        std::any_of(saved.begin(), saved.end(), [&](const Named& s) { return Same(o.place, s.place); }))
      return o.what + ": is the game's saved data (in " + dataDir.string() + "); choose another file";
    for (const Named& in : inputs)
      if (Same(o.place, in.place)) return o.what + ": is " + in.what + ", which this run reads; choose another file";
    // Looking back at earlier outputs tests each pair once. With --trace out.json --dump
    // 5:./out.json, the dump is refused and the trace named.
    for (size_t j = 0; j < i; ++j)
      if (!outputs[j].place.device && Same(o.place, outputs[j].place))
        return o.what + ": is the same file as " + outputs[j].what + "; choose another file";
  }
  return "";
}

}  // namespace ss::app
