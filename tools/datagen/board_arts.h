// The pictures of the server's reading and choosing windows in the data set: the quest arrows
// (4500-4507), the notice board (2170, showing its post region and scroll arrows where the window
// takes their presses) with its line pictures (5411, 5401), the message window's
// frame pieces and buttons, the item picker (2320), the text picker's check boxes, buttons and frame
// (5100-5108), and the course window's buttons, pin, overview corner and frame (5170-5178). Flat
// colours; an art another writer already provides is left as it is.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

void AddBoardGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
