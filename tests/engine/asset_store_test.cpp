// The assets' text files (scenes, walkthroughs): something other than a regular file
// in their place is refused at once, never waited on.
#include "platform/files/asset_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace ss {
namespace {

namespace fs = std::filesystem;

TEST(AssetStoreTest, APipeOrAFolderIsRefusedUnread) {
  const fs::path root = fs::temp_directory_path() / ("ss_assets_" + std::to_string(::getpid()));
  fs::create_directories(root / "walkthroughs" / "Folder.json");
  ASSERT_EQ(::mkfifo((root / "walkthroughs" / "Pipe.json").c_str(), 0600), 0);
  std::ofstream(root / "walkthroughs" / "Good.json") << R"({"steps": []})";
  AssetStore assets;
  assets.SetRoot(root);
  std::string text, err;
  // (Opened the ordinary way, the pipe would wait here for a writer that never comes.)
  EXPECT_FALSE(assets.ReadText("walkthroughs/Pipe.json", &text, &err));
  EXPECT_EQ(err, "cannot read " + (root / "walkthroughs" / "Pipe.json").string() + " (a pipe)");
  EXPECT_FALSE(assets.ReadText("walkthroughs/Folder.json", &text, &err));
  EXPECT_EQ(err, "cannot read " + (root / "walkthroughs" / "Folder.json").string() + " (a folder)");
  EXPECT_FALSE(assets.ReadText("walkthroughs/Missing.json", &text, &err));
  EXPECT_EQ(err, "cannot open " + (root / "walkthroughs" / "Missing.json").string());
  ASSERT_TRUE(assets.ReadText("walkthroughs/Good.json", &text, &err)) << err;
  EXPECT_EQ(text, R"({"steps": []})");
  fs::remove_all(root);
}

}  // namespace
}  // namespace ss
