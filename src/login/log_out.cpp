#include "login/log_out.h"

#include "gump/gump_manager.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "net/connection.h"
#include "net/login_relay.h"
#include "net/login_servers.h"
#include "shell/client_core.h"
#include "shell/main_window.h"

uint32_t g_logOutToMainMenuCount = 0;

void LogOutToMainMenu() {
  ++g_logOutToMainMenuCount;
  g_accountName[0] = '\0';
  CloseCurrentConnection();
  g_inWorld = false;
  g_reportConnectionLoss = false;
  g_onGameServer = false;
  CloseAllGumps();
  CloseLoginScreens();
  SetMainWindowTitle(nullptr);
  g_chosenShardName.clear();
  g_characterName[0] = '\0';
  OpenNewMainMenu();
}

