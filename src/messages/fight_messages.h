// Handlers of the server messages about the player's fight state and the deaths of mobiles.
#pragma once

#include <cstdint>

void HandleWarMode(const uint8_t* message);      // 0x72
void HandleCombatant(const uint8_t* message);    // 0xAA
void HandleAttackTarget(const uint8_t* message); // 0x30
void HandleFollow(const uint8_t* message);       // 0x15

// The current combatant, drawn highlighted among the mobiles (0 for none).
extern uint32_t g_combatant;
// The object of the last attack-target message. A serial, looked up when used: the object may be
// released in between.
extern uint32_t g_attackTargetSerial;
void HandleMobileDeath(const uint8_t* message);  // 0xAF
void HandleMobileName(const uint8_t* message);   // 0x98
