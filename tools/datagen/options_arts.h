// The pictures of the options window and its pages, the fighting style window and the profile in
// the data set: tabs, row arts (check boxes, swatch, slider bar and knob, radio buttons), the bottom
// buttons, the filter and macro pages' fields and buttons. Each piece is a block in a colour of its
// own (ControlArtColour); pictures another writer already adds are left as they are.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

void AddOptionsGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
