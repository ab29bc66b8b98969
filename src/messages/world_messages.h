// Handlers of the server messages that create, change, equip, contain, lift and remove world objects.
#pragma once

#include <cstdint>

void HandleWorldItem(const uint8_t* message);          // 0x1A
void HandleDeleteObject(const uint8_t* message);       // 0x1D
void HandleMobileUpdate(const uint8_t* message);       // 0x77
void HandleMobileUpdateEx(const uint8_t* message);     // 0xD2
void HandleMobileIncoming(const uint8_t* message);     // 0x78
void HandleMobileIncomingEx(const uint8_t* message);   // 0xD3
void HandleEquipItem(const uint8_t* message);          // 0x2E
void HandleCorpseEquipment(const uint8_t* message);    // 0x89
void HandleContainerItem(const uint8_t* message);      // 0x25
void HandleContainerContent(const uint8_t* message);   // 0x3C
void HandleOpenContainer(const uint8_t* message);      // 0x24
void HandleLiftRejected(const uint8_t* message);       // 0x27
void HandleHeldItemReset(const uint8_t* message);      // 0x28
void HandleHeldItemDone(const uint8_t* message);       // 0x29
void HandleMarkedObjects(const uint8_t* message);      // 0xC4

// While set, an item arriving in a container is placed without redrawing the container window.
extern int32_t g_containerRedrawDeferred;
