// Whole-file writes: the new file replaces the old one in one step, and a write that
// fails leaves the old one as it was and no temporary behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "platform/files/atomic_file.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("sugarspoon-atomic-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  ~AtomicFileTest() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // The number of files this process has open.
  static long OpenFiles() {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  }
  // Every name below the folder (hidden ones too).
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
    return names;
  }
  fs::path dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesTheWholeFileAndLeavesNothingElse) {
  const fs::path file = dir / "prefs.json";
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(file, "first version, long enough", &err)) << err;
  EXPECT_EQ(Read(file), "first version, long enough");
  ASSERT_TRUE(WriteFileAtomically(file, {"P6\n2 1\n255\n", std::string_view("\0\1\2\3\4\5", 6)}, &err)) << err;
  EXPECT_EQ(Read(file), std::string("P6\n2 1\n255\n\0\1\2\3\4\5", 17)) << "the pieces in order, replacing the old file";
  ASSERT_TRUE(WriteFileAtomically(file, "", &err)) << err;
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(Listing(), std::set<std::string>{"prefs.json"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheTargetAsItWasAndNoTemporary) {
  struct Case {
    const char* what;
    std::function<fs::path()> setUp;  // makes the fault, gives the target
    const char* reason;
  };
  const Case cases[] = {
      {"the target is a folder",
       [&] {
         fs::create_directories(dir / "shot.png");
         Write(dir / "shot.png" / "inside", "kept");
         return dir / "shot.png";
       },
       "cannot replace it: Is a directory"},
      {"the folder is missing", [&] { return dir / "missing" / "prefs.json"; },
       "cannot create a temporary file beside it: No such file or directory"},
      {"the folder is a file",
       [&] {
         Write(dir / "not_a_folder", "x");
         return dir / "not_a_folder" / "prefs.json";
       },
       "cannot create a temporary file beside it: Not a directory"},
      {"the disk takes no more (file size limit)",
       [&] {
         Write(dir / "big.ppm", "old picture");
         return dir / "big.ppm";
       },
       "cannot write the temporary file: File too large"},
  };
  // Written with the flushes at once, and with them left to a flusher: the same
  // failure, and the flusher never gets the file (nor keeps it open).
  for (const Case& c : cases)
    for (bool later : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (later ? ", flushed later" : ""));
      const fs::path target = c.setUp();
      const auto before = Listing();
      const auto openFiles = OpenFiles();
      const std::string old = fs::is_regular_file(target) ? Read(target) : "";
      DiskFlusher flusher;
      DiskFlusher* flushLater = later ? &flusher : nullptr;
      std::string err;
      bool ok;
      if (std::string(c.what).find("limit") != std::string::npos) {
        // A file may grow to 4 KB only; the write of 64 KB fails halfway.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        ok = WriteFileAtomically(target, std::string(65536, 'x'), &err, flushLater);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
      } else {
        ok = WriteFileAtomically(target, "new", &err, flushLater);
      }
      EXPECT_FALSE(ok);
      EXPECT_EQ(err, c.reason);
      EXPECT_EQ(Listing(), before) << "nothing added or removed";
      EXPECT_EQ(OpenFiles(), openFiles) << "the temporary is closed";
      if (fs::is_regular_file(target)) {
        EXPECT_EQ(Read(target), old);
      }
      flusher.Finish();
      EXPECT_TRUE(flusher.TakeFailures().empty());
    }
  EXPECT_EQ(Read(dir / "shot.png" / "inside"), "kept");
}

// Writes as someone who may not write into the folder: as the superuser (who may
// write anywhere) the write runs in a child that has become "nobody".
bool WriteAsAnUnprivilegedUser(const fs::path& target, std::string* error) {
  if (geteuid() != 0) return WriteFileAtomically(target, "new", error);
  int pipefd[2];
  if (pipe(pipefd) != 0) return true;
  pid_t child = fork();
  if (child == 0) {
    close(pipefd[0]);
    std::string err;
    bool ok = setgid(65534) == 0 && setuid(65534) == 0 && WriteFileAtomically(target, "new", &err);
    if (write(pipefd[1], err.data(), err.size()) < 0) _exit(2);
    _exit(ok ? 0 : 1);
  }
  close(pipefd[1]);
  char buf[256];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) error->append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(AtomicFileTest, AFolderThatIsNotWritableKeepsItsFile) {
  const fs::path file = dir / "ro" / "prefs.json";
  fs::create_directories(dir / "ro");
  Write(file, "old");
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::string err;
  EXPECT_FALSE(WriteAsAnUnprivilegedUser(file, &err));
  EXPECT_EQ(err, "cannot create a temporary file beside it: Permission denied");
  fs::permissions(dir / "ro", fs::perms::owner_all);
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Listing(), (std::set<std::string>{"ro", "ro/prefs.json"}));
}

TEST_F(AtomicFileTest, TemporariesOfAKilledWriterGoWithTheNextWrite) {
  const fs::path file = dir / "prefs.json";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);  // a process that is gone for sure
  const std::string dead = std::to_string(child);
  const std::string mine = std::to_string(getpid());
  Write(dir / (".prefs.json." + dead + "-3.part"), "{\"Lev");      // a killed writer's half file
  Write(dir / (".prefs.json." + mine + "-999.part"), "this run's");  // one of this run's, in use
  Write(dir / (".other.json." + dead + "-1.part"), "another file's");
  Write(dir / ".prefs.json.notes.part", "not a temporary");
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(file, "{}", &err)) << err;
  EXPECT_EQ(Listing(), (std::set<std::string>{"prefs.json", ".prefs.json." + mine + "-999.part",
                                              ".other.json." + dead + "-1.part", ".prefs.json.notes.part"}));
}

// A file that must be new: a name already there, of any kind, is left as it is.
TEST_F(AtomicFileTest, ANewFileNeverReplacesWhatIsThere) {
  std::string err;
  ASSERT_TRUE(WriteNewFileAtomically(dir / "shot_0.ppm", {"P6\n", "pixels"}, &err)) << err;
  EXPECT_EQ(Read(dir / "shot_0.ppm"), "P6\npixels");
  fs::create_directories(dir / "shot_1.ppm");
  fs::create_symlink(dir / "elsewhere", dir / "shot_2.ppm");  // a link to nothing
  for (const char* name : {"shot_0.ppm", "shot_1.ppm", "shot_2.ppm"}) {
    SCOPED_TRACE(name);
    const auto before = Listing();
    err.clear();
    EXPECT_FALSE(WriteNewFileAtomically(dir / name, {"new"}, &err));
    EXPECT_EQ(err, "cannot put it in place: File exists");
    EXPECT_EQ(Listing(), before) << "nothing added or removed";
  }
  EXPECT_EQ(Read(dir / "shot_0.ppm"), "P6\npixels");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// A numbered file whose name is taken (before the write or while it runs, as
// another writer's picture would be) goes in place under the next free name;
// whatever was there is kept. Past a thousand taken names it gives up.
TEST_F(AtomicFileTest, ANumberedFileTakesTheNextFreeName) {
  auto next = [](const fs::path& taken) {
    const std::string stem = taken.stem().string();
    return taken.parent_path() / ("shot_" + std::to_string(std::stoi(stem.substr(5)) + 1) + ".ppm");
  };
  Write(dir / "shot_0.ppm", "old");
  fs::create_directories(dir / "shot_1.ppm");
  fs::create_symlink(dir / "elsewhere", dir / "shot_2.ppm");
  fs::path target = dir / "shot_0.ppm";
  std::string err;
  ASSERT_TRUE(WriteNewFileAtomically(&target, next, {"P6\n", "pixels"}, &err)) << err;
  EXPECT_EQ(target, dir / "shot_3.ppm");
  EXPECT_EQ(Read(target), "P6\npixels");
  EXPECT_EQ(Read(dir / "shot_0.ppm"), "old");
  EXPECT_EQ(Listing(), (std::set<std::string>{"shot_0.ppm", "shot_1.ppm", "shot_2.ppm", "shot_3.ppm"}));
  // A name that appears while the bytes are written: the first free one after it.
  fs::path meanwhile = dir / "shot_4.ppm";
  auto appears = [&](const fs::path& taken) {
    Write(dir / "shot_5.ppm", "another writer's");
    return next(taken);
  };
  Write(meanwhile, "there first");
  ASSERT_TRUE(WriteNewFileAtomically(&meanwhile, appears, {"mine"}, &err)) << err;
  EXPECT_EQ(meanwhile, dir / "shot_6.ppm");
  EXPECT_EQ(Read(dir / "shot_5.ppm"), "another writer's");
  EXPECT_EQ(Read(meanwhile), "mine");
  // Every name taken: one reason, nothing left behind.
  const auto before = Listing();
  fs::path always = dir / "shot_0.ppm";
  EXPECT_FALSE(WriteNewFileAtomically(&always, [&](const fs::path&) { return dir / "shot_0.ppm"; }, {"x"}, &err));
  EXPECT_EQ(err, "cannot put it in place: File exists");
  EXPECT_EQ(Listing(), before);
}

// At the start of a run the temporaries that killed writers left in a folder go,
// whatever file they were for; one of a running process (this one, or any other)
// stays, as do names that only look alike, and a folder that is a link is not
// looked into.
TEST_F(AtomicFileTest, StaleTemporariesOfAnyFileGoAndLiveOnesStay) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), mine = std::to_string(getpid());
  const fs::path shots = dir / "screenshots";
  fs::create_directories(shots);
  struct Name {
    std::string name;
    bool stays;
  } names[] = {
      {".screen_1920x1080_4.ppm." + dead + "-1.part", false},  // a photo cut short
      {".screen_1920x1080_9.png." + dead + "-12.part", false},
      {".prefs.json." + dead + "-3.part", false},
      {".screen_1920x1080_5.ppm." + mine + "-2.part", true},  // being written now
      {".screen_1920x1080_6.ppm.1-2.part", true},             // a running process's (init)
      {"screen_1920x1080_7.ppm", true},
      {".screen_1920x1080_8.ppm.part", true},
      {".screen_1920x1080_8.ppm." + dead + ".part", true},
      {".screen_1920x1080_8.ppm." + dead + "-x.part", true},
      {"." + dead + "-1.part", true},
  };
  for (const Name& n : names) Write(shots / n.name, "bytes");
  fs::create_symlink(shots, dir / "linked");
  EXPECT_EQ(RemoveStaleTemporaries(dir / "linked"), 0);
  EXPECT_EQ(RemoveStaleTemporaries(shots), 3);
  std::set<std::string> left;
  for (const Name& n : names)
    if (n.stays) left.insert("screenshots/" + n.name);
  left.insert("screenshots");  // (the link lists as the folder it names)
  EXPECT_EQ(Listing(), left);
  EXPECT_EQ(RemoveStaleTemporaries(dir / "no-such-folder"), 0);
}

// Links planted at the names the temporaries will take (the names can be guessed:
// the writer's process number and a count) are never followed: in a fresh process,
// whose count starts again, the first names point at a file outside and at a name
// that does not exist yet.
TEST_F(AtomicFileTest, ALinkAtTheTemporarysNameIsNotFollowed) {
  const fs::path outside = dir / "outside.txt";
  Write(outside, "not yours");
  fs::create_directories(dir / "data");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string tag = ".prefs.json." + std::to_string(getpid()) + "-";
    std::error_code ec;
    fs::create_symlink(outside, dir / "data" / (tag + "1.part"), ec);
    fs::create_symlink(dir / "planted.txt", dir / "data" / (tag + "2.part"), ec);
    std::string err;
    bool ok = !ec && WriteFileAtomically(dir / "data" / "prefs.json", "{}", &err);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write goes on past the planted names";
  EXPECT_EQ(Read(dir / "data" / "prefs.json"), "{}");
  EXPECT_EQ(Read(outside), "not yours");
  EXPECT_FALSE(fs::exists(dir / "planted.txt"));
  for (auto& e : fs::directory_iterator(dir / "data")) {
    if (e.path().filename() != "prefs.json") {
      EXPECT_TRUE(e.is_symlink()) << e.path() << ": only the planted links are left";
    }
  }
}

}  // namespace
}  // namespace ss
