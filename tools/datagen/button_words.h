// The words on the data set's buttons. The client draws a button's picture and nothing else: the
// word a player reads on OK, Cancel, Status or Log Out belongs to the picture. Each listed picture
// is drawn again at its size in its colour, a darker frame round it, with its word across the middle
// in an ink that reads on that colour.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "datagen/index_data.h"

namespace datagen {

// Every button picture that carries a word, with its word.
const std::map<uint32_t, std::string>& ButtonWords();
// Prints the words into the listed pictures of the set (pictures the set lacks are left out).
void PrintButtonWords(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
