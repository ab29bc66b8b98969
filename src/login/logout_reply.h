// The server's answer to the log-out request: it has stored the player's settings.
#pragma once

#include <cstdint>

void HandleLogoutOk(const uint8_t* message);  // 0xD1
