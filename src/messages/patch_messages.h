// Handlers of the edit server's data-file patches (applied only while an edit server is configured),
// of the messages this client reads and drops, and of the switch that turns on the map block check.
#pragma once

#include <cstdint>

void HandleTileDataPatch(const uint8_t* message);    // 0x41
void HandleArtPatch(const uint8_t* message);         // 0x42
void HandleMultiPatch(const uint8_t* message);       // 0x92
void HandleSkillsFilePatch(const uint8_t* message);  // 0x94
void HandleEnableMapCheck(const uint8_t* message);   // 0xC6

// Read and dropped: nothing in this client acts on them, and the received bytes are never changed.
void DiscardMessage3E(const uint8_t* message);
void DiscardMessage3F(const uint8_t* message);
void DiscardMessage40(const uint8_t* message);
void DiscardMessage43(const uint8_t* message);
void DiscardMessage44(const uint8_t* message);
void DiscardMessage45(const uint8_t* message);
void DiscardMessage57(const uint8_t* message);
void DiscardMessage31(const uint8_t* message);
void DiscardMessage69(const uint8_t* message);  // 0x69 and 0x6A
