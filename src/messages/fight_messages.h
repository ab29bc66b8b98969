// Handlers of the server messages about the player's fight state and the deaths of mobiles.
#pragma once

#include <cstdint>

#include "world/mobile_drawing.h"  // g_combatant, the combatant the world draws highlighted

void HandleWarMode(const uint8_t* message);      // 0x72
void HandleCombatant(const uint8_t* message);    // 0xAA
void HandleAttackTarget(const uint8_t* message); // 0x30
void HandleFollow(const uint8_t* message);       // 0x15

// The object of the last attack-target message. A serial, looked up when used: the object may be
// released in between.
extern uint32_t g_attackTargetSerial;
void HandleMobileDeath(const uint8_t* message);  // 0xAF
void HandleMobileName(const uint8_t* message);   // 0x98
