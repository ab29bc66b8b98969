// The game's clock of hours, minutes and 20 seconds to the minute: the server sets it and the
// client step advances it once a real second.
#pragma once

#include <cstdint>

struct GameClock {
  int32_t hour;
  int32_t minute;
  int32_t second;
};

extern GameClock g_gameClock;

// Advances the game clock by one second (20 seconds to the minute).
void AdvanceGameClock(GameClock& clock);
