// Handlers of the short server messages: the step ordered by the server, the feature flags and their
// cache file, the pointer arrow, the season, the version exchange and three messages read and dropped.
#pragma once

#include <cstdint>

void HandleForcedStep(const uint8_t* message);       // 0x97
void HandleFeatureFlags(const uint8_t* message);     // 0xB9
void HandlePointerArrow(const uint8_t* message);     // 0xBA
void DiscardMessageBB(const uint8_t* message);       // 0xBB
void HandleSeason(const uint8_t* message);           // 0xBC
void HandleVersionRequest(const uint8_t* message);   // 0xBD
void HandleVersionQuery(const uint8_t* message);     // 0xBE
void DiscardMessageC9(const uint8_t* message);       // 0xC9, 0xCA
