// The game step: the client's clocks, the game clock and every subsystem's periodic work, in a
// 33 ms group (mouse and gumps) and a 76 ms group (everything else, including the frame).
#pragma once

#include <cstdint>

#include "settings/client_core.h"
#include "world/game_clock.h"

extern int32_t g_armDisarmWait;

// One game step; a non-zero skipDraw leaves out the frame drawing and nothing else.
void ClientTick(int skipDraw);


// Zeroes the group times so the next step runs both groups (start-up and tests).
void ResetClientStep();
