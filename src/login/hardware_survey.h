// The hardware survey: what the computer is, written to "metrics.txt" at start-up and reported to
// the login server (0xD9) at most once an hour. The survey's stage is kept in the installation's key
// store, so a survey that once stopped part-way (a probe that crashed) is never run again.
#pragma once

#include <cstdint>
#include <string>

struct HardwareSurveyRecord {
  uint32_t instanceId = 0;
  uint32_t osMajor = 0, osMinor = 0, osBuild = 0;
  uint8_t cpuManufacturer = 0;
  uint32_t cpuFamily = 0, cpuModel = 0, cpuClockMHz = 0;
  uint8_t cpuQuantity = 0;
  uint32_t physicalMemoryMB = 0;
  uint32_t screenWidth = 0, screenHeight = 0, colourDepth = 0;
  uint16_t directXMajor = 0, directXMinor = 0;
  char16_t videoDescription[64] = {};
  uint32_t videoVendor = 0, videoDevice = 0, videoMemoryMB = 0;
  uint8_t distribution = 0, clientRunning = 0, clientsInstalled = 0, flags = 0;
  char16_t language[4] = {};
};

// Survey flags.
constexpr int kSurveyPartialInstall = 0x01;
constexpr int kSurveyNoLauncher = 0x02;
constexpr int kSurveyNoPatcher = 0x04;
constexpr int kSurveyNoPatchLibrary = 0x08;
constexpr int kSurveyDvdDrive = 0x10;

// Where the survey learns about the machine. The defaults ask the platform layer; tests put their own.
struct HardwareProbes {
  bool (*osVersion)(uint32_t& major, uint32_t& minor, uint32_t& build);
  uint64_t (*physicalMemoryBytes)();
  void (*desktop)(uint32_t& width, uint32_t& height, uint32_t& depth);
  bool (*processorIdentity)(std::string& vendor, uint32_t& leaf1Eax, bool& hasLeaf1);
  uint32_t (*processorClockMHz)();
  int (*processorCount)();
  // Driver name, vendor and device of the display device, and the video memory it reports (bytes,
  // 0 when it reports none).
  bool (*displayDevice)(std::string& driver, uint32_t& vendor, uint32_t& device, uint64_t& videoMemory);
  bool (*hasDvdDrive)();
  int64_t (*now)();
  // The clock timed when the kernel does not tell it (null: not timed).
  uint32_t (*timedProcessorClockMHz)();
};
extern HardwareProbes g_hardwareProbes;
HardwareProbes DefaultHardwareProbes();

// At start-up: when "CollectMetrics" is on, surveys the machine and writes "metrics.txt".
void StartHardwareSurvey();
// Fills the record (zeroed first); does nothing but report the stuck stage when an earlier survey
// stopped part-way.
void RunHardwareSurvey(HardwareSurveyRecord& record);
// Writes "metrics.txt" from the survey's record; nothing when it cannot be created.
void WriteMetricsFile();
// Message 0xD9 (268 bytes) from the record.
void BuildHardwareInfoPacket(const HardwareSurveyRecord& record, uint8_t* message);
// One of the survey's result flags.
bool HasSurveyFlag(int flag);
// Sends the survey's report to the server when one is due (none in the last hour).
void SendHardwareInfoIfDue();
// The record of this start's survey.
const HardwareSurveyRecord& SurveyRecord();
// Memory and video-memory rounding as the report gives them.
uint32_t MemoryMegabytes(uint64_t bytes);
uint32_t VideoMemoryMegabytes(uint64_t reportedBytes, uint32_t width, uint32_t height, uint32_t depth);
