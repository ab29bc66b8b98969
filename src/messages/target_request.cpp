#include "view/targeting.h"
#include "messages/target_request.h"

#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"

TargetRequest g_targetRequest;
LastTargetRecord g_lastTarget;

void SendTargetCancel() {
  uint8_t message[19];
  BuildTargetReply(message, 0, g_targetRequest.cursorId, g_targetRequest.cursorFlags, 0, 0xFFFF, 0xFFFF, 0, 0);
  SendGameMessage(message);
  CancelTargeting();
  g_targetRequest.cursorFlags = 0;
}
