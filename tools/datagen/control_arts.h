// The pictures of the common controls in the data set: scroll arrows, thumb and track, box and
// frame sets, buttons, text-field backgrounds, slider, stack, list, marker and tooltip arts. Each
// piece is a small block in a colour of its own, so a test can tell which piece landed where.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

// Sizes tests rely on.
constexpr int kScrollArtWidth = 15;     // 250..257
constexpr int kScrollArrowHeight = 16;  // 250..253
constexpr int kScrollThumbHeight = 15;  // 254
constexpr int kBoxCorner = 20;          // 2600 set: corners and edges 20 deep, so aw = ah = 20
constexpr int kOkButtonWidth = 40;      // 1150..1155
constexpr int kOkButtonHeight = 20;

// The colour of a piece: distinct per art number, never 0.
uint16_t ControlArtColour(uint32_t art);

// Adds the control pictures to a set of records.
void AddControlGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
