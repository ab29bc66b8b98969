// What the computer running the client is: operating system, processor, memory, display device and
// drives, read from the kernel (uname, sysinfo, /proc, sysfs) and the processor itself (CPUID). A
// probe that cannot tell returns false or zero and leaves its outputs as they were.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The kernel's release numbers ("6.8.12-..." gives 6, 8, 12).
bool OsVersion(uint32_t& major, uint32_t& minor, uint32_t& build);
// Installed physical memory in bytes; 0 when unknown.
uint64_t PhysicalMemoryBytes();
// CPUID: the 12-character vendor text of leaf 0 and leaf 1's EAX (when leaf 1 exists). False when the
// processor has no CPUID.
bool ProcessorIdentity(std::string& vendor, uint32_t& leaf1Eax, bool& hasLeaf1);
// The first processor's clock in MHz from /proc/cpuinfo; 0 when not given.
uint32_t ProcessorClockMHz();
// The processor's clock timed: time-stamp counter ticks over about 100 ms of the steady clock; 0
// without a time-stamp counter.
uint32_t TimedProcessorClockMHz();
// Processors online.
int ProcessorCount();
// The first PCI display controller (class 0x03): its driver's name, vendor and device ids. False
// when none is visible (a virtual frame buffer such as Xvfb has none).
bool DisplayDevice(std::string& driver, uint32_t& vendor, uint32_t& device);
// Whether any optical drive reports that it reads DVDs (/proc/sys/dev/cdrom/info).
bool HasDvdDrive();
// Seconds since 1970 now.
int64_t WallClockSeconds();

}  // namespace platform
