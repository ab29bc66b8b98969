// Weapon abilities: the 29 special moves, the primary and secondary move of every weapon graphic, the
// weapon in the player's hands and the move the player has selected.
#pragma once

#include <cstdint>

constexpr int kAbilityCount = 29;

// The graphic of the weapon in the player's hands, 0 without one.
extern uint16_t g_currentWeaponGraphic;
// The selected ability, 0 for none.
extern int g_selectedAbility;

// "Invalid" outside 1..29.
const char* GetAbilityName(int n);
uint32_t GetAbilityNameCliloc(int n);
uint32_t GetAbilityDescriptionCliloc(int n);
int GetAbilityIconGump(int n);
// Every graphic not in the weapon table (0 included) has Disarm and Paralyzing Blow.
int GetPrimaryAbility(uint16_t graphic);
int GetSecondaryAbility(uint16_t graphic);
int GetCurrentPrimaryAbility();
int GetCurrentSecondaryAbility();
int GetPrimaryAbilityIcon();
int GetSecondaryAbilityIcon();
// Follows the player's hands (layer 1, else layer 2); true when the current weapon changed.
bool TrackCurrentWeapon();
// Writes the graphics of the weapon kinds that have ability n (0 stands for bare hands) and answers
// their count; 0 for n outside 1..29 or a null array. The array needs room for 16.
int GetAbilityWeaponList(int n, uint16_t* out);
// Sends 0xD7 subcommand 25 with the ability (0: cleared).
void SendAbilitySelection(int n);
