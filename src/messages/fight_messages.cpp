#include "messages/client_actions.h"
#include "messages/fight_messages.h"

#include "net/message_codec.h"
#include "settings/client_core.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

void HandleWarMode(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t war = 0, style[3] = {0, 0, 0};
  // A message cut short changes nothing: its fighting style would be half old, half zero.
  if (!PacketReadU8(message, cursor, war)) return;
  for (uint8_t& value : style) {
    if (!PacketReadU8(message, cursor, value)) return;
  }
  for (int i = 0; i < 3; ++i) g_warModeBytes[i] = style[i];
  ApplyWarMode(war);
}

void HandleMobileDeath(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0, corpse = 0, flag = 0;
  if (!PacketReadU32(message, cursor, serial)) return;
  PacketReadU32(message, cursor, corpse);
  PacketReadU32(message, cursor, flag);
  Item* object = FindItemBySerial(serial);
  if (object == nullptr || !object->isMobile()) return;
  static_cast<Mobile*>(object)->startDeath(corpse, flag == 0 ? 1 : 0);
}
