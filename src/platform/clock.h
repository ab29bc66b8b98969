// Clocks: a monotonic 32-bit millisecond counter and the UTC wall clock.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32; compare values by unsigned subtraction.
uint32_t MonotonicMs();

// UTC wall clock in milliseconds since 1970-01-01.
uint64_t WallClockMs();

// Processor time the calling thread has used, in microseconds (what a step of work cost it, whatever
// else the machine runs).
uint64_t ThreadCpuMicroseconds();

// Sleep the calling thread (worker threads only; the main loop never sleeps).
void SleepMs(uint32_t ms);

}  // namespace platform
