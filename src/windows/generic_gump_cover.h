// What of the screen the elements of a server-described window already decide, walked from the front
// back: a layout leaves out an element only where the screen would not show it (off the screen, or
// wholly under opaque elements in front of it). One bit a screen pixel, in rows of 64-bit words, and
// a bit a word for the words already full, so that asking about a rectangle costs its rows, not its
// pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/generic_gump_elements.h"

class GenericGumpCover {
 public:
  // Starts over on the screen, given in the window's points; nothing is covered.
  void reset(const WideRect& screen);
  // Whether nothing of a rectangle (in the window's points) on the screen is left uncovered: true for
  // one wholly off the screen.
  bool covers(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  // The bounds of what of a rectangle on the screen is left uncovered (empty when nothing is).
  WideRect uncoveredBounds(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  // Marks the part of a rectangle on the screen as covered.
  void add(int64_t left, int64_t top, int64_t right, int64_t bottom);

 private:
  struct Span {
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    bool empty() const { return firstRow >= endRow || firstColumn >= endColumn; }
  };
  Span clip(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  bool rowCovers(int row, int firstColumn, int endColumn) const;

  int64_t m_left = 0, m_top = 0;
  int m_width = 0, m_height = 0;
  int m_words = 0;      // words a row
  int m_fullWords = 0;  // words a row of the full-word marks
  int m_uncoveredRows = 0;
  bool m_added = false;  // nothing covered yet: a rectangle is all uncovered
  std::vector<uint64_t> m_bits;
  std::vector<uint64_t> m_full;
  std::vector<uint8_t> m_rowFull;
};
