// Runs a fuzz target over saved inputs without libFuzzer: every file named, and
// every file in every folder named. This is how the regression inputs (inputs
// that once crashed) and the corpora are checked in the ordinary build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (auto& f : fs::recursive_directory_iterator(p))
        if (f.is_regular_file() && f.path().filename().string()[0] != '.') files.push_back(f.path());
    } else if (fs::exists(p)) {
      files.push_back(p);
    } else {  // a target with no regression yet has no folder in a fresh clone
      std::printf("%s: no such file or folder, skipped\n", argv[i]);
    }
  }
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs ran through the target without a crash\n", files.size());
  return files.empty() ? 1 : 0;
}
