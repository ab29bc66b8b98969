/*
 * Decides what a game connection does with each framed message and what follows when it drops. A
 * message is tied to its connection record, filtered, counted, then either consumed as a pause or
 * handed to its handler. A loss removes the record and moves to another connection if one is left;
 * otherwise it is reported.
 */
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_budget.h"
#include "net/net_hooks.h"
#include "platform/clock.h"
#include "settings/client_core.h"

namespace {
constexpr uint32_t kLossReportPauseMs = 76;
constexpr int32_t kReconnectEvery = 13;
}  // namespace

void CGameSock::onConnectionLost(const std::string&) {
  // The lost socket's own record goes, whichever record the poll happens to be servicing.
  if (ConnectionRecord* record = FindRecordBySocket(this)) {
    RemoveConnectionRecord(record);
    // Losing a socket other than the current one ends here, with no switch and no report.
    if (this != g_gameSocket) return;
    if (!g_connections.empty()) {
      if (g_netHooks.switchToConnection) g_netHooks.switchToConnection(g_connections.front().get());
      return;
    }
  }
  if (!g_reportConnectionLoss) return;
  if (g_netHooks.reportConnectionLost) g_netHooks.reportConnectionLost();
  // After a reset to 13, the thirteenth report from then brings the count to 0 and, outside the
  // world, closes the connection.
  if (--g_reconnectCountdown <= 0) {
    g_reconnectCountdown = kReconnectEvery;
    if (!g_inWorld) CloseCurrentConnection();
  }
  if (g_netHooks.renderFrame) g_netHooks.renderFrame();
  platform::SleepMs(kLossReportPauseMs);
}

void CGameSock::handleMessage(uint8_t* message) {
  ConnectionRecord* record = FindRecordBySocket(this);
  if (record == nullptr) return;  // no connection to act on
  g_servicedConnection = record;
  uint8_t id = message[0];
  // In game mode a connection that is not the current one gets through only with permitted ids;
  // the rest are dropped before they are counted.
  if (this != g_gameSocket && gameMode && !IsAllowedFromOtherConnection(id)) return;
  countReceivedMessage(message);
  if (id == kPauseId) {
    // The framing code reads this flag on the next message and holds it back instead of delivering
    // it.
    if (message[1] != 0) paused = 1;
    return;
  }
  MessageHandler handler = FindMessageHandler(id);
  if (handler == nullptr) return;
  // Must come before the handler runs: it reads the id and length out of the message, and its
  // destructor reports the time spent.
  const MessageCostMeter meter(message);
  if (g_netHooks.runHandler) g_netHooks.runHandler(handler, message);
  else handler(message);
}
