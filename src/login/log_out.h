// Leaving the game or the log-in road for the main menu. The full sequence comes with the log-in
// screens; until then it closes the windows and counts the requests.
#pragma once

#include <cstdint>

void LogOutToMainMenu();
extern uint32_t g_logOutToMainMenuCount;
