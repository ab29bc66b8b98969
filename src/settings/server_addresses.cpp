/*
 * Defines the side servers' addresses and ports, all zero at start.
 */
#include "settings/server_addresses.h"

uint32_t g_editServerAddress = 0;
uint16_t g_editServerPort = 0;
uint32_t g_userCentralAddress = 0;
uint16_t g_userCentralPort = 0;
