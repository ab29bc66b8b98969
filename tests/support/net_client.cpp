/*
 * Drives the client's real connection code from a test and can swap message handlers for one that
 * copies what arrives into g_handled. All of it works on process-wide globals, so state outlives a
 * test unless it is put back: ResetNetwork clears the connections and the recorded messages, while
 * RestoreHandlers alone brings the replaced handlers back.
 */
#include "support/net_client.h"

#include <map>

#include "net/dispatch.h"
#include "login/login_relay.h"
#include "net/message_codec.h"

namespace testsupport {

std::vector<HandledMessage> g_handled;

namespace {
std::map<uint8_t, MessageHandler> g_savedHandlers;

void Record(const uint8_t* message) {
  CPacketSock* socket = g_servicedConnection != nullptr ? g_servicedConnection->socket : nullptr;
  g_handled.push_back({socket, std::vector<uint8_t>(message, message + PacketLength(message))});
}
}  // namespace

CGameSock* ConnectClient(LoopbackServer& server, bool gameMode, bool relayed) {
  auto* socket = new CGameSock;
  socket->relayed = gameMode && relayed ? 1 : 0;
  if (!socket->connect(server.address(), server.port())) {
    delete socket;
    return nullptr;
  }
  if (gameMode) socket->gameMode = 1;
  // A current socket without a connection record would be lost once the pointer moves on, so it is
  // scheduled for deletion first; one with a record can still be found through that.
  if (g_gameSocket != nullptr && FindRecordBySocket(g_gameSocket) == nullptr) ScheduleSocketDelete(g_gameSocket);
  g_gameSocket = socket;
  AddConnectionRecord(socket);
  LoopbackServer::Mode mode = g_editServerAddress != 0 ? LoopbackServer::Mode::Plain
                             : gameMode                 ? LoopbackServer::Mode::Game
                                                        : LoopbackServer::Mode::Login;
  bool ok = server.accept(mode, gameMode && relayed);
  return ok ? socket : nullptr;
}

void ResetNetwork() {
  ShutdownConnections();
  g_connectionSeed = 0;
  g_editServerAddress = 0;
  g_editServerPort = 0;
  g_suppressConnectionLost = false;
  g_reportConnectionLoss = false;
  g_reconnectCountdown = 0;
  g_loginConfirmed = false;
  g_lastPingSecond = 0;
  DestroyWaitingBox();
  g_connectionLostBoxCount = 0;
  g_onGameServer = false;
  g_handled.clear();
}

void RecordMessages(std::initializer_list<uint8_t> ids) {
  for (uint8_t id : ids) {
    MessageHandler old = SetMessageHandler(id, Record);
    // emplace keeps the first handler saved for an id, so recording an id twice still restores the
    // handler from before and not Record itself.
    g_savedHandlers.emplace(id, old);
  }
}

void RestoreHandlers() {
  for (auto& [id, handler] : g_savedHandlers) SetMessageHandler(id, handler);
  g_savedHandlers.clear();
  g_handled.clear();
}

}  // namespace testsupport
