#include "login/log_out.h"

#include "gump/gump_manager.h"

uint32_t g_logOutToMainMenuCount = 0;

void LogOutToMainMenu() {
  ++g_logOutToMainMenuCount;
  CloseAllGumps();
}
