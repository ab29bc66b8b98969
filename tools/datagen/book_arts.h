// The pictures of the book family in the data set: the book (510) with its turning corners (511,
// 512), the spellbooks of types 1, 3 and 5 (open and minimized), their corners, circle tabs,
// bookmarks, divider and the spell icons of the first school (2240..2303), the ability book (11010,
// 11013). Flat colours; the books have see-through holes at their outer corners, so clicks there miss.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

void AddBookGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
