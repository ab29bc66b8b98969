// What of the screen the elements of a server-described window already decide, walked from the front
// back: a layout leaves out an element only where the screen would not show it (off the screen, or
// wholly under opaque elements in front of it). One bit a screen pixel, in rows of 64-bit words, and
// a bit a word for the words already full, so that asking about a rectangle costs its rows, not its
// pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "base/memory_account.h"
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
  // Composes a row of an element's picture from the front back: each pixel it draws (non-zero) goes
  // to `target` where no element in front decided the screen pixel yet, which it then decides.
  // (x, y) is the window point of the row's first pixel; `count` pixels lie on the screen.
  void composeRow(int64_t x, int64_t y, const uint16_t* picture, int count, uint16_t* target);
  // The same for a run of one colour `count` pixels long. The colour decides the pixels it lands on
  // even when it is 0 (a hue may turn a colour into the transparent one, which empties the pixel).
  void composeRun(int64_t x, int64_t y, int count, uint16_t colour, uint16_t* target);
  // The same for a row of a masked picture: bit i of `mask` from bit `from` on stands for the row's
  // pixel i, and the pixels whose bits are set take the next of `colours` in turn (`colours` holds
  // those of the mask's row from its first bit). The mask may be read 64 bits past the row's end.
  void composeMaskedRow(int64_t x, int64_t y, int count, const uint64_t* mask, int64_t from, const uint16_t* colours,
                        uint16_t* target);
  // The same for a row of a picture of two colours: the pixels whose bits are set in `rim` too (read
  // as `mask`) take `rimColour`, the others `inkColour`.
  void composeTwoColourRow(int64_t x, int64_t y, int count, const uint64_t* mask, const uint64_t* rim, int64_t from,
                           uint16_t inkColour, uint16_t rimColour, uint16_t* target);
  // Decides every other screen pixel of a row not yet decided, from the window point (x, y) on: what
  // a checkered area empties (`target` is left 0 there).
  void emptyEveryOther(int64_t x, int64_t y, int count);

 private:
  struct Span {
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    bool empty() const { return firstRow >= endRow || firstColumn >= endColumn; }
  };
  Span clip(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
  bool rowCovers(int row, int firstColumn, int endColumn) const;
  // After bits of a row were set: the full-word marks of words [firstWord, lastWord] and the row's.
  void settleRow(int row, int firstWord, int lastWord);
  // Marks the pixels `mark(open, within, offset)` answers of each word a row of `count` pixels from the
  // window point (x, y) reaches, then settles the row: `within` holds the word's bits the row reaches,
  // `open` those of them not decided yet, and bit b stands for the row's pixel offset + b.
  template <typename Mark>
  void markRow(int64_t x, int64_t y, int count, Mark mark);

  int64_t m_left = 0, m_top = 0;
  int m_width = 0, m_height = 0;
  int m_words = 0;      // words a row
  int m_fullWords = 0;  // words a row of the full-word marks
  int m_uncoveredRows = 0;
  bool m_added = false;  // nothing covered yet: a rectangle is all uncovered
  // The largest rectangle covered at once: a rectangle within it is covered, asked in no time (a
  // layout may ask of tens of thousands of elements stacked under one in front).
  Span m_largestAdded;
  // Charged to the window the cover was made for.
  AccountedVector<uint64_t> m_bits;
  AccountedVector<uint64_t> m_full;
  AccountedVector<uint8_t> m_rowFull;
};

// The looks of the elements a layout drew, each kept as its element (a table of pointers, not a copy
// of each look: a layout may meet as many elements as its commands): whether one alike was drawn
// already is a probe.
class ElementLooks {
 public:
  void clear();
  // Adds the element with its look; false when one alike was added before.
  bool insert(const GenericGumpElement& element, const ElementLook& look);

 private:
  struct Slot {
    size_t hash = 0;
    const GenericGumpElement* element = nullptr;
  };
  void grow();

  AccountedVector<Slot> m_slots;
  size_t m_count = 0;
};
