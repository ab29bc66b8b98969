#include "shell/patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/report.h"
#include "platform/clock.h"
#include "platform/process_list.h"
#include "platform/spawn.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The launchers the machine's process list holds whose executable lies in the test's folder: other
// runs on the machine (another test's "kz.exe" among them) are none of this test's, and must be
// neither waited for nor ended.
fs::path g_ownFolder;
std::vector<int> OwnProcessesNamed(const std::string& name) {
  std::vector<int> own;
  for (int pid : platform::ProcessesNamed(name)) {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (!error && fs::equivalent(exe.parent_path(), g_ownFolder, error)) own.push_back(pid);
  }
  return own;
}

// Runs in a folder of its own: the command file and "verinfo" are read from the current folder.
class PatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    fs::current_path(dir.path());
    g_ownFolder = dir.path();
    g_launcherProcesses = OwnProcessesNamed;
  }
  void TearDown() override {
    g_launcherProcesses = platform::ProcessesNamed;
    fs::current_path(previous);
  }
  testsupport::TempDir dir;
  fs::path previous;
};

// Ends the process it holds on every way out of a test, a failed assertion's included.
struct Ended {
  int pid;
  ~Ended() {
    if (platform::ProcessAlive(pid)) platform::EndProcess(pid);
  }
};

TEST_F(PatchTest, MoveAndReplaceFileCommands) {
  struct Case {
    const char* line;
    bool targetThere, sourceThere;
    const char* target;  // the target's content after the line
    bool sourceLeft;
  } cases[] = {
      {"moveandreplacefile art.mul art.new", true, true, "new", false},
      {"MoveAndReplaceFile art.mul art.new", true, true, "new", false},  // the command ignores case
      {"moveandreplacefile art.mul art.new", false, true, "<missing>", true},  // no target: nothing moves
      {"moveandreplacefile art.mul art.new", true, false, "old", false},  // a failed move keeps the target
      {"moveandreplacefile art.mul", true, true, "old", true},           // an argument missing
      {"replacefile art.mul art.new", true, true, "old", true},          // not a command
  };
  for (const Case& c : cases) {
    fs::remove("art.mul");
    fs::remove("art.new");
    if (c.targetThere) Write("art.mul", "old");
    if (c.sourceThere) Write("art.new", "new");
    RunPatchCommand(c.line);
    EXPECT_EQ(Read("art.mul"), c.target) << c.line;
    EXPECT_EQ(fs::exists("art.new"), c.sourceLeft) << c.line;
    EXPECT_FALSE(fs::exists("art.mul.new")) << c.line;
  }
}

TEST_F(PatchTest, AReplacementFromAnotherFileSystemIsCopiedCheckedAndRenamed) {
  std::error_code error;
  if (!fs::is_directory("/dev/shm") || fs::space("/dev/shm", error).capacity == fs::space(".", error).capacity)
    GTEST_SKIP() << "no second file system";
  const std::string source = "/dev/shm/kz-patch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             "-" + fs::path(dir.path()).filename().string();
  Write(source, std::string(70000, 'n'));
  Write("art.mul", "old");
  // A command may name no file outside the client's folder, so the routine itself takes the source
  // from the other file system here.
  EXPECT_TRUE(MoveAndReplaceFile("art.mul", source));
  EXPECT_EQ(Read("art.mul"), std::string(70000, 'n'));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_FALSE(fs::exists("art.mul.new"));
  fs::remove(source, error);
}

TEST_F(PatchTest, AMoveNamingAFileOutsideTheClientsFolderIsRefusedAndReported) {
  fs::create_directory("client");
  fs::create_directory("client/data");
  fs::current_path("client");
  const std::string outside = fs::absolute("../outside.txt").lexically_normal().string();
  fs::create_symlink(outside, "link.mul");
  struct Case {
    std::string line;
    bool refused;
  } cases[] = {
      {"moveandreplacefile ../outside.txt art.new", true},
      {"moveandreplacefile art.mul ../outside.txt", true},
      {"moveandreplacefile " + outside + " art.new", true},
      {"moveandreplacefile art.mul " + outside, true},
      {"moveandreplacefile data/../../outside.txt art.new", true},
      {"moveandreplacefile link.mul art.new", true},  // a link that leads out of the folder
      {"moveandreplacefile art.mul link.mul", true},
      {"moveandreplacefile data/../art.mul ./art.new", false},  // a roundabout path that stays inside
  };
  for (const Case& c : cases) {
    Write("../outside.txt", "outside");
    Write("art.mul", "old");
    Write("art.new", "new");
    ReportMessage("before");
    EXPECT_EQ(RunPatchCommand(c.line), !c.refused) << c.line;
    EXPECT_EQ(Read("../outside.txt"), "outside") << c.line;
    EXPECT_TRUE(fs::is_symlink("link.mul")) << c.line;
    EXPECT_EQ(Read("art.mul"), c.refused ? "old" : "new") << c.line;
    EXPECT_EQ(fs::exists("art.new"), c.refused) << c.line;
    EXPECT_EQ(std::string(GetLastReportText()).find("outside the client's folder") != std::string::npos, c.refused)
        << c.line;
  }
}

TEST_F(PatchTest, ChangePatchNumberChangesOnlyTheMatchingNumbersAndKeepsTheRest) {
  std::string verinfo = "; version information\r\nVersion 1.0.0\r\nWin32_X 5\r\nWin32_XY 6\r\n"
                        "0 a b 1 2 3 4 5 Win32_X 9\r\nWin32_X 7 ; trailing words\r\n"
                        "Win32_A 1 Win32_X 3 Win32_B 2\r\n";  // several pairs on a line
  // More than 512 pairs: one far down still changes.
  for (int i = 0; i < 600; ++i) verinfo += "File" + std::to_string(i) + " " + std::to_string(i) + "\n";
  verinfo += "Win32_X 8\n";
  Write("verinfo", verinfo);
  EXPECT_TRUE(RunPatchCommand("changepatchnumber Win32_X 12"));
  std::string expected = verinfo;
  for (const char* from : {"Win32_X 5\r", "Win32_X 9\r", "Win32_X 7 ", "Win32_X 3 ", "Win32_X 8\n"}) {
    std::string to = std::string(from);
    to.replace(8, 1, "12");
    expected.replace(expected.find(from), std::string(from).size(), to);
  }
  EXPECT_EQ(Read("verinfo"), expected);
  EXPECT_FALSE(fs::exists("verinfo.new"));
  // A name no entry has leaves the file alone.
  EXPECT_FALSE(RunPatchCommand("changepatchnumber win32_x 13"));
  EXPECT_EQ(Read("verinfo"), expected);
}

TEST_F(PatchTest, ACommandFileOfNoBytesOrOfAMebibyteIsDeletedAndNothingRuns) {
  const std::string command = "changepatchnumber Win32_X 12\n";
  for (size_t size : {size_t{0}, size_t{1048576}}) {
    Write("verinfo", "Win32_X 5\n");
    std::string file = size == 0 ? std::string() : command + std::string(size - command.size(), '\n');
    Write("patpat.def", file);
    ASSERT_TRUE(PatchFileExists());
    EXPECT_FALSE(ApplyPatchCommands()) << size;
    EXPECT_FALSE(PatchFileExists()) << size;
    EXPECT_EQ(Read("verinfo"), "Win32_X 5\n") << size;
  }
}

// The most memory the process has held so far, in kB (the kernel's high-water mark).
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The size decides before a byte is read: a command file of 2 GiB (sparse, it takes no room on the
// disk) is deleted without the client ever holding it, and its first command does not run.
TEST_F(PatchTest, ACommandFileOfGibibytesIsRefusedWithoutBeingRead) {
  Write("verinfo", "Win32_X 5\n");
  Write("patpat.def", "changepatchnumber Win32_X 12\n");
  fs::resize_file("patpat.def", uintmax_t{2} << 30);
  const long before = PeakResidentKb();
  ASSERT_GT(before, 0);
  EXPECT_FALSE(ApplyPatchCommands());
  EXPECT_LT(PeakResidentKb() - before, 64 * 1024);
  EXPECT_FALSE(PatchFileExists());
  EXPECT_EQ(Read("verinfo"), "Win32_X 5\n");
}

TEST_F(PatchTest, ACommandFileIsAppliedInOrderAndDeletedAndStartUpGoesOnWithoutALauncher) {
  Write("verinfo", "Win32_X 5\n");
  Write("art.mul", "old");
  Write("art.new", "new");
  Write("patpat.def", "moveandreplacefile art.mul art.new\r\n\r\nchangepatchnumber Win32_X 12\rbogus line\n");
  EXPECT_FALSE(ApplyPatchCommands());  // no launcher beside the test program
  EXPECT_FALSE(PatchFileExists());
  EXPECT_EQ(Read("art.mul"), "new");
  EXPECT_EQ(Read("verinfo"), "Win32_X 12\n");
  EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
}

TEST_F(PatchTest, ALauncherThatKeepsRunningIsEndedAfterFifteenTicks) {
  const std::string launcher = dir.file("kz.exe");
  fs::copy_file("/bin/sleep", launcher);
  platform::SpawnError error;
  int pid = platform::SpawnProcess({{launcher, "30"}, ""}, error);
  ASSERT_GT(pid, 0);
  const Ended ended{pid};
  for (int i = 0; i < 200 && OwnProcessesNamed("kz.exe").empty(); ++i) platform::SleepMs(5);
  ASSERT_FALSE(OwnProcessesNamed("kz.exe").empty());
  const PatchTiming saved = g_patchTiming;
  g_patchTiming = {10, 10, 10};
  const uint32_t start = platform::MonotonicMs();
  EXPECT_TRUE(WaitForLauncherExit());
  EXPECT_GE(platform::MonotonicMs() - start, 150u);  // fifteen ticks went by first
  EXPECT_FALSE(platform::ProcessAlive(pid));
  g_patchTiming = saved;
}

}  // namespace
