// The pictures of the house customization window in the data set: its frame (22000-22002, 22009), the
// category, floor, view, page, toggle, roof-height and help buttons with their pressed forms, and
// the door page's decorations. Flat colours, one per number; the frame's middle strip is see-through
// over the thumbnail field.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

// The frame's pieces: the left end, the strip tiled between the ends, the right ends of a 4- and a
// 3-floor house.
constexpr uint32_t kHouseFrameLeft = 22000, kHouseFrameMiddle = 22001, kHouseFrameRight = 22002,
                   kHouseFrameRightLow = 22009;
constexpr int kHouseFrameEndWidth = 121, kHouseFrameHeight = 155;
// The thumbnail field's rows in the window (the frame from row 17 is open over them).
constexpr int kHouseFieldTop = 36, kHouseFieldBottom = 156;

void AddHouseDesignGumpArt(std::map<uint32_t, IndexedRecord>& arts);

struct ArtFiles;
// The house pieces' pictures (static art): flat diamonds for the floor tiles and the placeholder
// 1174, upright blocks for walls, doors, stairs, misc pieces and roofs; one colour per graphic.
void AddHousePieceArt(ArtFiles& files);

}  // namespace datagen
