// Periodic timers on their own threads. A callback must never call SDL video or rendering; what it
// needs shown is flagged for the main thread.
#pragma once

#include <cstdint>

namespace platform {

using TimerCallback = void (*)(uint32_t timerId, uintptr_t userData);

// Calls the callback every periodMs until stopped; answers the timer id, 0 when no thread starts.
uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, uintptr_t userData);
// Stops the timer and waits for a running callback to return; unknown ids are ignored. While the
// process ends (MarkProcessEnding) the wait is bounded: a callback held that long (by a lock that
// the ending code holds) is left to the process's end, with what it uses.
void StopPeriodicTimer(uint32_t timerId);
// Stops every timer still running, as StopPeriodicTimer does. The timers' own table does the same
// when it is destroyed, so that no running timer outlives it.
void StopAllPeriodicTimers();
// Called from the timer's own callback: after this call the timer waits without ticking until
// WakePeriodicTimer (a callback that found nothing to do need not be called again meanwhile).
void RestPeriodicTimer(uint32_t timerId);
// Ends a rest (any thread): the callback runs at once, then every periodMs again. A wake that comes
// while the callback is still running cancels the rest it asks for.
void WakePeriodicTimer(uint32_t timerId);

}  // namespace platform
