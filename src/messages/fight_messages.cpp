/*
 * Applies the server's fighting, death, following and naming messages to mobiles and windows. Each
 * handler decodes its fields before it changes anything, and copes with a serial that has no
 * object here. What outlasts a message is kept in globals, such as the current combatant, the
 * attack target and the fighting-style bytes.
 */
#include "messages/fight_messages.h"

#include "messages/client_actions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/validity.h"
#include "gump/input_control.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "windows/name_plate_gump.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "windows/target_gump.h"

// 0 when there is no target or its object was unknown as the message arrived.
uint32_t g_attackTargetSerial = 0;

namespace {

constexpr uint16_t kFollowFont = 3;
constexpr uint32_t kMobileNameField = 30;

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
  // RequestWarMode sends these three bytes back with its next request.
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
  // The flag is passed on inverted: 0 becomes 1, anything else becomes 0.
  static_cast<Mobile*>(object)->startDeath(corpse, flag == 0 ? 1 : 0);
}

void HandleCombatant(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  if (!PacketReadU32(message, cursor, serial)) return;
  // The old serial is kept because both the former and the new combatant must be redrawn.
  const uint32_t previous = g_combatant;
  g_combatant = serial;
  RedrawObject(previous);
  RedrawObject(serial);
  OpenAttackTargetGump(serial);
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
  // A followed serial without an object here leaves g_following as it was and shows no text.
  if (Item* target = followed != 0 ? FindItemBySerial(followed) : nullptr) {
    target->addOverheadText("Now following.", 0, kFollowFont);
    g_following = true;
  }
}

void HandleMobileName(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  if (!r.complete) return;
  // The name field may be cut by the message's end or fill its 30 bytes: at most 29 characters.
  const int64_t left = int64_t{PacketLength(message)} - PacketHeaderSize(message[0]) - r.cursor;
  // With 12 bytes left the field is 12 long, with 40 it is 29; a negative remainder becomes 0.
  const auto field = static_cast<uint32_t>(std::clamp<int64_t>(left, 0, kMobileNameField - 1));
  const char* text = reinterpret_cast<const char*>(PacketReadSpan(message, r.cursor, field));
  // The name ends at its first zero byte or at the field's end, so it needs no terminator.
  const std::string name = text != nullptr ? std::string(text, strnlen(text, field)) : std::string();
  // The control waiting for a name may have gone since it was set, hence the validity check. It is
  // filled once and then forgotten, so that later names don't overwrite its text.
  if (InputControl* control = g_pickPlayerControl; control != nullptr && IsValidObject(control, __FILE__, __LINE__)) {
    control->setText(name);
    control->redraw();
    g_pickPlayerControl = nullptr;
  }
  if (NamePlateGump* plate = FindNamePlate(serial)) plate->setName(name);
}
