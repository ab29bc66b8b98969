#include "shell/engine_hooks.h"

#include "gump/gump.h"
#include "login/login_relay.h"
#include "messages/message_handlers.h"
#include "net/net_hooks.h"
#include "shell/frame.h"

namespace {

void SwitchToConnection(ConnectionRecord* record) {
  ResetWorldForSwitch();
  SwitchServer(record);
}

void ReportConnectionLost() {
  if (!WaitingBoxOpen()) ShowConnectionLostBox();
}

void RunHandler(MessageHandler handler, const uint8_t* message) {
  // Gumps the handler destroyed are freed once it has returned.
  DeadGumpScope freeAfterMessage;
  handler(message);
}

void InstallNetHooks() {
  g_netHooks.relayToGameServer = RelayToGameServer;
  g_netHooks.switchToConnection = SwitchToConnection;
  g_netHooks.reportConnectionLost = ReportConnectionLost;
  g_netHooks.renderFrame = RenderFrame;
  g_netHooks.runHandler = RunHandler;
}

}  // namespace

void InstallEngineHooks() {
  InstallNetHooks();
  RegisterMessageHandlers();
}
