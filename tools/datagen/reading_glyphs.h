// The reading glyphs of the data set's ASCII fonts: printable ASCII drawn on a grid of nine rows,
// seven from the top of a capital to the reference row and two below it for the tails of g, j, p, q
// and y, in proportional widths (most letters five columns), lower case letters of their own.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct ReadingGlyph {
  char code;
  std::vector<std::string> rows;  // nine rows, '#' ink, '.' empty
};

constexpr int kReadingGlyphRows = 9;
constexpr int kReadingGlyphDescent = 2;  // rows below the reference row
constexpr int kReadingSpaceWidth = 4;    // the space's advance at scale 1

// Every printable character but the space.
const std::vector<ReadingGlyph>& ReadingGlyphs();

// The width of a text in the glyphs at scale 1, a blank column after each glyph but the last.
int ReadingTextWidth(const std::string& text);
// Prints a text into the rows of a picture ('ink' for its pixels, nothing outside the rows), the
// top of its capitals at (x, top).
void PrintReadingText(std::vector<std::string>& rows, int x, int top, const std::string& text, char ink);

}  // namespace datagen
