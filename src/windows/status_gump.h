// The status gumps: the player's status-bar highlight that the hover code clears.
#pragma once

#include <cstdint>

class Gump;

// The status gump that highlights an object for the player, and that object's serial.
extern Gump* g_playerStatusHighlightGump;
extern uint32_t g_playerStatusHighlightSerial;
