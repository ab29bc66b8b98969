// What the servers allow this account: the client feature mask (cached on disk in "entitled.def" so
// it is known before any connection) and the flags of the character list.
#pragma once

#include <cstdint>
#include <string>

void SetClientFeatureFlags(uint32_t mask);
uint32_t GetClientFeatureFlags();
// True when any of the bits is set in the client feature mask.
bool HasFeature(uint32_t bits);
// Kind 1: the second animation files are there and feature 0x08 is set; kind 2: the third ones and
// 0x10; kinds 3 and 4: the fourth and fifth files, whatever the features; others false.
bool IsExpansionAnimEnabled(int kind);

// Keeps bits 0 and 2-9 and passes bit 1 to the server-stored settings.
void SetCharacterListFlags(uint32_t flags);
// One of the kept character-list bits (0, 2-9); false for any other.
bool HasCharacterListFlag(int bit);
// The server keeps object property lists: character-list bit 5, or an edit server is named.
bool PropertyListsServed();
// 1 with bit 4; 6 with bit 6 and feature 0x20; else 5.
int GetCharacterSlotCount();

// "entitled.def": up to four bytes read as a little-endian word; 0 when missing or empty.
uint32_t ReadFeatureMaskFile(const std::string& path);
// The mask a features message's value stands for.
uint32_t FeatureMaskFromMessage(uint16_t value);
// Writes the mask's low 16 bits little-endian, replacing the file whole; false (the old file kept)
// when it cannot be written.
bool WriteFeatureMaskFile(const std::string& path, uint32_t mask);
// Reads "entitled.def" from the base directory into the client feature mask.
void LoadFeatureMask();
