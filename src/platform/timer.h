// Periodic timers on their own threads. A callback must never call SDL video or rendering; what it
// needs shown is flagged for the main thread.
#pragma once

#include <cstdint>

namespace platform {

using TimerCallback = void (*)(uint32_t timerId, uintptr_t userData);

// Calls the callback every periodMs until stopped; answers the timer id, 0 when no thread starts.
uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userData);
// Stops the timer and waits for a running callback to return; unknown ids are ignored.
void StopPeriodicTimer(uint32_t timerId);

}  // namespace platform
