/*
 * Hands a picked id to SelectServer and, when the list closes in server mode, either drops the
 * connection and returns to the main menu or opens the relay waiting box.
 */
#include "login/server_choice_gump.h"

#include "base/validity.h"
#include "graphics/app_window.h"
#include "gump/gump.h"
#include "gump/waiting_gump.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "net/connection.h"

ServerChoiceGump::ServerChoiceGump(Gump* owner, int x, int y, bool serverMode)
    : ScrollChoiceGump(owner, 3500, x, y, 400, 316, nullptr, serverMode, false) {}

bool ServerChoiceGump::chooseId(uint16_t id) { return SelectServer(id); }

void ServerChoiceGump::onListClosed() {
  // Cleared only while it still points here, so a newer list is not forgotten.
  if (g_serverChoiceGump == this) g_serverChoiceGump = nullptr;
  if (!serverMode) return;
  if (cancelled) {
    if (!g_mainMenuGump) {
      auto* menu = new MainMenuGump();
      AddGump(menu, nullptr);
      g_mainMenuGump = menu;
    }
    CloseCurrentConnection();
    g_reportConnectionLoss = false;
    SetMainWindowTitle(nullptr);
  } else {
    OpenRelayWaitingBox();
  }
}
