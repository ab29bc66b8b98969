#include "messages/target_request.h"

#include "view/targeting.h"

#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "world/world_objects.h"

TargetRequest g_targetRequest;
LastTargetRecord g_lastTarget;

void SendTargetCancel() {
  uint8_t message[19];
  BuildTargetReply(message, 0, g_targetRequest.cursorId, g_targetRequest.cursorFlags, 0, 0xFFFF, 0xFFFF, 0, 0);
  SendGameMessage(message);
  CancelTargeting();
  g_targetRequest.cursorFlags = 0;
}

void SendTargetResponse(WorldObject* picked) {
  if (picked == nullptr) return;
  const uint16_t x = static_cast<uint16_t>(picked->x), y = static_cast<uint16_t>(picked->y);
  const uint16_t z = static_cast<uint16_t>(picked->z);
  uint8_t message[19];
  if (picked->isLand()) {
    g_lastTarget = {2, 0, picked->x, picked->y, picked->z, 0};
    BuildTargetReply(message, 1, g_targetRequest.cursorId, g_targetRequest.cursorFlags, 0, x, y, z, 0);
  } else {
    const uint16_t graphic = static_cast<StaticItem*>(picked)->graphic;
    if (!picked->isDynamic()) {
      g_lastTarget = {3, 0, picked->x, picked->y, picked->z, graphic};
      BuildTargetReply(message, 1, g_targetRequest.cursorId, g_targetRequest.cursorFlags, 0, x, y, z, graphic);
    } else {
      if (g_player == nullptr || picked->serial != g_player->serial) {
        g_lastTarget = {1, picked->serial, picked->x, picked->y, picked->z, graphic};
      }
      BuildTargetReply(message, 0, g_targetRequest.cursorId, g_targetRequest.cursorFlags, picked->serial, x, y, z,
                       graphic);
    }
  }
  SendGameMessage(message);
  CancelTargeting();
  g_targetRequest.cursorFlags = 0;
}
