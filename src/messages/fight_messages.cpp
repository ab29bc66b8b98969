#include "messages/fight_messages.h"

#include "messages/client_actions.h"

#include "net/message_codec.h"
#include "settings/client_core.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

uint32_t g_combatant = 0;
uint32_t g_attackTargetSerial = 0;

namespace {

constexpr uint16_t kFollowFont = 3;

void RedrawObject(uint32_t serial) {
  if (serial == 0) return;
  if (Item* object = FindItemBySerial(serial)) InvalidateObjectRect(object);
}

}  // namespace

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

void HandleCombatant(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  if (!PacketReadU32(message, cursor, serial)) return;
  const uint32_t previous = g_combatant;
  g_combatant = serial;
  RedrawObject(previous);
  // The attack target bar comes with the target bar windows.
  RedrawObject(serial);
}

void HandleAttackTarget(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  if (!PacketReadU32(message, cursor, serial)) return;
  g_attackTargetSerial = FindItemBySerial(serial) != nullptr ? serial : 0;
}

void HandleFollow(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t follower = 0, followed = 0;
  if (!PacketReadU32(message, cursor, follower) || !PacketReadU32(message, cursor, followed)) return;
  if (follower == 0 || followed == 0) {
    if (g_player != nullptr) g_player->addOverheadText("No longer following.", 0, kFollowFont);
    g_following = false;
  }
  if (Item* target = followed != 0 ? FindItemBySerial(followed) : nullptr) {
    target->addOverheadText("Now following.", 0, kFollowFont);
    g_following = true;
  }
}
