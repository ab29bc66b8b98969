// The game step: the client's clocks, the game clock and every subsystem's periodic work, in a
// 33 ms group (mouse and gumps) and a 76 ms group (everything else, including the frame).
#pragma once

#include <cstdint>

#include "settings/client_core.h"
#include "world/game_clock.h"

extern int32_t g_armDisarmWait;

// One game step; a non-zero skipDraw leaves out the frame drawing and nothing else.
void ClientTick(int skipDraw);
// Milliseconds from now until a step has work (0: the next one has). Every step runs while the
// player is in the world, the pointer is over the window or anything moves on its own; otherwise the
// next is due when the game clock's second turns, a gump's timer or blink comes, the music's stack
// check may change what plays, or the frame must show what the last step changed. The loop sleeps
// through the steps before.
uint32_t MsUntilStepDue();


// Zeroes the group times so the next step runs both groups (start-up and tests).
void ResetClientStep();
