// Clocks: a monotonic 32-bit millisecond counter, the UTC wall clock and the calling thread's CPU time.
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

// The processor time the calling thread has used, in milliseconds: what a piece of work cost it,
// which others' work on the same core does not add to as it adds to the wall clock.
double ThreadCpuMs();

}  // namespace platform
