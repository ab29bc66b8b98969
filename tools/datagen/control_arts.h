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
constexpr int kScrollWindowArrowHeight = 12;  // 2084, 2085
// 2600 set: corners and edges 44 deep (aw = ah = 44), the margin a box's text keeps from its edge,
// so the text stands inside the frame and above the OK button.
constexpr int kBoxCorner = 44;
constexpr int kOkButtonWidth = 40;      // 1150..1155
constexpr int kOkButtonHeight = 20;
constexpr int kStripThickness = 2;  // frame strips 2700 (30 x 2) and 2701 (2 x 30), from the window arts
constexpr uint32_t kEditListArt = 2431;  // 170 x 150; 2430 the band behind the lines
constexpr uint32_t kListFrameArt = 3200;  // 3200..3204: top 90x10, middles 80x14, bottom 90x10

// The centre of the small frame set (3000..3008): a light grey.
constexpr uint16_t kSmallFrameFieldColour = 0x6318;
// The centre of the large frame set (3500..3508), the panel of the server list, the messenger's
// lists and notices, the framed message boxes and the large text fields: a light sage green. The
// messenger's notices stand on it in their fixed dark red, which asks for a background that light;
// the server rows' light print carries a dark ring of its own, and the framed boxes' messages (white
// unless their text names a colour) name a dark one in the data set's texts. Its blue stays in the
// lower half, so the rows' light ink stays the only light pixels there.
constexpr uint16_t kLargeFrameFieldColour = 20 << 10 | 24 << 5 | 16;

// The colour of a piece: distinct per art number, never 0. The message box's centre 2604 and its OK
// buttons 1150..1155 are light (each channel in the upper half), under the box's black text; the
// other pieces are dark (each channel 1..7), under the light hued texts (the character list's title
// on the frame's top edge among them).
uint16_t ControlArtColour(uint32_t art);

// Adds the control pictures to a set of records.
void AddControlGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
