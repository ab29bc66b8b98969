// Leaving the game or the log-in road for a new main menu: the connection closed, every window gone,
// the shard and character forgotten (the account too). Each request is counted.
#pragma once

#include <cstdint>

void LogOutToMainMenu();
extern uint32_t g_logOutToMainMenuCount;
