/*
 * Applies server messages about a book's spells and active spells to the world model, then redraws
 * the windows that show them; the ability functions do the same for the selected ability. Both
 * message handlers read all their fields before changing anything, so a short message leaves the
 * state as it was.
 */
#include "windows/spell_messages.h"

#include "net/message_codec.h"
#include "windows/book_refresh.h"
#include "world/object_manager.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"

void HandleSpellbookContent(const uint8_t* message, int32_t cursor) {
  uint16_t unused = 0, graphic = 0, first = 0;
  uint32_t serial = 0;
  if (!PacketReadU16(message, cursor, unused) || !PacketReadU32(message, cursor, serial) ||
      !PacketReadU16(message, cursor, graphic) || !PacketReadU16(message, cursor, first)) {
    return;
  }
  const uint8_t* bits = PacketReadSpan(message, cursor, 8);
  if (bits == nullptr) return;
  Item* item = FindItemBySerial(serial);
  if (item == nullptr || !item->isSpellbook()) return;
  auto* book = static_cast<SpellbookItem*>(item);
  book->spells.clear();
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      // Bit j of byte i stands for spell first + 8 * i + j: with first 1, bit 2 of byte 1 is spell
      // 11.
      if (bits[i] & (1 << j)) book->spells.push_back(static_cast<uint16_t>(first + 8 * i + j));
    }
  }
  RedrawSpellbookGumps(true);
}

void HandleSpellActiveState(const uint8_t* message, int32_t cursor) {
  uint16_t id = 0;
  uint8_t active = 0;
  if (!PacketReadU16(message, cursor, id) || !PacketReadU8(message, cursor, active)) return;
  SetSpellToggleState(id, active != 0);
  RedrawSpellbookGumps();
  RefreshSpellIconGumps(id);
}

void UpdateCurrentWeapon() {
  if (TrackCurrentWeapon()) RefreshAbilityGumps();
}

void ToggleAbility(int n) {
  if (n < 1 || n > kAbilityCount) return;
  // Choosing the selected ability again turns n into 0, which is then both stored and sent.
  if (n == g_selectedAbility) n = 0;
  g_selectedAbility = n;
  RefreshAbilityGumps();
  SendAbilitySelection(n);
}

void ClearSelectedAbility() {
  g_selectedAbility = 0;
  RefreshAbilityGumps();
}
