// The hue table of "hues.mul": 3000 ramps of 32 colours that recolour grey art. A hue number n
// (1..3000) selects entry n-1; 0 means no hue. Every reader goes through LookupHue, so a hue
// number or index from the server or a file can never reach past the table.
#pragma once

#include "settings/color_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct HueEntry {
  uint16_t colors[32];  // 555 ramp, position 0 darkest; 1..0x7FFF after loading
  uint16_t tableStart;  // with tableEnd: both zero marks an empty entry
  uint16_t tableEnd;    // the colour that stands for the whole hue
  char name[20];        // not necessarily terminated
};

constexpr int kHueCount = 3000;
constexpr size_t kHueEntryBytes = 88;
constexpr size_t kHueBlockBytes = 4 + 8 * kHueEntryBytes;

extern HueEntry g_hueTable[kHueCount];

// Highlight colours of the six "HighlightColor..." settings (slots 1..6) waiting for the hue table:
// positive a 555 colour, negative a hue written as its negation, 0 nothing pending.
constexpr int kPendingHighlightSlots = 7;
extern int32_t g_pendingHighlightColors[kPendingHighlightSlots];

// The one mapping of a hue entry index to its entry: the flag bits above the index (0xC000) are
// masked off; an index outside 0..2999 means no hue (null).
const HueEntry* LookupHue(int32_t index);
// The same for a hue number (1..3000 selects entry n-1; 0 and the rest mean no hue).
inline const HueEntry* LookupHueNumber(int32_t hue) { return LookupHue((hue & 0x3FFF) - 1); }

// A 555 pixel whose three channels are equal: the only pixels a partial hue recolours.
inline bool IsGreyPixel(uint16_t p) { return ((p >> 10) & 31) == ((p >> 5) & 31) && ((p >> 5) & 31) == (p & 31); }

// Start-up initialiser: loads "hues.mul" (an empty table when it is missing), cleans the ramps and
// resolves the pending highlight colours.
void LoadHues();
// The loader over the file's bytes (empty for a missing file).
void LoadHuesFrom(std::span<const uint8_t> file);
// Where "hues.mul" comes from. It reads nothing until the data files are reached through the file
// layer, so the client starts with an empty table.
std::optional<std::vector<uint8_t>> ReadHuesFile();

// Entry index 1..1000 whose tableEnd colour is nearest to the 555 colour; 0 when none is used.
int FindNearestHue(int color);
