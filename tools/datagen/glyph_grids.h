// Small glyph pictures drawn as text ('#' ink, '.' empty, rows separated by '|') shared by the
// writers of the ASCII and the Unicode fonts: Latin letters, digits, punctuation and a few CJK
// characters.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct GlyphGrid {
  char16_t unit;
  const char* rows;  // "##.|#.#|..." top to bottom
  int descent;       // rows the picture reaches below the reference row
};

// Every grid the sample fonts carry (lower-case letters reuse the capital pictures).
const std::vector<GlyphGrid>& SampleGlyphGrids();
// The rows of a grid text.
std::vector<std::string> GridRows(const char* rows);

}  // namespace datagen
