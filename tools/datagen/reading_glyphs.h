// The reading glyphs of the data set's ASCII fonts: printable ASCII drawn on a grid of nine rows,
// seven from the top of a capital to the reference row and two below it for the tails of g, j, p, q
// and y, in proportional widths (most letters five columns), lower case letters of their own.
#pragma once

#include <cstdint>
#include <functional>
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

// Where a picture shows a text printed in the glyphs, read back from its pixels: every stroke in one
// ink, every pixel between the strokes in one ground of another colour, and no ink in the two
// columns either side inside the rectangle searched (so a text is not read inside a longer one).
// `contrast` is the least contrast (WCAG) of the ink against any colour touching a stroke.
struct ReadingTextSeen {
  bool found = false;
  int x = 0, y = 0;  // the top left of the text's capitals
  uint16_t ink = 0, ground = 0;
  double contrast = 0;
};
// `pixel` answers the 555 colour at a point, or 0xFFFF where none can be read (outside the picture,
// or covered); the rectangle runs from (left, top) to before (right, bottom).
ReadingTextSeen FindReadingText(const std::function<uint16_t(int, int)>& pixel, int left, int top, int right, int bottom,
                                const std::string& text);

}  // namespace datagen
