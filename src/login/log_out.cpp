#include "login/log_out.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "messages/client_actions.h"
#include "platform/clock.h"
#include "settings/display_settings.h"
#include "text/messenger.h"
#include "text/speech_line.h"
#include "windows/pointer_gump.h"
#include "windows/world_view_gump.h"

#include "graphics/app_window.h"
#include "gump/generic_gump_positions.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "l10n/cliloc.h"
#include "login/confirm_boxes.h"
#include "login/igr_sessions.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "messages/stored_settings.h"
#include "settings/server_config_files.h"
#include "windows/asked_windows.h"
#include "windows/bulletin_board.h"
#include "windows/desktop.h"
#include "windows/party.h"
#include "world/world_objects.h"

uint32_t g_logOutToMainMenuCount = 0;

namespace {
constexpr uint32_t kSavingSettingsText = 1043327;
// How long the log-out notice may take to leave on each connection.
constexpr uint32_t kLogOutFlushMs = 1000;
// When the quit waiting for the server's answer asked for it.
uint32_t g_quitAskedAt = 0;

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
  g_quitAskedAt = g_getTickCount();
  std::array<uint8_t, 8> request{};
  BuildLogoutRequest(request);
  SendGameMessage(request.data());
  CloseAllGumps();
  AddGump(new IGRSaveGump(GetCliloc(kSavingSettingsText), nullptr), nullptr);
  return true;
}

void EndQuitLeftUnanswered() {
  if (!ServerConfigFiles::isLogOutPending() || !ServerConfigFiles::quitsAfterLogOut()) return;
  if (GetElapsedTicks(g_getTickCount(), g_quitAskedAt) < kQuitAnswerWaitMs) return;
  // As the answer would: the quit's second call ends the program.
  QuitGame();
}

namespace {

// Pushes out what is queued on a socket for at most limitMs: a peer that takes nothing cannot hold
// the log-out longer.
void FlushFor(CGameSock* socket, uint32_t limitMs) {
  const uint32_t start = g_getTickCount();
  while (socket->flush()) {
    if (GetElapsedTicks(g_getTickCount(), start) >= limitMs) return;
    platform::SleepMs(1);
  }
}

// Every open connection is told the client leaves (0x01), then closed and forgotten.
void CloseEveryConnection() {
  std::array<uint8_t, 5> notice{};
  BuildLogoutNotice(notice);
  std::vector<CGameSock*> sockets;
  for (const auto& record : g_connections) {
    if (record->socket != nullptr) sockets.push_back(record->socket);
  }
  if (g_gameSocket != nullptr && std::find(sockets.begin(), sockets.end(), g_gameSocket) == sockets.end()) {
    sockets.push_back(g_gameSocket);
  }
  for (CGameSock* socket : sockets) {
    if (!socket->isOpen()) continue;
    std::array<uint8_t, 5> copy = notice;
    socket->queueMessage(copy.data());
    FlushFor(socket, kLogOutFlushMs);
  }
  while (!g_connections.empty()) RemoveConnectionRecord(g_connections.back().get());
  if (g_gameSocket != nullptr) {
    if (g_gameSocket->isOpen()) g_gameSocket->close();
    ScheduleSocketDelete(g_gameSocket);
    g_gameSocket = nullptr;
  }
  g_servicedConnection = nullptr;
}

}  // namespace

void LogOutToMainMenu() {
  ++g_logOutToMainMenuCount;
  EnableSpeechLine(false);
  if (ServerConfigFiles::isEnabled()) {
    if (AwaitServerSettingsLogOut(false)) return;
    // The server holds this account's settings: the next log-in names its account afresh.
    g_accountName[0] = '\0';
  } else if (g_inWorld) {
    // Leaving the world keeps the character's window layout for the next log-in.
    SaveDesktop();
  }
  RequestStopIgrSessions();
  CloseEveryConnection();
  EnsureGameConnection();
  g_inWorld = false;
  g_reportConnectionLoss = false;
  // The next character's first statistics are no change to report.
  if (g_player != nullptr) g_player->lastStrength = g_player->lastDexterity = g_player->lastIntelligence = -1;
  if (KZ_IS_VALID(g_questPointerGump)) {
    g_questPointerGump->active = false;
    LetGoOfHiddenPartsOf(g_questPointerGump);
  }
  g_onGameServer = false;
  EnsureGameConnection();
  ResetWorldStateForLogout();
  CloseAllGumps();
  ClearGenericGumpPositions();
  ForgetAskedWindows();
  CloseLoginScreens();
  if (KZ_IS_VALID(g_worldViewGump)) {
    // A press held on the world ends with it: the world lets go of the mouse as it is hidden.
    g_worldViewGump->active = false;
    LetGoOfHiddenPartsOf(g_worldViewGump);
  }
  SetMainWindowTitle(nullptr);
  g_chosenShardName.clear();
  g_characterName[0] = '\0';
  DestroyMessengerSocket();
  FreeMailbox();
  FreeAddressBook();
  CreateMessengerSocket();
  g_messengerUserId = -1;
  if (!g_fullScreenActive) PlaceMainWindow(0, 0, 640, 480);
  ClearFrameBuffer();
  OpenNewMainMenu();
  ClearPartyMembers();
  // A body asked for and never answered would hold back every board's requests in the next session.
  g_boardMessageRequest = {};
}
