// Reading a file that must be a regular one of a bounded size: the preference file,
// the assets' text files, the sprites. Nothing is read before the file is looked at.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace ss {

enum class ReadResult { kOk, kMissing, kNotAFile, kTooLarge, kFailed };

// Reads a regular file of at most `limit` bytes. The file is opened without waiting
// (a pipe in its place would block for ever) and its kind and size are looked at
// before a byte is read. `why` says what went wrong ("a pipe", "larger than N bytes",
// the system's reason) for every result but kOk and kMissing.
ReadResult ReadRegularFile(const std::filesystem::path& file, size_t limit, std::string* text, std::string* why);

}  // namespace ss
