// What the server says about spellbooks, active spells and the selected weapon ability, and the
// player's ability choices: each changes the world model's state and refreshes the windows showing it.
#pragma once

#include <cstdint>

// 0xBF 0x1B, read from the cursor after the subcommand: the spells of a book. A body cut short
// changes nothing.
void HandleSpellbookContent(const uint8_t* message, int32_t cursor);
// 0xBF 0x25: a spell's active mark.
void HandleSpellActiveState(const uint8_t* message, int32_t cursor);
// Each client step: follows the weapon in the player's hands.
void UpdateCurrentWeapon();
// Selects ability n (1..29), or clears it when it is the selected one, and tells the server.
void ToggleAbility(int n);
// 0xBF 0x21: the server cleared the selection; nothing is sent.
void ClearSelectedAbility();
