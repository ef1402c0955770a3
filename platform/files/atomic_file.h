// Writing a whole file so that whoever reads it finds either the old file or the
// complete new one, even when the game is killed or the machine loses power midway.
//
// The bytes go to a hidden temporary file beside the target (".<name>.<pid>-<n>.part",
// so no pattern that counts the folder's own files matches it), which is flushed to
// the disk and renamed over the target; then the folder itself is flushed, so that the
// rename is kept too. When any step up to the rename fails the target is left as it
// was, the temporary is removed, and the caller gets the reason. (Only the folder's
// flush comes after the rename: when that fails the new file is in place and the reason
// says so.) The folder must exist. A temporary that a killed run left beside the
// target is removed by the next write of the same target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ss {

// False with a reason ("cannot replace it: Is a directory"); the caller names the file.
bool WriteFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         std::string* error);

inline bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
  return WriteFileAtomically(target, {bytes}, error);
}

inline std::string_view BytesOf(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace ss
