/*
 * Holds the record that the creation screens fill, the checks made along the way and the commit
 * that ends the road. CommitNewCharacter turns the appearance choices into record fields, asks for
 * the start location and the slot, stores the name and then starts the create step. It takes the
 * name from the record, so that must be set before the call.
 */
#include "login/new_character.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/random.h"
#include "base/strings.h"
#include "base/text_field.h"
#include "login/login_screens.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "settings/server_addresses.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/features.h"
#include "settings/name_rules.h"
#include "windows/skills.h"

NewCharacterData g_newCharacterData;
uint8_t g_customProfession = 0;

namespace {

bool NameIs(const char* name, const char* wanted) { return CompareBytesNoCase(name, wanted) == 0; }

// The feature alone is not enough: the list flag or a nonzero edit-server address must come with
// it.
bool HasExpansionAccess(uint32_t feature, int listFlagBit) {
  return HasFeature(feature) && (HasCharacterListFlag(listFlagBit) || g_editServerAddress != 0);
}

}  // namespace

bool IsSkillSelectable(int skill) {
  if (skill < 0 || skill >= kSkillCount) return false;
  const char* name = g_skillTable.skills[skill].name;
  if (NameIs(name, "stealth") || NameIs(name, "remove trap")) return false;
  if (!HasExpansionAccess(0x10, 5)) {
    if (NameIs(name, "necromancy") || NameIs(name, "chivalry")) return false;
    // Focus is held to a looser rule than the two skills above: with flag 5 set but feature 0x10
    // absent, they are hidden and focus stays selectable.
    if (NameIs(name, "focus") && !(HasCharacterListFlag(5) || g_editServerAddress != 0)) return false;
  }
  if (!HasExpansionAccess(0x40, 7)) {
    if (NameIs(name, "bushido") || NameIs(name, "ninjitsu")) return false;
  }
  return !NameIs(name, "spellweaving");
}

bool AreChosenSkillsAcceptable(const int chosen[3]) {
  for (int i = 0; i < 3; ++i) {
    if (chosen[i] < 0 || chosen[i] >= kSkillCount) return false;
  }
  // Three untouched picks of 0 pass the range loop and are refused here as repeats.
  return chosen[0] != chosen[1] && chosen[0] != chosen[2] && chosen[1] != chosen[2];
}

const char* CharacterNameRefusal(const char* name) {
  if (name == nullptr || std::strlen(name) < 2) return kNameTooShortText;
  // Despite the name, a nonzero answer means the name is refused.
  if (IsValidCharacterName(name) != 0) return kUnacceptableNameText;
  return nullptr;
}

uint8_t StartLocationByte(int selected) {
  if (selected < 0) selected = 0;
  const StartLocationTable& table = g_startLocations;
  // The smaller of count and vector size bounds the lookup: count 9 with 5 indices makes 5
  // entries, so selection 5 yields 255.
  const int32_t listed = std::min<int32_t>(table.count, static_cast<int32_t>(table.indices.size()));
  if (listed <= 0 || selected >= listed) return 255;
  return static_cast<uint8_t>(table.indices[selected]);
}

int PickRandomStartTown() { return RandomBelow(9); }

uint32_t FirstFreeCharacterSlot() {
  if (!g_characterSelectGump) return 0;
  // One bit per used slot: slots 0, 1 and 3 give binary 1011, and the first clear bit is slot 2.
  // With all 32 bits set the search ends at 32, before a shift by 32 could happen.
  uint32_t used = 0;
  const int rows = std::min<int>(GetCharacterSlotCount(), g_characterSelectGump->characterCount());
  for (int i = 0; i < rows; ++i) {
    const int id = g_characterSelectGump->rows[i].slot;
    if (id >= 0 && id < 32) used |= 1u << id;
  }
  uint32_t slot = 0;
  while (slot < 32 && (used & (1u << slot)) != 0) ++slot;
  return slot;
}

void CommitNewCharacter(const AppearanceChoices& appearance, int selectedLocation) {
  NewCharacterData& d = g_newCharacterData;
  d.sex = appearance.female ? 1 : 0;
  d.race = appearance.elf ? 1 : 0;
  d.skinHue = static_cast<uint16_t>(appearance.skinEntry + 1);
  d.hairStyle = appearance.hairGraphic;
  d.hairHue = static_cast<uint16_t>(appearance.hairEntry + 1);
  const bool humanMale = d.sex == 0 && d.race == 0;
  d.facialHairStyle = humanMale ? appearance.facialHairGraphic : 0;
  d.facialHairHue = humanMale ? static_cast<uint16_t>(appearance.facialHairEntry + 1) : 0;
  d.shirtHue = static_cast<uint16_t>(appearance.shirtEntry + 1);
  d.pantsHue = static_cast<uint16_t>(appearance.pantsEntry + 1);
  d.startLocation = StartLocationByte(selectedLocation);
  d.characterSlot = FirstFreeCharacterSlot();

  g_speechHue = 90;
  g_emoteHue = 549;
  const std::string_view name(d.name, static_cast<size_t>(std::find(d.name, d.name + sizeof d.name, '\0') - d.name));
  // The slot found can lie beyond the table, in which case only this copy is skipped.
  if (d.characterSlot < static_cast<uint32_t>(kCharacterSlotCount)) {
    CopyToField(g_characterSlots[d.characterSlot].name, kSlotTextSize, name);
  }
  CopyToField(g_characterName, sizeof g_characterName, name);
  WriteConfigValue(kCfgPlayerName, name);
  char slotText[16];
  std::snprintf(slotText, sizeof slotText, "%d", static_cast<int>(d.characterSlot));
  WriteConfigValue(kCfgDefaultChar, slotText);
  BeginCreateCharacter();
}
