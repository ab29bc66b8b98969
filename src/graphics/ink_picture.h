// A picture kept as the pixels it writes and nothing else: a text drawn over a see-through ground
// writes a few pixels of each row, and a copy of its whole rectangle would be mostly zeros that cost
// memory, copying and fresh pages. A mask of a bit a pixel marks the pixels written, and their colours
// follow one another in the order the rows and their bits are met; or, for a picture of two colours
// (a text of one colour in its outline), a second mask marks the pixels of the one, and the others take
// the other.
//
// Its memory is charged to the account of the scope open when the picture was made (see
// base/memory_account.h), wherever it is drawn again later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/memory_account.h"
#include "graphics/gump_art.h"
#include "graphics/rect.h"

struct InkPicture {
  int width = 0, height = 0;
  // 64-bit words a row: one more than the row needs, left 0, so that 64 bits may be read from any
  // place of a row.
  int stride = 0;
  AccountedVector<uint64_t> mask;
  // The index of each row's first colour, and the count after the last row.
  AccountedVector<uint32_t> rowStart;
  AccountedVector<uint16_t> colours;
  // Of a picture of two colours, in place of the colours: the pixels (a mask laid out as `mask`) that
  // take `rimColour`; the others take `inkColour`.
  AccountedVector<uint64_t> rim;
  uint16_t inkColour = 0, rimColour = 0;
  // The pixels written.
  size_t count = 0;
  // Changes with what the picture holds (its size, masks and colours): the gump layer tells a control
  // whose picture was drawn again the same from one whose picture changed.
  uint64_t stamp = 0;

  bool empty() const { return count == 0; }
  bool twoColours() const { return !rim.empty(); }
  // Holds nothing, keeping its memory for the next picture (reset) or letting it go (clear); either
  // way what it holds later is charged to its account.
  void reset();
  void clear();
  size_t bytes() const { return mask.size() * 8 + rowStart.size() * 4 + colours.size() * 2 + rim.size() * 8; }
  // The row's words, and its first colour (or, of two colours, the words of its pixels of the rim).
  const uint64_t* maskRow(int row) const { return mask.data() + static_cast<size_t>(row) * static_cast<size_t>(stride); }
  const uint16_t* coloursOfRow(int row) const { return colours.data() + rowStart[static_cast<size_t>(row)]; }
  const uint64_t* rimRow(int row) const { return rim.data() + static_cast<size_t>(row) * static_cast<size_t>(stride); }
};

// Keeps the non-zero pixels of a picture of `width` x `height` whose rows stand `pitch` pixels apart,
// each colour repacked to 565 with `repack565`. The memory the picture held before is used again.
void KeepInk(InkPicture& ink, const uint16_t* pixels, int width, int height, int pitch, bool repack565);
// Keeps the ink the glyphs drawn into a picture leave once outlined (as OutlineGlyphs with `key`
// outlines them), without writing the outline into the picture: only the rows and columns the ink
// reaches are kept. Answers that part of the picture (empty when there is no ink): the ink's first
// pixel stands for its corner.
Rect KeepOutlinedInk(InkPicture& ink, const uint16_t* pixels, int width, int height, int pitch, uint16_t key,
                     bool repack565);
// The same for the glyphs of such a picture drawn in one colour, given as rows of bits (pixel x of row
// y is bit x % 64 of word x / 64 of the row, rows `words` words apart): a picture of two colours.
Rect KeepOutlinedGlyphs(InkPicture& ink, const uint64_t* rows, int words, int width, int height, uint16_t colour,
                        uint16_t key, bool repack565);
// Writes the pixels of the ink with its first pixel at (x, y) of the target, within the clip.
void DrawInk(const InkPicture& ink, int64_t x, int64_t y, const Rect& clip, const GumpTarget& target);
// Whether the ink writes every pixel of a rectangle of its own points (false for one reaching past it).
bool InkCovers(const InkPicture& ink, const Rect& part);

// A picture of at least `count` pixels, all 0, for a text to be drawn into and kept as ink: a drawing
// uses it, keeps its ink (KeepInk, its rows `width` apart) and gives it back cleared (EraseInk), so
// that no drawing clears or touches for the first time more than what its text writes. One for the
// process: drawings of inks do not nest.
uint16_t* ClearPicture(size_t count);
// Clears the pixels an ink was kept from (KeepInk of `pixels`, rows `pitch` apart).
void EraseInk(const InkPicture& ink, uint16_t* pixels, int pitch);
