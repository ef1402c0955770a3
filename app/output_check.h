// The command line's outputs (--trace, --frame-times, --capture, --dump) checked
// before anything is written: none may land on an input of the run (the replay, a
// walkthrough), on another output, or on the saved data (the data folder's
// preferences, photos and other files). Files are compared by their place (links
// and ".." resolved) and, where they exist, by their identity (device and inode),
// so neither a symbolic nor a hard link gets past.
#pragma once

#include <filesystem>
#include <string>

#include "app/options.h"

namespace ss::app {

// The one line that says which output is refused and why; empty when none is.
std::string RefusedOutput(const Options& options, const std::filesystem::path& dataDir,
                          const std::filesystem::path& assetsRoot);

}  // namespace ss::app
