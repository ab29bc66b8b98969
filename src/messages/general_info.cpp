#include "messages/general_info.h"

#include "login/race_change.h"
#include "messages/house_design_messages.h"
#include "net/message_codec.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "world/property_lists.h"

namespace {

void PropertyListOrLabel(const uint8_t* message, int32_t& cursor) {
  uint32_t serial = 0, revision = 0;
  PacketReadU32(message, cursor, serial);
  PacketReadU32(message, cursor, revision);
  if (HasCharacterListFlag(5) || g_editServerAddress != 0) {
    HandlePropertyListRevisionInfo(serial, revision);
    return;
  }
}

void RaceChange(const uint8_t* message, int32_t& cursor) {
  uint8_t sex = 0, race = 0;
  if (!PacketReadU8(message, cursor, sex) || !PacketReadU8(message, cursor, race)) return;
  HandleRaceChangeRequest(sex, race);
}

}  // namespace

void HandleGeneralInfo(const uint8_t* message) {
  int32_t cursor = 0;
  uint16_t subcommand = 0;
  if (!PacketReadU16(message, cursor, subcommand)) return;
  switch (subcommand) {
    case 0x10: PropertyListOrLabel(message, cursor); break;
    case 0x1D: HandleHouseRevisionInfo(message, cursor); break;
    case 0x20: HandleHouseDesignerAction(message, cursor); break;
    case 0x2A: RaceChange(message, cursor); break;
    default: break;
  }
}
