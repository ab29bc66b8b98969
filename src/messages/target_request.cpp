/*
 * Raises the target cursor when the server asks for one and answers with what was picked.
 * HandleTargetCursor records the request's id and flags, and BeginServerTarget installs
 * SendTargetResponse as the callback. Each answer is built from the shared g_targetRequest and
 * then ends targeting, in that order. A picked object, land or static is also kept in
 * g_lastTarget, so that SendLastTargetResponse can repeat it.
 */
#include "messages/target_request.h"

#include "gump/input_control.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "view/targeting.h"
#include "windows/target_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

TargetRequest g_targetRequest;
LastTargetRecord g_lastTarget;

namespace {

constexpr uint8_t kServerCancels = 3;

// Must run before EndRequest, which zeroes the cursor flags this reply echoes.
void SendReply(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic) {
  uint8_t message[19];
  BuildTargetReply(message, type, g_targetRequest.cursorId, g_targetRequest.cursorFlags, serial, x, y, z, graphic);
  SendGameMessage(message);
}

void EndRequest() {
  CancelTargeting();
  g_targetRequest.cursorFlags = 0;
}

}  // namespace

void BeginServerTarget(uint8_t targetType, uint32_t cursorId) {
  BeginTargeting();
  g_targetRequest.cursorId = cursorId;
  g_targetType = targetType;
  g_targetCallback = SendTargetResponse;
}

void HandleTargetCursor(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t type = r.u8();
  const uint32_t cursorId = r.u32();
  const uint8_t flags = r.u8();
  if (flags == kServerCancels) {
    // The reply names the request the client holds, not the cancelling message.
    SendTargetCancel();
    return;
  }
  BeginServerTarget(type, cursorId);
  g_targetRequest.cursorFlags = flags;
}

void SendTargetResponse(WorldObject* target) {
  // The request stays pending, since neither a reply nor EndRequest follows.
  if (target == nullptr) return;
  const uint16_t x = static_cast<uint16_t>(target->x), y = static_cast<uint16_t>(target->y);
  // The cast keeps the bits of a negative height: -5 goes out as 0xFFFB.
  const uint16_t z = static_cast<uint16_t>(target->z);
  if (target->isLand()) {
    g_lastTarget = {2, 0, target->x, target->y, target->z, 0};
    SendReply(1, 0, x, y, z, 0);
  } else if (!target->isDynamic()) {
    const uint16_t graphic = static_cast<StaticItem*>(target)->graphic;
    g_lastTarget = {3, 0, target->x, target->y, target->z, graphic};
    SendReply(1, 0, x, y, z, graphic);
  } else {
    const uint16_t graphic = target->isObject() ? static_cast<StaticItem*>(target)->graphic : 0;
    // Targeting oneself is answered like any object but leaves the last target alone.
    if (!target->isPlayer()) {
      // Compared before the record is overwritten below, so picking the same mobile again does not
      // open its gump a second time.
      if (target->isMobile() && !(g_lastTarget.kind == 1 && g_lastTarget.serial == target->serial)) {
        OpenLastTargetGump(target->serial);
      }
      g_lastTarget = {1, target->serial, target->x, target->y, target->z, graphic};
    }
    SendReply(0, target->serial, x, y, z, graphic);
  }
  EndRequest();
}

void SendTargetSerial(uint32_t serial) {
  SendReply(0, serial, 0, 0, 0, 0);
  EndRequest();
}

bool SendLastTargetResponse() {
  const LastTargetRecord last = g_lastTarget;
  const auto x = static_cast<uint16_t>(last.x), y = static_cast<uint16_t>(last.y), z = static_cast<uint16_t>(last.z);
  switch (last.kind) {
    case 1: {
      WorldObject* object = FindObjectBySerial(last.serial);
      // The object is gone: the request stays pending and the caller learns that nothing was sent.
      if (object == nullptr) return false;
      SendTargetResponse(object);
      // Returns directly because SendTargetResponse has already ended the request; the land and
      // static cases end it below.
      return true;
    }
    case 2: SendReply(1, 0, x, y, z, 0); break;
    case 3: SendReply(1, 0, x, y, z, last.graphic); break;
    default: return false;
  }
  EndRequest();
  return true;
}

void SendTargetCancel() {
  SendReply(0, 0, 0xFFFF, 0xFFFF, 0, 0);
  EndRequest();
  g_pickPlayerControl = nullptr;
}
