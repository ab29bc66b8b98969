// The mahjong table's pictures and texts in the data set: the cloth, the panel, dice, indicators,
// chips, tile back and faces, the panel's buttons and toggles, the pane's background, its newest-
// lines button and thumb. Each is one flat colour with a mark of another colour in its top-left
// corner, so that a quarter turn shows in the pixels (the newest-lines button, never turned, has none).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "datagen/cliloc.h"
#include "datagen/index_data.h"

namespace datagen {

constexpr int kMahjongChipSize = 24;  // 11321
constexpr int kMahjongDieSize = 16;   // 11279 .. 11285
constexpr int kMahjongTileFaces = 42;  // 11341 .. 11382
constexpr int kMahjongMarkSize = 3;
// The text pane's picture (2080) is see-through outside its text area, so the seats' chips that
// reach under its edges stay visible.
constexpr int kMahjongPaneMargin = 15;
// 2080 is also the journal's, the tips', the profile's and the escalation's parchment, whose widths
// are its width: they stand their thumb at x 256 and end their texts 50 to 55 pixels left of their
// right edge, so the parchment is 304 wide. The pane draws it over its fixed 336 x 330 and writes its
// lines to x 321: the cloth under the pane is the parchment's white where the parchment ends short.
constexpr int kParchmentWidth = 304, kParchmentHeight = 330;
constexpr int kMahjongPaneX = 170, kMahjongPaneY = 170, kMahjongPaneWidth = 336, kMahjongPaneHeight = 330;
constexpr uint16_t kMahjongMarkColour = 0x7FFF;
// The cloth is a deep green: the seats' names and scores stand on it in light grey (the table's
// controller's name in yellow), which must read there.
constexpr uint16_t kMahjongClothColour = 0x09C2;
constexpr uint16_t kMahjongTileBackColour = 0x2D4B;

// The colour of a mahjong picture (its mark is kMahjongMarkColour).
uint16_t MahjongArtColour(uint32_t art);
void AddMahjongGumpArt(std::map<uint32_t, IndexedRecord>& arts);
// The table's texts (1062694 .. 1062770).
const std::vector<ClilocRecord>& MahjongTexts();

}  // namespace datagen
