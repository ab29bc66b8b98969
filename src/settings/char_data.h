// "chardata.mul": the speech and emote hues of each character slot, kept per character.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kDefaultSlotSpeechHue = 690;
constexpr uint16_t kDefaultSlotEmoteHue = 549;

// Reads the current character's file (every slot at the defaults first) and takes the current
// slot's hues as the speech and emote hue.
void LoadCharData();
// Writes the file in the current form at the same place, or as "chardata.mul" along the search
// paths when that place cannot be written.
bool SaveCharData();

// The file's bytes into the per-slot hues; false (and the slots untouched) for a file in no known
// form or too short for its form.
bool ParseCharData(const std::string& bytes);
std::string FormatCharData();
