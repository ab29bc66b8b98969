#include "login/log_out.h"

#include <array>

#include "windows/desktop.h"
#include "gump/gump_manager.h"
#include "login/confirm_boxes.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "net/connection.h"
#include "login/login_relay.h"
#include "settings/login_servers.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "graphics/app_window.h"
#include "settings/server_config_files.h"
#include "l10n/cliloc.h"

uint32_t g_logOutToMainMenuCount = 0;

namespace {
constexpr uint32_t kSavingSettingsText = 1043327;
}

bool AwaitServerSettingsLogOut(bool quitAfter) {
  if (!g_inWorld || !HasOpenConnection()) return false;
  if (ServerConfigFiles::isLogOutPending()) {
    ServerConfigFiles::setLogOutPending(false);
    ServerConfigFiles::setQuitAfterLogOut(false);
    ServerConfigFiles::setEnabled(false);
    g_inWorld = false;
    return false;
  }
  ServerConfigFiles::checkForUpload(1);
  ServerConfigFiles::setLogOutPending(true);
  ServerConfigFiles::setQuitAfterLogOut(quitAfter);
  std::array<uint8_t, 8> request{};
  BuildLogoutRequest(request);
  SendGameMessage(request.data());
  CloseAllGumps();
  AddGump(new IGRSaveGump(GetCliloc(kSavingSettingsText), nullptr), nullptr);
  return true;
}

void LogOutToMainMenu() {
  ++g_logOutToMainMenuCount;
  if (ServerConfigFiles::isEnabled()) {
    if (AwaitServerSettingsLogOut(false)) return;
  } else {
    // Leaving the world keeps the character's window layout for the next log-in.
    SaveDesktop();
  }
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
