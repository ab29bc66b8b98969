#include "windows/generic_gump_cover.h"

#include <algorithm>
#include <bit>

namespace {

// The bits of a word from bit `first` up to (not including) bit `end`, 0 <= first < end <= 64.
uint64_t BitsBetween(int first, int end) {
  const uint64_t upper = end >= 64 ? ~uint64_t{0} : (uint64_t{1} << end) - 1;
  return upper & ~((uint64_t{1} << first) - 1);
}

}  // namespace

void GenericGumpCover::reset(const WideRect& screen) {
  m_left = screen.left;
  m_top = screen.top;
  m_width = static_cast<int>(std::max<int64_t>(0, screen.right - screen.left));
  m_height = static_cast<int>(std::max<int64_t>(0, screen.bottom - screen.top));
  m_words = (m_width + 63) / 64;
  m_fullWords = (m_words + 63) / 64;
  m_uncoveredRows = m_width > 0 ? m_height : 0;
  m_bits.assign(static_cast<size_t>(m_words) * m_height, 0);
  m_full.assign(static_cast<size_t>(m_fullWords) * m_height, 0);
  m_rowFull.assign(static_cast<size_t>(m_height), 0);
  m_added = false;
  m_largestAdded = Span{};
}

GenericGumpCover::Span GenericGumpCover::clip(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  Span s;
  s.firstColumn = static_cast<int>(std::clamp<int64_t>(left - m_left, 0, m_width));
  s.endColumn = static_cast<int>(std::clamp<int64_t>(right - m_left, 0, m_width));
  s.firstRow = static_cast<int>(std::clamp<int64_t>(top - m_top, 0, m_height));
  s.endRow = static_cast<int>(std::clamp<int64_t>(bottom - m_top, 0, m_height));
  return s;
}

bool GenericGumpCover::rowCovers(int row, int firstColumn, int endColumn) const {
  const uint64_t* bits = m_bits.data() + static_cast<size_t>(row) * m_words;
  const uint64_t* full = m_full.data() + static_cast<size_t>(row) * m_fullWords;
  int column = firstColumn;
  while (column < endColumn) {
    const int w = column / 64, from = column % 64;
    if (from == 0 && endColumn - column >= 64) {
      // The whole words the span holds are asked of the full-word marks, up to 64 at a time.
      const int words = std::min((endColumn - column) / 64, 64 - w % 64);
      const uint64_t want = BitsBetween(w % 64, w % 64 + words);
      if ((full[w / 64] & want) != want) return false;
      column += words * 64;
      continue;
    }
    const int to = std::min(64, endColumn - w * 64);
    const uint64_t want = BitsBetween(from, to);
    if ((bits[w] & want) != want) return false;
    column = w * 64 + to;
  }
  return true;
}

bool GenericGumpCover::covers(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  if (m_uncoveredRows == 0) return true;
  const Span s = clip(left, top, right, bottom);
  if (s.empty()) return true;
  const Span& l = m_largestAdded;
  if (s.firstRow >= l.firstRow && s.endRow <= l.endRow && s.firstColumn >= l.firstColumn && s.endColumn <= l.endColumn) {
    return true;
  }
  for (int row = s.firstRow; row < s.endRow; ++row) {
    if (!rowCovers(row, s.firstColumn, s.endColumn)) return false;
  }
  return true;
}

WideRect GenericGumpCover::uncoveredBounds(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  const Span s = clip(left, top, right, bottom);
  if (!m_added && !s.empty()) {
    return WideRect{m_left + s.firstColumn, m_top + s.firstRow, m_left + s.endColumn, m_top + s.endRow};
  }
  int firstRow = s.endRow, endRow = s.firstRow, firstColumn = s.endColumn, endColumn = s.firstColumn;
  for (int row = s.firstRow; row < s.endRow && !s.empty(); ++row) {
    if (m_rowFull[static_cast<size_t>(row)]) continue;
    const uint64_t* bits = m_bits.data() + static_cast<size_t>(row) * m_words;
    // The first and last uncovered columns of the row within the span, a word at a time.
    int first = -1, last = -1;
    for (int w = s.firstColumn / 64; w <= (s.endColumn - 1) / 64; ++w) {
      const int from = std::max(s.firstColumn - w * 64, 0), to = std::min(s.endColumn - w * 64, 64);
      const uint64_t open = ~bits[w] & BitsBetween(from, to);
      if (open == 0) continue;
      if (first < 0) first = w * 64 + std::countr_zero(open);
      last = w * 64 + 63 - std::countl_zero(open);
    }
    if (first < 0) continue;
    firstRow = std::min(firstRow, row);
    endRow = row + 1;
    firstColumn = std::min(firstColumn, first);
    endColumn = std::max(endColumn, last + 1);
  }
  if (firstRow >= endRow) return WideRect{};
  return WideRect{m_left + firstColumn, m_top + firstRow, m_left + endColumn, m_top + endRow};
}

void GenericGumpCover::add(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const Span s = clip(left, top, right, bottom);
  if (s.empty() || m_uncoveredRows == 0) return;
  m_added = true;
  const auto area = [](const Span& a) { return int64_t{a.endRow - a.firstRow} * (a.endColumn - a.firstColumn); };
  if (area(s) > area(m_largestAdded)) m_largestAdded = s;
  const int firstWord = s.firstColumn / 64, lastWord = (s.endColumn - 1) / 64;
  for (int row = s.firstRow; row < s.endRow; ++row) {
    if (m_rowFull[static_cast<size_t>(row)]) continue;
    uint64_t* bits = m_bits.data() + static_cast<size_t>(row) * m_words;
    uint64_t* full = m_full.data() + static_cast<size_t>(row) * m_fullWords;
    for (int w = firstWord; w <= lastWord; ++w) {
      const int from = w == firstWord ? s.firstColumn % 64 : 0;
      const int to = w == lastWord ? (s.endColumn - 1) % 64 + 1 : 64;
      bits[w] |= BitsBetween(from, to);
      if (bits[w] == ~uint64_t{0}) full[w / 64] |= uint64_t{1} << (w % 64);
    }
    if (rowCovers(row, 0, m_width)) {
      m_rowFull[static_cast<size_t>(row)] = 1;
      --m_uncoveredRows;
    }
  }
}

void GenericGumpCover::settleRow(int row, int firstWord, int lastWord) {
  const uint64_t* bits = m_bits.data() + static_cast<size_t>(row) * m_words;
  uint64_t* full = m_full.data() + static_cast<size_t>(row) * m_fullWords;
  // The row can have become full only when one of the words marked did (the last word of a row counts
  // its pixels on the screen): a run of a few pixels does not look at the whole row.
  bool filled = false;
  for (int w = firstWord; w <= lastWord; ++w) {
    if (bits[w] == ~uint64_t{0}) full[w / 64] |= uint64_t{1} << (w % 64);
    const int within = std::min(64, m_width - w * 64);
    filled = filled || (bits[w] & BitsBetween(0, within)) == BitsBetween(0, within);
  }
  if (filled && !m_rowFull[static_cast<size_t>(row)] && rowCovers(row, 0, m_width)) {
    m_rowFull[static_cast<size_t>(row)] = 1;
    --m_uncoveredRows;
  }
}

template <typename Mark>
void GenericGumpCover::markRow(int64_t x, int64_t y, int count, Mark mark) {
  const int64_t row64 = y - m_top, column64 = x - m_left;
  if (count <= 0 || row64 < 0 || row64 >= m_height || column64 < 0 || column64 + count > m_width) return;
  const int row = static_cast<int>(row64), first = static_cast<int>(column64);
  if (m_rowFull[static_cast<size_t>(row)]) return;
  uint64_t* bits = m_bits.data() + static_cast<size_t>(row) * m_words;
  bool any = false;
  for (int i = 0; i < count;) {
    const int column = first + i, w = column / 64, from = column % 64;
    const int n = std::min(64 - from, count - i);
    const uint64_t within = BitsBetween(from, from + n);
    // Bit b of the word stands for pixel w * 64 + b - first of the caller's row.
    const uint64_t marked = mark(~bits[w] & within, within, w * 64 - first) & within;
    bits[w] |= marked;
    any = any || marked != 0;
    i += n;
  }
  if (!any) return;
  m_added = true;
  settleRow(row, first / 64, (first + count - 1) / 64);
}

void GenericGumpCover::composeRow(int64_t x, int64_t y, const uint16_t* picture, int count, uint16_t* target) {
  // The pixels the picture draws (non-zero) where no element in front decided the screen pixel.
  markRow(x, y, count, [&](uint64_t open, uint64_t, int offset) {
    uint64_t drawn = 0;
    while (open != 0) {
      const int bit = std::countr_zero(open);
      open &= open - 1;
      const int at = offset + bit;
      if (picture[at] != 0) {
        target[at] = picture[at];
        drawn |= uint64_t{1} << bit;
      }
    }
    return drawn;
  });
}

void GenericGumpCover::composeRun(int64_t x, int64_t y, int count, uint16_t colour, uint16_t* target) {
  markRow(x, y, count, [&](uint64_t open, uint64_t within, int offset) {
    if (open == within) {
      const int from = std::countr_zero(within);
      std::fill(target + offset + from, target + offset + from + std::popcount(within), colour);
      return open;
    }
    for (uint64_t left = open; left != 0; left &= left - 1) target[offset + std::countr_zero(left)] = colour;
    return open;
  });
}

namespace {

// The 64 bits of a mask from bit `from` on.
uint64_t BitsFrom(const uint64_t* mask, int64_t from) {
  const int64_t word = from / 64;
  const int shift = static_cast<int>(from % 64);
  const uint64_t low = mask[word] >> shift;
  return shift == 0 ? low : low | mask[word + 1] << (64 - shift);
}

}  // namespace

void GenericGumpCover::composeMaskedRow(int64_t x, int64_t y, int count, const uint64_t* mask, int64_t from,
                                        const uint16_t* colours, uint16_t* target) {
  // The colours of the mask's bits before `from`, then of each word's bits in turn as the row is met
  // from its left.
  size_t at = 0;
  for (int64_t word = 0; word < from / 64; ++word) at += static_cast<size_t>(std::popcount(mask[word]));
  if (from % 64 != 0) at += static_cast<size_t>(std::popcount(mask[from / 64] & ((uint64_t{1} << (from % 64)) - 1)));
  markRow(x, y, count, [&](uint64_t open, uint64_t within, int offset) {
    // Bit b of the word stands for the row's pixel offset + b, the mask's bit from + offset + b.
    const int first = std::countr_zero(within);
    const uint64_t drawn = (BitsFrom(mask, from + offset + first) << first) & within;
    const uint64_t taken = drawn & open;
    // The drawn bits in order each take the next colour; those taken land. Under many in front none
    // of a text's word may be open any more: its colours are passed over at once.
    if (taken == 0) {
      at += static_cast<size_t>(std::popcount(drawn));
      return taken;
    }
    for (uint64_t left = drawn; left != 0; left &= left - 1, ++at) {
      const int bit = std::countr_zero(left);
      if (taken >> bit & 1) target[offset + bit] = colours[at];
    }
    return taken;
  });
}

void GenericGumpCover::composeTwoColourRow(int64_t x, int64_t y, int count, const uint64_t* mask, const uint64_t* rim,
                                           int64_t from, uint16_t inkColour, uint16_t rimColour, uint16_t* target) {
  markRow(x, y, count, [&](uint64_t open, uint64_t within, int offset) {
    // Bit b of the word stands for the row's pixel offset + b, the masks' bit from + offset + b.
    const int first = std::countr_zero(within);
    const uint64_t taken = (BitsFrom(mask, from + offset + first) << first) & within & open;
    if (taken == 0) return taken;
    const uint64_t rims = (BitsFrom(rim, from + offset + first) << first) & taken;
    for (uint64_t left = taken; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      target[offset + bit] = (rims >> bit & 1) != 0 ? rimColour : inkColour;
    }
    return taken;
  });
}

void GenericGumpCover::emptyEveryOther(int64_t x, int64_t y, int count) {
  // Every other bit from the row's first pixel on: the screen columns of one parity.
  const int64_t column = x - m_left;
  const uint64_t parity = (column % 2 == 0) ? 0x5555555555555555ull : 0xAAAAAAAAAAAAAAAAull;
  markRow(x, y, count, [parity](uint64_t open, uint64_t, int) { return open & parity; });
}

void ElementLooks::clear() {
  std::fill(m_slots.begin(), m_slots.end(), Slot{});
  m_count = 0;
}

bool ElementLooks::insert(const GenericGumpElement& element, const ElementLook& look) {
  if ((m_count + 1) * 2 > m_slots.size()) grow();
  const size_t hash = ElementLookHash{}(look);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (!slot.element) {
      slot = Slot{hash, &element};
      ++m_count;
      return true;
    }
    ElementLook other;
    if (slot.hash == hash && slot.element->look(other) && other == look) return false;
  }
}

void ElementLooks::grow() {
  AccountedVector<Slot> old = std::move(m_slots);
  m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
  const size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.element) continue;
    size_t i = slot.hash & mask;
    while (m_slots[i].element) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}
