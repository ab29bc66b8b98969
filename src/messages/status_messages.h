// Handlers of the numbers of a mobile and of the player: the mobile status, the status-bar flag
// updates and the skills, with the client's copies they keep.
#pragma once

#include <cstdint>

struct MobileStatus {
  uint32_t gumpWords[2] = {};  // the status gump's own
  char name[30] = {};          // at most 29 characters
  uint8_t sexRace = 0;
  uint16_t strength = 0, dexterity = 0, intelligence = 0;
  uint16_t hits = 0, hitsMax = 0, stamina = 0, staminaMax = 0, mana = 0, manaMax = 0;
  uint32_t gold = 0;
  uint16_t weight = 0, weightMax = 0, armor = 0;
  uint16_t statCap = 0;
  uint8_t followers = 0, followersMax = 0;
  uint16_t fireResist = 0, coldResist = 0, poisonResist = 0, energyResist = 0, luck = 0;
  uint16_t damageSecond = 0, damageFirst = 0;
  uint32_t tithingPoints = 0;
  bool operator==(const MobileStatus&) const = default;
};
// The record of the last status message, of whichever mobile.
extern MobileStatus g_lastMobileStatus;

void HandleMobileStatus(const uint8_t* message);          // 0x11
void HandleStatusBarFlagUpdate(const uint8_t* message);   // 0x17
void HandleMobileAttributes(const uint8_t* message);      // 0x2D
void HandleUpdateHits(const uint8_t* message);            // 0xA1
void HandleUpdateMana(const uint8_t* message);            // 0xA2
void HandleUpdateStamina(const uint8_t* message);         // 0xA3
void HandleStatusBarFlagList(const uint8_t* message);     // 0x16
void HandleSkills(const uint8_t* message);                // 0x3A
