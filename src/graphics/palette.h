// The tables read at start-up beside the back buffer: the 8-bit palette of "palette.mul", the grey
// table of every 15-bit colour and the step lengths of "animinfo.mul".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr int kAnimInfoBodies = 1000;

extern uint8_t g_paletteTable[768];   // 256 entries of red, green, blue
extern uint16_t g_greyTable[32768];   // the grey of each 15-bit colour
extern int8_t g_animInfo[kAnimInfoBodies][2];  // per body: walking step, running step

// Start-up initialiser: palette, grey table, world view gump cleared, then LoadAnimInfo.
void InitPalette();
void DeletePalette();
void BuildGreyTable();
void LoadAnimInfo();

// The loaders over the file's bytes; no bytes (nullopt) is a file that did not open.
void LoadPaletteFrom(std::optional<std::span<const uint8_t>> file);
// Returns the number of records that had to be replaced by the defaults.
int LoadAnimInfoFrom(std::optional<std::span<const uint8_t>> file);

// Where the two files come from. They read nothing until the data files are reached through the
// file layer, so the defaults apply.
std::optional<std::vector<uint8_t>> ReadPaletteFile();
std::optional<std::vector<uint8_t>> ReadAnimInfoFile();
