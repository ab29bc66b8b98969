// The program-wide clocks. Every timing reads the millisecond tick through g_getTickCount and the
// wall clock through g_getWallClockMs, so tests can drive both.
#pragma once

#include <cstdint>

using TickSource = uint32_t (*)();
using WallClockSource = uint64_t (*)();  // UTC milliseconds since 1970-01-01

extern TickSource g_getTickCount;
extern WallClockSource g_getWallClockMs;

// Points both clocks at the platform's clocks (done before the program starts).
void InitTickSource();

// The tick clock's reading; 0 while no clock is set.
uint32_t CurrentTick();

// now - then on the 32-bit tick clock; one less than the plain difference when the clock wrapped.
uint32_t GetElapsedTicks(uint32_t now, uint32_t then);
