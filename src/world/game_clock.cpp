/*
 * Carries seconds into minutes at 20: 23:59:19 steps to 0:00:00.
 */
#include "world/game_clock.h"

GameClock g_gameClock = {0, 0, 0};

void AdvanceGameClock(GameClock& clock) {
  if (++clock.second >= 20) {
    clock.second = 0;
    if (++clock.minute >= 60) {
      clock.minute = 0;
      if (++clock.hour >= 24) clock.hour = 0;
    }
  }
}
