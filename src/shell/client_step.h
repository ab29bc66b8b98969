// The game step: the client's clocks, the game clock and every subsystem's periodic work, in a
// 33 ms group (mouse and gumps) and a 76 ms group (everything else, including the frame).
#pragma once

#include <cstdint>

#include "settings/client_core.h"

struct GameClock {
  int32_t hour;
  int32_t minute;
  int32_t second;
};

extern GameClock g_gameClock;
extern int32_t g_armDisarmWait;

// One game step; a non-zero skipDraw leaves out the frame drawing and nothing else.
void ClientTick(int skipDraw);


// Advances the game clock by one second (20 seconds to the minute).
void AdvanceGameClock(GameClock& clock);

// Zeroes the group times so the next step runs both groups (start-up and tests).
void ResetClientStep();
