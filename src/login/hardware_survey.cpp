/*
 * Probes the machine through replaceable function pointers, keeps the result in one global record,
 * and gives it out as a text file and as a 268-byte message. A start clears the record, fills it
 * step by step and writes the file; a later call sends the same record without probing again. The
 * steps depend on order: the screen size feeds the video memory figure, and the processor's family
 * decides whether its clock is timed. The key store carries state between runs: the stage reached,
 * the instance id and the time of the last report. Without the company's key none of these is kept
 * and no report goes out.
 */
#include "login/hardware_survey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/file_manager.h"
#include "base/strings.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/hardware.h"
#include "platform/key_store.h"
#include "settings/options.h"

namespace {

const char* const kSurveyKey = "SOFTWARE\\Corvane";
// The older edition's product key under the company's key.
const char* const kOlderEditionKey = "SOFTWARE\\Corvane\\Virelune Edition03";
const char* const kProductKey = "SOFTWARE\\Corvane\\Virelune";

constexpr uint32_t kMiB = 1024 * 1024;
constexpr int64_t kReportInterval = 3600;

// Filled by StartHardwareSurvey and read by the file writer, the flag query and the sender. It
// stays zeroed while metrics are off.
HardwareSurveyRecord g_record;

void PlatformDesktop(uint32_t& width, uint32_t& height, uint32_t& depth) {
  int w = 0, h = 0;
  platform::DesktopSize(w, h);
  // Negative answers become 0 before the cast; -1 would otherwise turn into 4294967295 and swell
  // the video memory sum.
  width = static_cast<uint32_t>(std::max(w, 0));
  height = static_cast<uint32_t>(std::max(h, 0));
  depth = static_cast<uint32_t>(std::max(platform::DesktopBitsPerPixel(), 0));
}

// The kernel reports no video memory for a display device.
bool PlatformDisplayDevice(std::string& driver, uint32_t& vendor, uint32_t& device, uint64_t& videoMemory) {
  // With 0 here, the video memory figure rests on the desktop's size and depth alone.
  videoMemory = 0;
  return platform::DisplayDevice(driver, vendor, device);
}

// The installation's key store while the company's key exists in it (it is opened, never made).
std::optional<platform::KeyStore> OpenSurveyKey() {
  std::string path = FileManager::getKeyStorePath();
  if (path.empty()) return std::nullopt;
  platform::KeyStore store(path);
  if (!store.hasKey(kSurveyKey)) return std::nullopt;
  return store;
}

// Saved at once, before the step it announces, so a crash in that step leaves its number on disk.
// Without the company's key nothing is recorded, and the next start surveys again.
void SetStage(uint32_t stage) {
  if (auto store = OpenSurveyKey()) {
    store->setNumber(kSurveyKey, "HarvestStage", stage);
    store->save();
  }
}

// Compares exactly 12 bytes, after checking that the text has that many. Shorter or unlisted names
// give 1, while both "AuthenticAMD" and "AMD ISBETTER" give 3.
uint8_t ManufacturerOf(const std::string& vendor) {
  static const struct {
    const char* text;
    uint8_t value;
  } kVendors[] = {{"GenuineIntel", 2}, {"AuthenticAMD", 3}, {"AMD ISBETTER", 3}, {"CyrixInstead", 4},
                  {"UMC UMC UMC ", 5}, {"NexGenDriven", 6}, {"CentaurHauls", 7}, {"RiseRiseRise", 8},
                  {"GenuineTMx86", 9}};
  for (const auto& entry : kVendors)
    if (vendor.size() >= 12 && std::memcmp(vendor.data(), entry.text, 12) == 0) return entry.value;
  return 1;
}

// A missing file has a negative size, so it fails this test just like a file of another length.
// The path is taken as given, while FileExists first resolves its letter case.
bool FileOfSize(const std::string& path, int64_t size) { return platform::FileSizeOf(path) == size; }
bool FileExists(const std::string& path) { return platform::FileSizeOf(platform::ResolvePathNoCase(path)) >= 0; }

// The first line that begins with a known token decides, whatever follows the token on that line.
// The tokens are equally long and distinct, so their order in the table does not matter. 0 means
// no file or no match.
uint8_t DistributionFromVerInfo() {
  static const struct {
    const char* token;
    uint8_t value;
  } kTokens[] = {{"Win32_edition10", 10}, {"Win32_edition09", 9}, {"Win32_edition08", 8}, {"Win32_edition06", 6},
                 {"Win32_edition07", 7},  {"Win32_edition04", 4}, {"Win32_edition05", 5}, {"Win32_edition03", 3},
                 {"Win32_edition02", 2},  {"Win32_edition01", 1}};
  FILE* file = FileManager::openFile("verinfo", "r");
  if (file == nullptr) return 0;
  uint8_t result = 0;
  char line[256];
  // fgets takes at most 255 characters, so a longer line arrives in pieces and each piece is
  // compared as if it began a line.
  while (result == 0 && std::fgets(line, sizeof line, file)) {
    for (const auto& entry : kTokens) {
      if (std::strncmp(line, entry.token, std::strlen(entry.token)) == 0) {
        result = entry.value;
        break;
      }
    }
  }
  FileManager::closeFile(file);
  return result;
}

// The store may be null; the installed clients are then judged by their files alone. Bits are only
// added, so the record must come in zeroed.
void SurveyFiles(HardwareSurveyRecord& record, const platform::KeyStore* store) {
  record.distribution = DistributionFromVerInfo();
  record.clientRunning = 2;
  const std::string moduleDir = FileManager::getModuleDirAlloc();
  // The client's own program beside the running one counts without the product's key.
  const std::string ownExe = GetExePath("ExePath");
  // Key or program file is enough for each bit. With both editions found, the value becomes 0x02 |
  // 0x04 = 6.
  if ((store && store->hasKey(kProductKey)) || (!ownExe.empty() && FileExists(ownExe))) record.clientsInstalled |= 0x02;
  if ((store && store->hasKey(kOlderEditionKey)) || (!moduleDir.empty() && FileExists(moduleDir + "edition03.exe")))
    record.clientsInstalled |= 0x04;
  const char* base = FileManager::getBaseDir();
  // The null test comes first because a std::string cannot be built from a null pointer. Having no
  // base directory counts as a partial install.
  if (base == nullptr || !FileExists(std::string(base) + "map0.mul")) record.flags |= kSurveyPartialInstall;
  if (!FileOfSize("kz.exe", 53248)) record.flags |= kSurveyNoLauncher;
  if (!FileOfSize("kzpatch.exe", 266240)) record.flags |= kSurveyNoPatcher;
  if (!FileOfSize("patchw32.dll", 202240)) record.flags |= kSurveyNoPatchLibrary;
}

// The capacity includes the terminator and must be at least 1, or the subtraction wraps. Longer
// text is cut: 64 leaves room for 63 characters. Going through unsigned char keeps byte 0xE9 as
// 0x00E9 instead of sign-extending it.
void Widen(char16_t* out, size_t capacity, const std::string& text) {
  size_t n = std::min(text.size(), capacity - 1);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[n] = 0;
}

// Stops at the first zero or at the capacity, so an unterminated array is not overrun. Units from
// 0x80 up become '?'.
std::string Narrow(const char16_t* text, size_t capacity) {
  std::string out;
  for (size_t i = 0; i < capacity && text[i]; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

// Returns a count of units, not bytes, so callers multiply back: 5 MiB in units of 2 MiB gives 3.
uint32_t RoundUpTo(uint64_t bytes, uint64_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

}  // namespace

// The entries match the members of HardwareProbes by position. The two clock functions have the
// same type, so the compiler would not notice them being swapped.
HardwareProbes DefaultHardwareProbes() {
  return {platform::OsVersion,      platform::PhysicalMemoryBytes, PlatformDesktop,
          platform::ProcessorIdentity, platform::ProcessorClockMHz, platform::ProcessorCount,
          PlatformDisplayDevice,    platform::HasDvdDrive,          platform::WallClockSeconds,
          platform::TimedProcessorClockMHz};
}

// Only timedProcessorClockMHz is tested for null before use; a replacement set must fill every
// other pointer.
HardwareProbes g_hardwareProbes = DefaultHardwareProbes();

// Rounds up to a multiple of 4 MB: 510 MiB makes 128 units and is given as 512. Zero stays 0.
uint32_t MemoryMegabytes(uint64_t bytes) { return RoundUpTo(bytes, 4 * kMiB) * 4; }

// Adds one full desktop image to the reported bytes, then rounds up in steps of 2 MB below 16 MiB
// and of 8 MB from there on. With nothing reported, 1024x768 at 32 bits is 3 MiB and gives 4;
// 3840x2160 is about 31.6 MiB and gives 32. The cast makes the whole product 64 bits wide.
uint32_t VideoMemoryMegabytes(uint64_t reportedBytes, uint32_t width, uint32_t height, uint32_t depth) {
  uint64_t bytes = reportedBytes + static_cast<uint64_t>(width) * height * depth / 8;
  if (bytes < 16 * kMiB) return RoundUpTo(bytes, 2 * kMiB) * 2;
  return RoundUpTo(bytes, 8 * kMiB) * 8;
}

void RunHardwareSurvey(HardwareSurveyRecord& record) {
  record = HardwareSurveyRecord{};
  const HardwareProbes& probe = g_hardwareProbes;
  if (auto store = OpenSurveyKey()) {
    uint32_t stage = store->getNumber(kSurveyKey, "HarvestStage").value_or(0);
    // A complete run ends by storing 0, so a stage from 21 up was left by one that broke off. It
    // is returned as the instance id with all else zero, and is not reset, so later starts stop
    // here too.
    if (stage > 20) {
      record.instanceId = stage;
      return;
    }
  }
  SetStage(21);
  SetStage(22);
  if (auto store = OpenSurveyKey()) {
    std::optional<uint32_t> id = store->getNumber(kSurveyKey, "UniqueInstanceId");
    // The id is the clock's seconds at the first survey that finds none stored; later surveys read
    // the same value back. Without the company's key it stays 0.
    if (!id) {
      id = static_cast<uint32_t>(probe.now());
      store->setNumber(kSurveyKey, "UniqueInstanceId", *id);
      store->save();
    }
    record.instanceId = *id;
  }
  SetStage(23);
  probe.osVersion(record.osMajor, record.osMinor, record.osBuild);
  SetStage(24);
  record.physicalMemoryMB = MemoryMegabytes(probe.physicalMemoryBytes());
  SetStage(25);
  // Must come before the video memory is worked out, which uses all three values.
  probe.desktop(record.screenWidth, record.screenHeight, record.colourDepth);
  SetStage(26);
  // No DirectX here: 0.0.
  SetStage(27);
  std::string language = GetStringFileLanguage() ? GetStringFileLanguage() : "";
  // Three letters and the terminator fill the record's four units.
  language = language.substr(0, 3);
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Widen(record.language, 4, language);
  SetStage(28);
  if (probe.hasDvdDrive()) record.flags |= kSurveyDvdDrive;
  SetStage(29);
  std::string vendor;
  uint32_t eax = 0;
  bool hasLeaf1 = false;
  if (probe.processorIdentity(vendor, eax, hasLeaf1)) {
    record.cpuManufacturer = ManufacturerOf(vendor);
    if (hasLeaf1) {
      // The extended bits go above the base ones. For eax 0x000906EA the family is 0x006 = 6 and
      // the model is 0x9E = 158.
      record.cpuFamily = ((((eax >> 20) & 0xFF) << 4) | ((eax >> 8) & 0xF)) & 0xFFF;
      record.cpuModel = ((((eax >> 16) & 0xF) << 4) | ((eax >> 4) & 0xF)) & 0xFFF;
    }
  } else {
    record.cpuManufacturer = 1;
    // Family 5 lets a processor that could not be identified still be timed below. One identified
    // without leaf 1 keeps family 0 and is not timed.
    record.cpuFamily = 5;
  }
  record.cpuClockMHz = probe.processorClockMHz();
  // Timing the processor is left to families above 4, as the oldest ones cannot be timed so.
  if (record.cpuClockMHz == 0 && record.cpuFamily > 4 && probe.timedProcessorClockMHz) {
    record.cpuClockMHz = probe.timedProcessorClockMHz();
  }
  // Clamped because the field is one byte: 256 processors would otherwise be stored as 0.
  record.cpuQuantity = static_cast<uint8_t>(std::clamp(probe.processorCount(), 0, 255));
  SetStage(30);
  {
    auto store = OpenSurveyKey();
    SurveyFiles(record, store ? &*store : nullptr);
  }
  SetStage(31);
  // No DirectDraw: the display device as the kernel lists it.
  SetStage(32);
  SetStage(35);
  std::string driver;
  uint64_t videoMemory = 0;
  SetStage(36);
  if (probe.displayDevice(driver, record.videoVendor, record.videoDevice, videoMemory)) {
    SetStage(37);
    Widen(record.videoDescription, 64, driver.empty() ? "Unknown" : driver);
    SetStage(38);
  } else {
    Widen(record.videoDescription, 64, "Unknown");
    // The probe writes straight into the record, so anything it left there before failing is
    // cleared.
    record.videoVendor = record.videoDevice = 0;
  }
  SetStage(39);
  record.videoMemoryMB = VideoMemoryMegabytes(videoMemory, record.screenWidth, record.screenHeight, record.colourDepth);
  // Has to stay the last step: the stored 0 is what lets the next start survey again.
  SetStage(0);
}

void WriteMetricsFile() {
  FILE* file = FileManager::openFile("metrics.txt", "wt");
  if (file == nullptr) return;
  // After a survey refused for a stuck stage, the file shows that stage as the instance id and
  // zeros or blanks for the rest.
  const HardwareSurveyRecord& r = g_record;
  std::fprintf(file, "Instance Id: %u\n\n", r.instanceId);
  std::fprintf(file, "OS Version: %u.%u.%u\n\n", r.osMajor, r.osMinor, r.osBuild);
  std::fprintf(file, "CPU Manufacturer: %d\n", r.cpuManufacturer);
  std::fprintf(file, "CPU Family: %u\n", r.cpuFamily);
  std::fprintf(file, "CPU Model: %u\n", r.cpuModel);
  std::fprintf(file, "CPU Clock Speed: %uMHz\n", r.cpuClockMHz);
  std::fprintf(file, "CPU Quantity: %d\n\n", r.cpuQuantity);
  std::fprintf(file, "Physical Memory: %uMB\n\n", r.physicalMemoryMB);
  std::fprintf(file, "Desktop Resolution and Color Depth: %ux%ux%u\n", r.screenWidth, r.screenHeight, r.colourDepth);
  std::fprintf(file, "DirectX Version: %u.%u\n", r.directXMajor, r.directXMinor);
  std::fprintf(file, "Video Card Description: %s\n", Narrow(r.videoDescription, 64).c_str());
  std::fprintf(file, "Video Card Vendor Id: %u\n", r.videoVendor);
  std::fprintf(file, "Video Card Device Id: %u\n", r.videoDevice);
  std::fprintf(file, "Video Card Memory: %uMB\n\n", r.videoMemoryMB);
  std::fprintf(file, "Distribution: %d\n", r.distribution);
  std::fprintf(file, "Client Running: %d\n", r.clientRunning);
  std::fprintf(file, "Clients Installed: %u\n", r.clientsInstalled);
  std::fprintf(file, "Partial Install: %s\n\n", (r.flags & kSurveyPartialInstall) ? "yes" : "no");
  std::fprintf(file, "Language Preference: %s\n\n", Narrow(r.language, 4).c_str());
  std::fprintf(file, "DVD-ROM drive: %s\n", (r.flags & kSurveyDvdDrive) ? "yes" : "no");
  FileManager::closeFile(file);
}

void StartHardwareSurvey() {
  // Cleared even when metrics are off, so the flag queries then answer false.
  g_record = HardwareSurveyRecord{};
  if (!g_optCollectMetrics) return;
  RunHardwareSurvey(g_record);
  WriteMetricsFile();
}

// The message must have room for 268 bytes. The writes name no offsets, so their order and widths
// are the layout: moving or resizing one shifts all that follow.
void BuildHardwareInfoPacket(const HardwareSurveyRecord& r, uint8_t* message) {
  std::span<uint8_t> buffer(message, 268);
  // The sender passes an uninitialised array; this clearing is what makes the reserved tail zero.
  std::fill(buffer.begin(), buffer.end(), 0);
  PacketBegin(buffer, 0xD9);
  PacketWriteU8(buffer, 2);
  PacketWriteU32(buffer, r.instanceId);
  PacketWriteU32(buffer, r.osMajor);
  PacketWriteU32(buffer, r.osMinor);
  PacketWriteU32(buffer, r.osBuild);
  PacketWriteU8(buffer, r.cpuManufacturer);
  PacketWriteU32(buffer, r.cpuFamily);
  PacketWriteU32(buffer, r.cpuModel);
  PacketWriteU32(buffer, r.cpuClockMHz);
  PacketWriteU8(buffer, r.cpuQuantity);
  PacketWriteU32(buffer, r.physicalMemoryMB);
  PacketWriteU32(buffer, r.screenWidth);
  PacketWriteU32(buffer, r.screenHeight);
  PacketWriteU32(buffer, r.colourDepth);
  PacketWriteU16(buffer, r.directXMajor);
  PacketWriteU16(buffer, r.directXMinor);
  PacketWriteUnicode(buffer, r.videoDescription, 64);
  PacketWriteU32(buffer, r.videoVendor);
  PacketWriteU32(buffer, r.videoDevice);
  PacketWriteU32(buffer, r.videoMemoryMB);
  PacketWriteU8(buffer, r.distribution);
  PacketWriteU8(buffer, r.clientRunning);
  PacketWriteU8(buffer, r.clientsInstalled);
  PacketWriteU8(buffer, r.flags);
  PacketWriteUnicode(buffer, r.language, 4);
  // 64 reserved bytes stay zero.
}

// True when at least one bit of the argument is set, so a combined mask asks for either flag.
bool HasSurveyFlag(int flag) { return (g_record.flags & flag) != 0; }

const HardwareSurveyRecord& SurveyRecord() { return g_record; }

void SendHardwareInfoIfDue() {
  if (!g_optCollectMetrics) return;
  auto store = OpenSurveyKey();
  if (!store) return;
  const int64_t now = g_hardwareProbes.now();
  std::optional<uint32_t> last = store->getNumber(kSurveyKey, "LastHarvestTime");
  // The stored time is widened before the addition, so the sum cannot wrap at 32 bits. After a
  // report at 1000000, the next is due from 1003600. With no stored time it is due at once.
  if (last && now < static_cast<int64_t>(*last) + kReportInterval) return;
  uint8_t message[268];
  BuildHardwareInfoPacket(g_record, message);
  // The connection being serviced gets the report on its own socket when that is not the game
  // socket; otherwise it takes the normal sending path.
  CGameSock* serviced = g_servicedConnection != nullptr ? g_servicedConnection->socket : nullptr;
  if (serviced != nullptr && serviced != g_gameSocket) serviced->queueMessage(message);
  else SendGameMessage(message);
  store->setNumber(kSurveyKey, "LastHarvestTime", static_cast<uint32_t>(now));
  store->save();
}
