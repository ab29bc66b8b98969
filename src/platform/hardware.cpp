/*
 * Answers questions about the machine by asking the kernel and the processor: system calls, the
 * text files under /proc and /sys, and on x86 the CPUID and time-stamp instructions. The functions
 * share no state and need no order of calls; a query reads its source anew. One that finds no
 * answer says so by false or 0, except the processor count, which falls back to 1. FirstLine and
 * ParseHex serve the PCI scan in DisplayDevice.
 */
#include "platform/hardware.h"

#include <sched.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace platform {

namespace {

std::string FirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Base 16 takes the text with or without its 0x. Without a single digit, as with the empty line of
// an unreadable file, value keeps what the caller put there.
bool ParseHex(const std::string& text, uint32_t& value) {
  char* end = nullptr;
  unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str()) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

bool OsVersion(uint32_t& major, uint32_t& minor, uint32_t& build) {
  utsname name{};
  if (::uname(&name) != 0) return false;
  unsigned a = 0, b = 0, c = 0;
  int read = std::sscanf(name.release, "%u.%u.%u", &a, &b, &c);
  // Parsing stops at the first character that does not fit: "6.8.0-45-generic" gives 6, 8, 0, and
  // "6.8-rc1" reads two numbers, so build becomes 0.
  if (read < 1) return false;
  major = a;
  minor = read >= 2 ? b : 0;
  build = read >= 3 ? c : 0;
  return true;
}

uint64_t PhysicalMemoryBytes() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes; widening it first keeps the product from overflowing
  // where long has 32 bits.
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

bool ProcessorIdentity(std::string& vendor, uint32_t& leaf1Eax, bool& hasLeaf1) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
  // CPUID leaf 0 spells the vendor in EBX, EDX, ECX order, lowest byte first. There is no
  // terminator, hence the explicit length of 12 below.
  char text[12];
  for (int i = 0; i < 4; ++i) {
    text[i] = static_cast<char>(ebx >> (8 * i));
    text[4 + i] = static_cast<char>(edx >> (8 * i));
    text[8 + i] = static_cast<char>(ecx >> (8 * i));
  }
  vendor.assign(text, 12);
  hasLeaf1 = eax >= 1;
  if (hasLeaf1) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __get_cpuid(1, &a, &b, &c, &d);
    leaf1Eax = a;
  }
  return true;
#else
  (void)vendor;
  (void)leaf1Eax;
  (void)hasLeaf1;
  return false;
#endif
}

uint32_t ProcessorClockMHz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return 0;
    return static_cast<uint32_t>(std::strtod(line.c_str() + colon + 1, nullptr));
  }
  return 0;
}

uint32_t TimedProcessorClockMHz() {
#if defined(__x86_64__) || defined(__i386__)
  using Clock = std::chrono::steady_clock;
  sched_yield();
  const Clock::time_point startTime = Clock::now();
  const uint64_t startTicks = __rdtsc();
  const timespec pause{0, 100'000'000};
  nanosleep(&pause, nullptr);
  const uint64_t endTicks = __rdtsc();
  const Clock::time_point endTime = Clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(endTime - startTime).count();
  if (micros <= 0 || endTicks < startTicks) return 0;
  // Ticks per microsecond are MHz: 300,000,000 ticks over 100,000 µs give 3000. The elapsed time
  // is measured, so a pause cut short or overrun still divides correctly.
  return static_cast<uint32_t>((endTicks - startTicks) / static_cast<uint64_t>(micros));
#else
  return 0;
#endif
}

int ProcessorCount() {
  long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

bool DisplayDevice(std::string& driver, uint32_t& vendor, uint32_t& device) {
  std::error_code error;
  std::filesystem::directory_iterator it("/sys/bus/pci/devices", error);
  if (error) return false;
  for (const auto& entry : it) {
    uint32_t pciClass = 0;
    // The top byte of the 24-bit class is the base class, 0x03 for display controllers: 0x030000
    // >> 16 is 0x03. The first match ends the scan.
    if (!ParseHex(FirstLine(entry.path() / "class"), pciClass) || (pciClass >> 16) != 0x03) continue;
    uint32_t v = 0, d = 0;
    ParseHex(FirstLine(entry.path() / "vendor"), v);
    ParseHex(FirstLine(entry.path() / "device"), d);
    std::filesystem::path link = std::filesystem::read_symlink(entry.path() / "driver", error);
    driver = error ? std::string("Unknown") : link.filename().string();
    vendor = v;
    device = d;
    return true;
  }
  return false;
}

bool HasDvdDrive() {
  std::ifstream in("/proc/sys/dev/cdrom/info");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Can read DVD:", 0) != 0) continue;
    // The label is 13 characters long; after it comes one flag per drive, and a single nonzero one
    // suffices.
    std::istringstream values(line.substr(13));
    int flag = 0;
    while (values >> flag)
      if (flag) return true;
  }
  return false;
}

int64_t WallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace platform
