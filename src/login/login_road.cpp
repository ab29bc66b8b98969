#include "login/login_road.h"

#include "messages/client_actions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/exit_list.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "login/credits.h"
#include "login/igr_sessions.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/screens.h"
#include "media/movie.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "settings/web_links.h"
#include "windows/desktop.h"

const WebPages kWebPages = {
    "https://accounts.kz.example/",
    "https://accounts.kz.example/register",
    "https://support.kz.example/",
    "https://ratings.kz.example/",
};

namespace {

constexpr char16_t kConnectingText[] = u"Connecting... ";
constexpr char16_t kConnectFailedText[] = u"Couldn't connect to Virelune.  Please try again in a few moments.";

ProcessExit g_processExit = nullptr;

void CopyField(char* out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 16);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Connects to a login server under the "Connecting... " box; false (with the failure box over the
// screen) when none answered.
bool ConnectWithBox(Gump* screen) {
  if (KZ_IS_VALID(screen)) screen->active = false;
  OpenWaitingBox(kConnectingText, g_mainMenuGump, false);
  // The connect blocks: show the box before it starts.
  RedrawGumpLayer(Rect{0, 0, g_gameWindowSize.width, g_gameWindowSize.height}, true);
  const bool connected = ConnectLoginServer() != 0;
  DestroyWaitingBox();
  if (!connected) ShowMessageBox(kConnectFailedText, KZ_IS_VALID(screen) ? screen : nullptr, true, false, true, false);
  return connected;
}

}  // namespace

void SetProcessExitForTests(ProcessExit exitFn) { g_processExit = exitFn; }

void EndClient(int code) {
  if (g_processExit) {
    g_processExit(code);
    return;
  }
  EndProgram(code);
}

void LogInPressed(Gump*) {
  AcctLoginGump* screen = g_acctLoginGump;
  if (!KZ_IS_VALID(screen)) return;
  g_accountLastName[0] = '\0';
  CopyField(g_accountName, screen->accountEntry->text());
  CopyField(g_accountPassword, screen->passwordEntry->text());
  // This screen has no remember switch: the password is always forgotten after a log-in.
  g_optRememberAcctPW = 0;
  g_forgetAcctPassword = true;
  g_optGlobalQueue = 0;
  WriteConfigValue(kCfgGlobalQueue, "off");
  if (!IsConnectionOpen() && !ConnectWithBox(screen)) return;
  BeginAccountLogin(g_accountName, g_accountPassword, g_nextLoginKey);
  if (!IsIgrMode()) WriteConfigValue(kCfgAcctID, g_accountName);
  WriteConfigValue(kCfgRememberAcctPW, "no");
  WriteConfigValue(kCfgAcctPassword, "");
  if (KZ_IS_VALID(g_acctLoginGump)) g_acctLoginGump->active = false;
}

void CancelAcctLogin(Gump*) {
  DestroyGump(g_acctLoginGump);
  g_acctLoginGump = nullptr;
  OpenNewMainMenu();
  g_reportConnectionLoss = false;
  g_onGameServer = false;
  CloseCurrentConnection();
  SetMainWindowTitle(nullptr);
}

void ReturnToServerList(Gump* screen) {
  CloseCurrentConnection();
  if (!ConnectWithBox(screen)) return;
  BeginAccountLogin(g_accountName, g_accountPassword, g_nextLoginKey);
}

void ExitClient(Gump*) {
  StopIgrSessions();
  EndClient(0);
}

void ReplayIntro(Gump*) {
  // The server hears that the client leaves before the connection closes.
  if (IsConnectionOpen()) {
    uint8_t notice[5];
    BuildLogoutNotice(notice);
    SendGameMessage(notice);
    g_gameSocket->flush();
  }
  CloseCurrentConnection();
  g_inWorld = false;
  g_reportConnectionLoss = false;
  g_onGameServer = false;
  OpenIntroMovie(true);
}

void ShowCredits(Gump*) {
  CreditsScreen credits;
  credits.run();
}

// A browser cannot come up over a full-screen game: each web link first leaves full screen.
void OpenAccountSite(Gump*) {
  LeaveFullScreen();
  OpenUrl(kWebPages.account);
}
void OpenRegistrationSite(Gump*) {
  LeaveFullScreen();
  if (!IsIgrMode()) OpenUrl(kWebPages.registration);
}
void OpenSupportSite(Gump*) {
  LeaveFullScreen();
  OpenUrl(kWebPages.support);
}
void OpenRatingsSite(Gump*) {
  LeaveFullScreen();
  OpenUrl(kWebPages.ratings);
}

void LogOutConfirmed() { LogOutToMainMenu(); }

void QuitGame() {
  RequestStopIgrSessions();
  if (ServerConfigFiles::isEnabled()) {
    // Quitting saves the layout before the settings go up to the server (a log-out to the menu
    // does not); the second call, on the server's answer, saves nothing.
    if (g_inWorld && HasOpenConnection() && !ServerConfigFiles::isLogOutPending()) SaveDesktop();
    if (AwaitServerSettingsLogOut(true)) return;
    g_accountName[0] = '\0';
  } else {
    SaveDesktop();
  }
  ResetWorldStateForLogout();
  // The world is left: the window's destruction on the way out must not save the emptied layout
  // over the one just written.
  g_inWorld = false;
  CloseAllGumps();
  StopIgrSessions();
  EndClient(0);
}
