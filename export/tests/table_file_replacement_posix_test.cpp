// The table file takes the place of the previous one only when it is whole.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/table_file.h"
#include "support/captures.h"

namespace {

namespace fs = std::filesystem;

// Serves as user id and as group id alike, both when files are given away and when a child gives
// up root.
constexpr uid_t kNobody = 65534;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The count covers the whole table, so the listing is as long as the table allows. Each entry
// holds the same value, so captures made with two different values differ in each listing line,
// and a file mixed from both equals neither.
std::unique_ptr<analysis::ProgramTables> FullCapture(uint16_t value) {
  auto tables = MakeCapture(6, {17, 300}, 0, {});
  tables->PulseTable.fill(value);
  tables->PulseCount = analysis::kPulseTableSize;
  return tables;
}

// stat follows a link, so this is the mode of the target. The mask 07777 strips the file type bits
// and keeps the permissions with setuid, setgid and sticky.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

mode_t CurrentUmask() {
  // The mask can only be read by setting another one. Between the two calls the whole process runs
  // with mask 0, so call this while no other thread creates files.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

class TableFileReplacementTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep parallel runs apart. An earlier run that was killed
    // before TearDown may have left the same folder, so it is cleared before use.
    dir_ = fs::temp_directory_path() /
           ("table_file_replacement_" + std::to_string(::getpid()) + "_" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "IR_Dump.asm").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Passes on the result alone; tests that check the reason call WriteTableFile themselves.
  exports::TableFileResult Write(const analysis::ProgramTables& tables, const std::string& path) {
    return exports::WriteTableFile(tables, exports::TableFileForm::Guarded, path).result;
  }
  // What a capture writes when nothing is in the way.
  std::string ContentsOf(const analysis::ProgramTables& tables) {
    const fs::path reference = dir_ / "reference.asm";
    EXPECT_EQ(Write(tables, reference.string()), exports::TableFileResult::Written);
    std::string bytes = ReadBytes(reference);
    // The reference lies in the test's own folder, so it has to go before FilesInFolder is
    // compared with a single expected name.
    fs::remove(reference);
    return bytes;
  }
  // Directory order is unspecified and the names are not sorted. That is enough here because the
  // callers expect exactly one file; a temporary file left behind would show up as a second name.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(TableFileReplacementTest, AFailedWriteLeavesThePreviousFileWhole) {
  const auto previous = MakeCapture(6, {17, 300}, 0, {18, 301});
  ASSERT_EQ(Write(*previous, path_), exports::TableFileResult::Written);
  const std::string good = ReadBytes(path_);
  // A file size limit stands in for a full disk: writes beyond it fail.
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ would by default end the process at the limit. With the signal ignored, the write call
  // returns an error that the writer can report.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops; the hard limit stays, so the saved value can be set again without
  // privileges. A listing line such as "\t.dw   0x1234\r\n" takes 15 bytes, so 273 of them already
  // make 4095 bytes.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const exports::TableFileResult result = Write(*FullCapture(0x1234), path_);
  // The limit holds for the whole process, so it is lifted before the expectations, whose reports
  // may themselves go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, ignored);
  EXPECT_EQ(result, exports::TableFileResult::WriteFailed);
  EXPECT_EQ(ReadBytes(path_), good);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"IR_Dump.asm"});
}

TEST_F(TableFileReplacementTest, AReaderOnlyEverSeesAWholeFileWhileTwoProgramsWrite) {
  const auto first = FullCapture(0x1111);
  const auto second = FullCapture(0x2222);
  const std::string first_bytes = ContentsOf(*first);
  const std::string second_bytes = ContentsOf(*second);
  // The file has to exist before the reader starts: ReadBytes gives an empty string for a missing
  // file, and that would count as torn.
  ASSERT_EQ(Write(*first, path_), exports::TableFileResult::Written);
  std::atomic<bool> writing{true};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (writing.load()) {
      const std::string seen = ReadBytes(path_);
      // An empty or shortened read counts as torn too, since only the two complete contents are
      // accepted.
      if (seen != first_bytes && seen != second_bytes) torn.fetch_add(1);
    }
  });
  auto write_often = [this](const analysis::ProgramTables& tables) {
    for (int i = 0; i < 100; ++i) {
      EXPECT_EQ(exports::WriteTableFile(tables, exports::TableFileForm::Guarded, path_).result,
                exports::TableFileResult::Written);
    }
  };
  std::thread one(write_often, std::cref(*first));
  std::thread other(write_often, std::cref(*second));
  // Both writers are joined before the flag is cleared, so the reader keeps going through all 200
  // writes.
  one.join();
  other.join();
  writing.store(false);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"IR_Dump.asm"});
}

TEST_F(TableFileReplacementTest, TheNewFileKeepsThePermissionsOfTheOldOne) {
  const auto tables = WorkedExampleCapture();
  ASSERT_EQ(Write(*tables, path_), exports::TableFileResult::Written);
  // A new file gets 0666 less the umask: with 022 that is 0644. The 0640 set next differs from it,
  // so the second write has a mode to preserve.
  EXPECT_EQ(ModeOf(path_), 0666 & ~CurrentUmask());
  fs::permissions(path_, fs::perms(0640));
  ASSERT_EQ(Write(*tables, path_), exports::TableFileResult::Written);
  EXPECT_EQ(ModeOf(path_), 0640u);
}

TEST_F(TableFileReplacementTest, TheUsersOwnLinkIsFollowedAndStaysALink) {
  // A link into a firmware project's folder, relative, then one whose file is not there yet.
  const fs::path project = dir_ / "project";
  fs::create_directory(project);
  // A relative target counts from the folder of the link, not from the working directory of the
  // test.
  fs::create_symlink("project/IR_Dump.asm", path_);
  // The temporary stream closes at the end of this statement, so "old" is in the file before the
  // writer runs.
  std::ofstream(project / "IR_Dump.asm") << "old";
  const auto tables = WorkedExampleCapture();
  const std::string expected = ContentsOf(*tables);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "file there" : "file not there yet");
    ASSERT_EQ(Write(*tables, path_), exports::TableFileResult::Written);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(project / "IR_Dump.asm"), expected);
    // Removing the target leaves the link dangling for the second pass, in which the write has to
    // create the file at the far end.
    fs::remove(project / "IR_Dump.asm");
  }
}

TEST_F(TableFileReplacementTest, ALinkThatSomeoneElseMadeCannotBeOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, path_);
  // lchown changes the owner of the link itself; chown would follow it and give away the victim.
  ASSERT_EQ(lchown(path_.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Write(*WorkedExampleCapture(), path_), exports::TableFileResult::OpenFailed);
  EXPECT_EQ(ReadBytes(victim), "keep");
  EXPECT_TRUE(fs::is_symlink(path_));
}

// Runs `write` in a child process as a user without privileges (nobody when
// the test runs as root, for whom every folder is writable); its exit status.
template <typename Write>
int AsUnprivilegedUser(const fs::path& dir, Write write) {
  // The child changes the folder's mode, which only its owner or root may do, so ownership moves
  // first. The iterator yields what is inside the folder but not the folder itself, hence the
  // separate chown.
  if (geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    EXPECT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Status 100
    // marks a failed switch.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    // _exit skips the exit handlers and the buffered output copied from the parent. A failed
    // expectation in the child would not reach the parent's test result, so `write` reports
    // through its return value, of which eight bits survive.
    _exit(write());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Written in place, the old file would be cut short where the new contents
// no longer fit (a full disk); so it is left whole, and the reason told.
TEST_F(TableFileReplacementTest, AFileForWhichNoNewFileCanBeMadeBesideIsLeftWhole) {
  const std::string old_contents(100000, 'x');
  std::ofstream(path_) << old_contents;
  const auto tables = WorkedExampleCapture();
  const int status = AsUnprivilegedUser(dir_, [&] {
    // Without write permission on the folder no file can be created in it, while the old file
    // itself stays writable.
    fs::permissions(dir_, fs::perms(0555));
    const exports::TableFileOutcome outcome =
        exports::WriteTableFile(*tables, exports::TableFileForm::Guarded, path_);
    const bool told = outcome.reason.starts_with("no new file can be made in its folder: ");
    return told ? static_cast<int>(outcome.result) : 99;
  });
  // Removing the file in TearDown needs a writable folder again.
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_EQ(status, static_cast<int>(exports::TableFileResult::OpenFailed));
  EXPECT_EQ(ReadBytes(path_), old_contents);
}

// Runs `write` in a child process that a signal ends after ten seconds, so
// that a write that blocks fails the test instead of hanging it.
template <typename Write>
int WithinTenSeconds(Write write) {
  const pid_t child = fork();
  if (child == 0) {
    // A child does not inherit the parent's alarm, so it is set after the fork. SIGALRM then ends
    // a blocked child, and the caller sees 200.
    alarm(10);
    _exit(write());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Anyone can plant a FIFO in a shared folder: opening it to write would wait
// for a reader for ever.
TEST_F(TableFileReplacementTest, AFifoIsRefusedWithoutWaiting) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const fs::path link = dir_ / "link.asm";
  fs::create_symlink(fifo, link);
  for (const fs::path& path : {fifo, link}) {
    SCOPED_TRACE(path);
    const int status = WithinTenSeconds([&] {
      const exports::TableFileOutcome outcome = exports::WriteTableFile(
          *WorkedExampleCapture(), exports::TableFileForm::Guarded, path.string());
      const bool told = outcome.reason == "a FIFO (named pipe), not a file";
      return told ? static_cast<int>(outcome.result) : 99;
    });
    EXPECT_EQ(status, static_cast<int>(exports::TableFileResult::OpenFailed));
    // The FIFO must still be there after both passes: it may not be replaced by a regular file,
    // whether named directly or through the link.
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

}  // namespace
