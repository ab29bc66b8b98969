// Addresses of the side servers the settings name: the edit server, whose presence lets server
// messages patch data files, and the user-central server.
#pragma once

#include <cstdint>

extern uint32_t g_editServerAddress;  // a << 24 | b << 16 | c << 8 | d; 0 when none
extern uint16_t g_editServerPort;
extern uint32_t g_userCentralAddress;
extern uint16_t g_userCentralPort;
