// Handlers of the login confirmation and the messages about the player's own character.
#pragma once

#include <cstdint>

void HandleLoginConfirm(const uint8_t* message);   // 0x1B
void HandlePlayerUpdate(const uint8_t* message);   // 0x20
void HandleMoveRejected(const uint8_t* message);   // 0x21
void HandleMoveAccepted(const uint8_t* message);   // 0x22
void HandleMapBounds(const uint8_t* message);      // 0x76
void HandleGlobalLight(const uint8_t* message);    // 0x4F
void HandleDeathScreen(const uint8_t* message);    // 0x2C
void HandleCombatNotice(const uint8_t* message);   // 0x2F

// Set by 0x2C while the death fade runs (speech is not shown meanwhile); the fade's end and a
// log-out clear it.
extern int32_t g_deathFade;
// The map area of 0x1B and 0x76: x, y, width, height.
extern uint16_t g_mapArea[4];
