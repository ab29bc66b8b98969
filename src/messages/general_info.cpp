/*
 * Unpacks the general-information message: a 16-bit subcommand picks one case, and the message
 * goes on with the read cursor already past that subcommand. Small orders are carried out here on
 * the player, the map facet, the diff lists or the open windows; the others are handed to the
 * modules they concern. Walk keys and the facet depend on which connection is being serviced:
 * values from the game connection go to the live game state, while those from another connection
 * are kept on that connection or, for a single walk key, ignored.
 */
#include "messages/general_info.h"
#include "text/messenger.h"

#include <cstring>

#include "base/data_files.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "login/race_change.h"
#include "messages/house_design_messages.h"
#include "windows/item_label_gump.h"
#include "net/message_codec.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "net/connection.h"
#include "world/object_manager.h"
#include "world/player_state.h"
#include "world/property_lists.h"
#include "world/terrain.h"
#include "text/damage_numbers.h"
#include "text/help.h"
#include "windows/context_menu.h"
#include "windows/spell_messages.h"
#include "world/world_objects.h"
#include "windows/party.h"
#include "windows/status_gump.h"

namespace {

// With no connection being serviced this is false as well, so a caller's other branch must still
// test g_servicedConnection before using it.
bool ServicingGameConnection() {
  return g_servicedConnection != nullptr && g_servicedConnection->socket == g_gameSocket;
}

// Replaces the keys by position. Each key is read before its destination is chosen, so the loop
// asks for all five even when there is nowhere to store them.
void AllWalkKeys(const uint8_t* message, int32_t& cursor) {
  for (int i = 0; i < 5; ++i) {
    uint32_t key = 0;
    PacketReadU32(message, cursor, key);
    if (!ServicingGameConnection()) {
      if (g_servicedConnection != nullptr) g_servicedConnection->walkKeys[i] = key;
    } else if (g_player != nullptr) {
      g_player->setWalkKey(key, i);
    }
  }
}

void OneWalkKey(const uint8_t* message, int32_t& cursor) {
  uint32_t key = 0;
  PacketReadU32(message, cursor, key);
  if (!ServicingGameConnection()) return;
  if (g_player != nullptr) {
    g_player->addWalkKey(key);
    return;
  }
  // Without a player the key is kept on the connection. A slot of 0 counts as free: with 7, 9, 0,
  // 0, 0 the key takes the third slot, and with no free slot it is dropped.
  if (g_servicedConnection == nullptr) return;
  for (uint32_t& slot : g_servicedConnection->walkKeys) {
    if (slot == 0) {
      slot = key;
      return;
    }
  }
}

void Facet(const uint8_t* message, int32_t& cursor) {
  uint8_t facet = 0;
  PacketReadU8(message, cursor, facet);
  if (!ServicingGameConnection()) {
    if (g_servicedConnection != nullptr) g_servicedConnection->currentFacet = facet;
  } else {
    g_currentFacet = facet;
  }
  // Runs in both cases. For another connection g_currentFacet was not changed above, so the map is
  // set to the facet it already names.
  SetMapFacet(g_currentFacet);
}

void TwoFacetDiffCounts(const uint8_t* message, int32_t& cursor) {
  uint32_t v[4] = {};
  for (uint32_t& value : v) PacketReadU32(message, cursor, value);
  // The values are grouped by kind, not by facet: 10, 20, 30, 40 gives facet 0 the pair 10 and 30,
  // and facet 1 the pair 20 and 40.
  SetDiffCounts(0, static_cast<int>(v[0]), static_cast<int>(v[2]));
  SetDiffCounts(1, static_cast<int>(v[1]), static_cast<int>(v[3]));
  LoadDiffLists();
}

void EveryFacetDiffCounts(const uint8_t* message, int32_t& cursor) {
  uint32_t count = 0;
  PacketReadU32(message, cursor, count);
  // The count is the server's word: the pairs end with the message.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t statics = 0, map = 0;
    // A pair cut short is dropped whole, and the counts set before it stay.
    if (!PacketReadU32(message, cursor, statics) || !PacketReadU32(message, cursor, map)) break;
    // Pairs past the fifth are read but not stored.
    if (i < 5) SetDiffCounts(static_cast<int>(i), static_cast<int>(statics), static_cast<int>(map));
  }
  // Comes after the loop, so the lists are loaded once, with all the new counts in place.
  LoadDiffLists();
}

// An unknown kind matches no window, so CloseWindows then destroys nothing, even with serial 0.
bool IsWindowOfKind(const Gump* g, uint32_t kind) {
  switch (kind) {
    case 1: return g->isPaperdollGump();
    case 2: return g->isStatusGump();
    case 3: return g->isJournalGump();
    case 4: return g->isSkillGump();
    case 5: return g->isSpellbookGump();
    case 6: return g->isOptionsGump();
    case 7: return g->isRadarGump();
    case 8: return g->isProfileGump();
    case 9: return g->isPartyGump();
    case 10: return g->isChatWindow();
    case 11: return g->isShopGump();
    case 12: return g->isContainerGump();
    default: return false;
  }
}

void CloseGenericGumps(const uint8_t* message, int32_t& cursor) {
  uint32_t typeId = 0;
  if (PacketReadU32(message, cursor, typeId)) CloseGenericGumpsOfType(typeId);
}

void CloseWindows(const uint8_t* message, int32_t& cursor) {
  uint32_t kind = 0, serial = 0;
  PacketReadU32(message, cursor, kind);
  PacketReadU32(message, cursor, serial);
  // Destroying one may take others with it, which the walk then passes over.
  ForEachTopLevelGump([kind, serial](Gump* g) {
    if (!IsWindowOfKind(g, kind)) return;
    // A window can carry the serial itself or through its owner object, and either match is
    // enough. Serial 0 makes ownership irrelevant: each window of the kind that the walk reaches
    // is destroyed.
    const bool owned = g->ownerSerial == serial || (g->owner != nullptr && g->owner->serial == serial);
    if (serial == 0 || owned) g->destroy();
  });
}

void ExtendedStatus(const uint8_t* message, int32_t& cursor) {
  uint8_t version = 0, flag = 0;
  uint32_t serial = 0;
  PacketReadU8(message, cursor, version);
  PacketReadU32(message, cursor, serial);
  PacketReadU8(message, cursor, flag);
  Item* object = FindItemBySerial(serial);
  // The serial may name a plain item, so the kind is checked before the cast.
  if (object != nullptr && object->isMobile()) static_cast<Mobile*>(object)->setDead(flag != 0);
  uint8_t locks = 0;
  // The flag above is applied whatever the version; the locks byte is read only from version 2 on.
  if (version < 2 || !PacketReadU8(message, cursor, locks)) return;
  // Three two-bit fields, highest first: 0x24 gives 2, 1, 0. A 3 in any of them rejects the whole
  // byte.
  const uint8_t states[3] = {uint8_t((locks >> 4) & 3), uint8_t((locks >> 2) & 3), uint8_t(locks & 3)};
  if (states[0] == 3 || states[1] == 3 || states[2] == 3) return;
  StatusGump* status = FindStatusGumpBySerial(serial);
  if (status == nullptr) return;
  std::memcpy(status->lockStates, states, sizeof states);
  status->refreshStatLocks();
}

void MovementMode(const uint8_t* message, int32_t& cursor) {
  uint8_t mode = 0;
  PacketReadU8(message, cursor, mode);
  if (g_player != nullptr) g_player->movementMode = mode;
}

void PropertyListOrLabel(const uint8_t* message, int32_t& cursor) {
  uint32_t serial = 0, revision = 0;
  if (!PacketReadU32(message, cursor, serial) || !PacketReadU32(message, cursor, revision)) return;
  if (HasCharacterListFlag(5) || g_editServerAddress != 0) {
    HandlePropertyListRevisionInfo(serial, revision);
    return;
  }
  // Without property lists the second field is the object's name id and a label follows.
  HandleItemLabel(serial, revision, message, cursor);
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
    case 0x01: AllWalkKeys(message, cursor); break;
    case 0x02: OneWalkKey(message, cursor); break;
    case 0x03: HandleHelpMail(message, cursor); break;
    case 0x04: CloseGenericGumps(message, cursor); break;
    case 0x06: HandlePartyInfo(message, cursor); break;
    case 0x08: Facet(message, cursor); break;
    case 0x10: PropertyListOrLabel(message, cursor); break;
    case 0x11: TwoFacetDiffCounts(message, cursor); break;
    case 0x14: HandleContextMenuDisplay(message, cursor); break;
    case 0x16: CloseWindows(message, cursor); break;
    case 0x17: {
      // This handler takes raw bytes instead of a cursor. The 5 skipped are the id, the 16-bit
      // length and the subcommand, so a 12-byte message passes on 7; with nothing after them it is
      // not called.
      const uint32_t length = PacketLength(message);
      if (length > 5) HandleHelpWindowCommand(message + 5, length - 5);
      break;
    }
    case 0x18: EveryFacetDiffCounts(message, cursor); break;
    case 0x19: ExtendedStatus(message, cursor); break;
    case 0x1B: HandleSpellbookContent(message, cursor); break;
    case 0x1D: HandleHouseRevisionInfo(message, cursor); break;
    case 0x20: HandleHouseDesignerAction(message, cursor); break;
    case 0x21: ClearSelectedAbility(); break;
    case 0x22: HandleDamageSubcommand(message, cursor); break;
    case 0x25: HandleSpellActiveState(message, cursor); break;
    case 0x26: MovementMode(message, cursor); break;
    case 0x2A: RaceChange(message, cursor); break;
    default: break;
  }
}
