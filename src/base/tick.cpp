/*
 * Reads both clocks through replaceable function pointers and measures spans across a counter
 * wrap.
 */
#include "base/tick.h"

#include "platform/clock.h"

TickSource g_getTickCount = platform::MonotonicMs;
WallClockSource g_getWallClockMs = platform::WallClockMs;

void InitTickSource() {
  g_getTickCount = platform::MonotonicMs;
  g_getWallClockMs = platform::WallClockMs;
}

uint32_t CurrentTick() { return g_getTickCount ? g_getTickCount() : 0; }

uint32_t GetElapsedTicks(uint32_t now, uint32_t then) {
  // From 0xFFFFFFF0 to 0x10 gives 31; a then merely 1 ahead gives 0xFFFFFFFE.
  if (then > now) return now - then - 1;  // wrapped: (2^32 - then) + now - 1
  return now - then;
}
