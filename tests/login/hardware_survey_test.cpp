/*
 * Runs the hardware survey against a made-up machine and checks the three places where its results
 * end up: the 268-byte report, metrics.txt and the numbers in the key store. Fake probes read one
 * global machine description, so a test changes a field and surveys again. StartHardwareSurvey()
 * has to come before SendHardwareInfoIfDue(), which hands the report to a message sink that
 * collects it in the fixture. Two tests skip both calls and fill a record directly with
 * RunHardwareSurvey(). The key store and the metrics file live in a temporary directory belonging
 * to each test.
 */
#include "login/hardware_survey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "net/connection.h"
#include "platform/key_store.h"
#include "platform/process.h"
#include "settings/options.h"
#include "support/base_dir.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace {

// The defaults are the figures the full report test expects, so changing one means changing the
// bytes and the text lines checked there.
struct FakeMachine {
  uint64_t memory = 3ull << 30;
  uint64_t videoMemory = 12ull << 20;
  uint32_t width = 800, height = 600, depth = 16;
  bool display = true;
  int64_t now = 1'700'000'000;
  uint32_t leaf1Eax = 0x00A20F12;  // family 0xF + extended 0x0A, model 1 + extended 2
  uint32_t clockMHz = 3400;        // as the kernel tells it
  uint32_t timedMHz = 2900;        // as timing the processor finds it
  int timings = 0;
};
// The probes capture nothing and read this when called, so a test may change a field at any time
// before the survey runs.
FakeMachine g_machine;

// The probes are given by position, so their order must follow the members of HardwareProbes.
HardwareProbes FakeProbes() {
  return {
      [](uint32_t& major, uint32_t& minor, uint32_t& build) {
        major = 6, minor = 8, build = 12;
        return true;
      },
      [] { return g_machine.memory; },
      [](uint32_t& w, uint32_t& h, uint32_t& d) { w = g_machine.width, h = g_machine.height, d = g_machine.depth; },
      [](std::string& vendor, uint32_t& eax, bool& hasLeaf1) {
        vendor = "AuthenticAMD";
        eax = g_machine.leaf1Eax;
        hasLeaf1 = true;
        return true;
      },
      [] { return g_machine.clockMHz; },
      [] { return 8; },
      [](std::string& driver, uint32_t& vendor, uint32_t& device, uint64_t& memory) {
        // Returns before setting anything, so the survey has to supply its own values for a
        // missing card.
        if (!g_machine.display) return false;
        driver = "amdgpu", vendor = 0x1002, device = 0x73BF, memory = g_machine.videoMemory;
        return true;
      },
      [] { return true; },
      [] { return g_machine.now; },
      [] {
        // Counts the calls, so that a test can tell a timed clock from one the kernel gave.
        ++g_machine.timings;
        return g_machine.timedMHz;
      },
  };
}

// Reads four bytes with the high byte first: 0, 0, 0x0C, 0 gives 3072. It checks no bounds, so at
// + 3 must lie within the message.
uint32_t U32At(const std::vector<uint8_t>& m, size_t at) {
  return uint32_t{m[at]} << 24 | uint32_t{m[at + 1]} << 16 | uint32_t{m[at + 2]} << 8 | m[at + 3];
}

class HardwareSurvey : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine is global, so changes made by the test before would otherwise carry over.
    g_machine = FakeMachine{};
    g_hardwareProbes = FakeProbes();
    g_optCollectMetrics = 1;
    testsupport::UseBaseDirectory(dir.path() + "/");
    // The sink gets only a view of the bytes, so each message is copied to be examined later.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be taken out before the fixture is
    // destroyed.
    SetGameMessageSink(nullptr);
    g_hardwareProbes = DefaultHardwareProbes();
    g_optCollectMetrics = 1;
  }
  // The company's key as an installer leaves it, with the given numbers under it.
  void install(const std::vector<std::pair<std::string, uint32_t>>& numbers = {}) {
    platform::KeyStore store(platform::KeyStorePathIn(dir.path() + "/"));
    // Setting the product's key also brings its parent, the company's key, into the store, and the
    // survey needs that one to record or send anything.
    store.setString("SOFTWARE\\Corvane\\Virelune\\1.0\\", "ExePath", "kz");
    for (const auto& [name, value] : numbers) store.setNumber("SOFTWARE\\Corvane", name, value);
    ASSERT_TRUE(store.save());
  }
  // Opens the store anew on each call, so the answer is what was saved to disk. A number that is
  // not there gives nullopt, which differs from a stored 0.
  std::optional<uint32_t> stored(const std::string& name) {
    return platform::KeyStore(platform::KeyStorePathIn(dir.path() + "/")).getNumber("SOFTWARE\\Corvane", name);
  }
  std::string metrics() {
    std::ifstream in(dir.file("metrics.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testsupport::TempDir dir;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(HardwareSurvey, AStuckStageIsReportedInPlaceOfTheInstanceAndNothingElse) {
  // A stage other than 0 at the start means that an earlier survey did not get to its end.
  install({{"HarvestStage", 33}, {"UniqueInstanceId", 1234}});
  StartHardwareSurvey();
  SendHardwareInfoIfDue();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<uint8_t> expected(268, 0);
  expected[0] = 0xD9;
  expected[1] = 2;
  // The stage takes the instance's place at bytes 2 to 5, high byte first, so 33 lands in byte 5.
  // The stored 1234 appears nowhere.
  expected[5] = 33;
  EXPECT_EQ(sent[0], expected);
  EXPECT_EQ(stored("HarvestStage"), 33u);  // still stuck: the next start skips the survey too
  EXPECT_NE(metrics().find("Instance Id: 33\n"), std::string::npos);
}

TEST_F(HardwareSurvey, TheReportCarriesEveryFieldAtItsPlace) {
  // No instance number is installed, so the survey has to make one, and it takes the current time.
  install();
  StartHardwareSurvey();
  SendHardwareInfoIfDue();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<uint8_t>& m = sent[0];
  ASSERT_EQ(m.size(), 268u);
  EXPECT_EQ(m[0], 0xD9);
  EXPECT_EQ(m[1], 2);
  EXPECT_EQ(U32At(m, 2), static_cast<uint32_t>(g_machine.now));  // the first survey names the instance
  EXPECT_EQ(U32At(m, 6), 6u);
  EXPECT_EQ(U32At(m, 10), 8u);
  EXPECT_EQ(U32At(m, 14), 12u);
  EXPECT_EQ(m[18], 3);  // AMD
  // From 0x00A20F12 the extended family 0x0A goes above the family 0xF to give 0xAF. In the same
  // way the extended model 2 above model 1 gives 0x21.
  EXPECT_EQ(U32At(m, 19), 0xAFu);
  EXPECT_EQ(U32At(m, 23), 0x21u);
  EXPECT_EQ(U32At(m, 27), 3400u);
  EXPECT_EQ(m[31], 8);
  EXPECT_EQ(U32At(m, 32), 3072u);
  EXPECT_EQ(U32At(m, 36), 800u);
  EXPECT_EQ(U32At(m, 40), 600u);
  EXPECT_EQ(U32At(m, 44), 16u);
  EXPECT_EQ(m[48] | m[49] | m[50] | m[51], 0);  // DirectX 0.0
  const char* driver = "amdgpu";
  // The text fills 64 units of two bytes, from 52 up to 180 where the vendor id begins. Its units
  // have the low byte first, unlike the numbers around it.
  for (int i = 0; i < 64; ++i) {
    uint8_t unit = i < 6 ? static_cast<uint8_t>(driver[i]) : 0;
    ASSERT_EQ(m[52 + 2 * i], unit) << i;
    ASSERT_EQ(m[53 + 2 * i], 0) << i;
  }
  EXPECT_EQ(U32At(m, 180), 0x1002u);
  EXPECT_EQ(U32At(m, 184), 0x73BFu);
  EXPECT_EQ(U32At(m, 188), 14u);
  EXPECT_EQ(m[193], 2);  // client running
  // No launcher, patcher or patch library here; map0.mul is missing: a partial install; a DVD drive.
  EXPECT_EQ(m[195], 0x01 | 0x02 | 0x04 | 0x08 | 0x10);
  for (int i = 204; i < 268; ++i) ASSERT_EQ(m[i], 0) << i;
  // A survey that gets to its end puts the stage back to 0, so the next start does not take it for
  // a stuck one.
  EXPECT_EQ(stored("HarvestStage"), 0u);
  EXPECT_EQ(stored("UniqueInstanceId"), static_cast<uint32_t>(g_machine.now));
  EXPECT_TRUE(HasSurveyFlag(0x01));
  std::string text = metrics();
  for (const char* line : {"CPU Manufacturer: 3\n", "Physical Memory: 3072MB\n\n",
                           "Desktop Resolution and Color Depth: 800x600x16\n", "DirectX Version: 0.0\n",
                           "Video Card Description: amdgpu\n", "Video Card Memory: 14MB\n\n", "Client Running: 2\n",
                           "Partial Install: yes\n\n", "DVD-ROM drive: yes\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(HardwareSurvey, MemoryIsRoundedUpToFourAndVideoMemoryToTwoOrEight) {
  // One byte over 3 GB moves the figure up to the next multiple of four, 3076, while one byte
  // under still gives 3072. The video figures come out two megabytes higher in all three cases,
  // whole ones included: 0 gives 2, 12 gives 14 and 30 gives 32.
  struct Case {
    uint64_t memory, video;
    uint32_t memoryMB, videoMB;
  } cases[] = {
      {3ull << 30, 12ull << 20, 3072, 14},
      {(3ull << 30) - 1, 30ull << 20, 3072, 32},
      {(3ull << 30) + 1, 0, 3076, 2},
  };
  install();
  for (const Case& c : cases) {
    g_machine.memory = c.memory;
    g_machine.videoMemory = c.video;
    // A new record for each case, so that nothing is left over from the one before.
    HardwareSurveyRecord record;
    RunHardwareSurvey(record);
    uint8_t m[268];
    BuildHardwareInfoPacket(record, m);
    std::vector<uint8_t> bytes(m, m + 268);
    EXPECT_EQ(U32At(bytes, 32), c.memoryMB) << c.memory;
    EXPECT_EQ(U32At(bytes, 188), c.videoMB) << c.video;
  }
}

TEST_F(HardwareSurvey, WithoutADisplayDeviceTheCardIsUnknown) {
  install();
  g_machine.display = false;
  StartHardwareSurvey();
  EXPECT_NE(metrics().find("Video Card Description: Unknown\nVideo Card Vendor Id: 0\nVideo Card Device Id: 0\n"),
            std::string::npos);
}

TEST_F(HardwareSurvey, OneReportAnHour) {
  install();
  StartHardwareSurvey();
  const int64_t first = g_machine.now;
  struct Step {
    int64_t after;
    size_t reports;
  } steps[] = {{0, 1}, {1, 1}, {3599, 1}, {3600, 2}, {3601, 2}, {7200, 3}};
  // The counts add up, as nothing clears the list of reports. The hour runs from the last report:
  // 3599 seconds is too early, 3600 sends the second, and the third is due at 7200.
  for (const Step& step : steps) {
    g_machine.now = first + step.after;
    SendHardwareInfoIfDue();
    EXPECT_EQ(sent.size(), step.reports) << step.after;
  }
  // The stored time is that of the last report and not of the survey's start.
  EXPECT_EQ(stored("LastHarvestTime"), static_cast<uint32_t>(first + 7200));
}

// Clients installed: 0x02 for the product's key or the client's own program ("kz") beside the
// running one, 0x04 for the older edition's program beside it.
TEST_F(HardwareSurvey, ClientsInstalledFollowTheProductKeyAndTheProgramsBesideTheClient) {
  // This is the real folder of the running test program, not the temporary one, so files put there
  // must be taken away again.
  const std::string folder = platform::ExecutableDirectory();
  const struct {
    const char* name;
    bool productKey;
    std::vector<std::string> beside;
    uint8_t bits;
  } rows[] = {
      {"nothing", false, {}, 0},
      {"the product's key", true, {}, 0x02},
      {"the client's own program", false, {"kz"}, 0x02},
      {"the older edition's program", false, {"edition03.exe"}, 0x04},
      {"both programs", false, {"kz", "edition03.exe"}, 0x06},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts without the store of the row before, or an earlier product key would still
    // count.
    std::filesystem::remove(platform::KeyStorePathIn(dir.path() + "/"));
    if (row.productKey) {
      install();
    } else {
      platform::KeyStore store(platform::KeyStorePathIn(dir.path() + "/"));
      // Any number under the company's key makes that key exist without the product's. Without it
      // nothing would be sent and there would be no report to check.
      store.setNumber("SOFTWARE\\Corvane", "UniqueInstanceId", 1234);
      ASSERT_TRUE(store.save());
    }
    for (const std::string& name : row.beside) std::ofstream(folder + name) << "x";
    sent.clear();
    StartHardwareSurvey();
    SendHardwareInfoIfDue();
    // Removed before the assertion below, because a failing ASSERT leaves the function at once and
    // the files would stay beside the program.
    for (const std::string& name : row.beside) std::filesystem::remove(folder + name);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][194], row.bits);
    EXPECT_NE(metrics().find("Clients Installed: " + std::to_string(row.bits) + "\n"), std::string::npos);
  }
}

TEST_F(HardwareSurvey, CollectMetricsOffWritesAndSendsNothing) {
  install();
  g_optCollectMetrics = 0;
  StartHardwareSurvey();
  SendHardwareInfoIfDue();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(std::ifstream(dir.file("metrics.txt")).good());
  // The stage is missing rather than 0, which shows that the survey did not even begin its record.
  EXPECT_EQ(stored("HarvestStage"), std::nullopt);
}

TEST_F(HardwareSurvey, WithoutTheCompanysKeyTheSurveyRunsButNothingIsRecordedOrSent) {
  StartHardwareSurvey();
  SendHardwareInfoIfDue();
  EXPECT_TRUE(sent.empty());
  // The survey must not create the key store itself: the file is still absent afterwards.
  EXPECT_FALSE(std::ifstream(platform::KeyStorePathIn(dir.path() + "/")).good());
  // The metrics file is written all the same, with 0 as the instance because none could be stored.
  EXPECT_NE(metrics().find("Instance Id: 0\n\n"), std::string::npos);
  EXPECT_NE(metrics().find("Physical Memory: 3072MB"), std::string::npos);
}

// The clock: the kernel's figure when it gives one; otherwise timed, but only for a family above 4.
TEST_F(HardwareSurvey, TheClockIsTimedOnlyWhenTheKernelGivesNoneAndTheFamilyAllowsIt) {
  const struct {
    uint32_t leaf1Eax, clockMHz;
    uint32_t reported;
    int timings;
  } cases[] = {
      {0x00A20F12, 3400, 3400, 0},  // told: not timed
      {0x00A20F12, 0, 2900, 1},     // family 0xAF: timed
      {0x00000612, 0, 2900, 1},     // family 6: timed
      {0x00000512, 0, 2900, 1},     // family 5: timed
      {0x00000412, 0, 0, 0},        // family 4: not timed
  };
  install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaf1Eax);
    g_machine.leaf1Eax = c.leaf1Eax;
    g_machine.clockMHz = c.clockMHz;
    // The counter is reset for each case, so timings holds the calls of that case alone.
    g_machine.timings = 0;
    HardwareSurveyRecord record;
    RunHardwareSurvey(record);
    EXPECT_EQ(record.cpuClockMHz, c.reported);
    EXPECT_EQ(g_machine.timings, c.timings);
  }
}

// The survey keeps its state in the key store as it goes. On a full disk each of those writes fails,
// and the store stays as it was, the installer's key and the numbers of the last survey in it: the
// survey goes on and reports, and the next start still finds the installation (a store rewritten in
// place was left empty). In a process of its own: the limit on the files written is the process's.
TEST_F(HardwareSurvey, AFullDiskLeavesTheKeyStoreAsItWas) {
  install({{"UniqueInstanceId", 1234}, {"LastHarvestTime", 5}});
  const std::string path = platform::KeyStorePathIn(dir.path() + "/");
  auto text = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = text();
  // Makes sure there is something to lose: if the installation had written nothing, comparing two
  // empty texts would pass.
  ASSERT_NE(before.find("ExePath"), std::string::npos);
  // In this style the child process runs the test again from its start, so the installation above
  // is written there before the limit is set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child compares the store itself and reports through its exit code, with any failures on
  // stderr. Failed expectations in the child would not reach the parent, which sees only how the
  // child ended.
  EXPECT_EXIT(
      {
        testsupport::LimitFileSizes(0);
        StartHardwareSurvey();
        SendHardwareInfoIfDue();
        std::string failures;
        if (text() != before) failures += "the key store changed: \"" + text() + "\"\n";
        if (sent.size() != 1) failures += "the survey did not report\n";
        std::fputs(failures.c_str(), stderr);
        std::_Exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
