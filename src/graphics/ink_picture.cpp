#include "graphics/ink_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/glyph_outline.h"

namespace {

// The bits of the non-zero pixels among `count` (at most 64) from `pixels`: bit i for pixel i. Eight
// empty pixels are passed over at once (most of a text's picture is empty).
uint64_t WrittenBits(const uint16_t* pixels, int count) {
  uint64_t bits = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t low, high;
    std::memcpy(&low, pixels + i, sizeof low);
    std::memcpy(&high, pixels + i + 4, sizeof high);
    if ((low | high) == 0) continue;
    for (int k = i; k < i + 8; ++k) bits |= uint64_t{pixels[k] != 0} << k;
  }
  for (; i < count; ++i) bits |= uint64_t{pixels[i] != 0} << i;
  return bits;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

void InkPicture::reset() {
  width = height = stride = 0;
  mask.clear();
  rowStart.clear();
  colours.clear();
  rim.clear();
  inkColour = rimColour = 0;
  count = 0;
  stamp = 0;
}

void InkPicture::clear() {
  reset();
  mask.shrink_to_fit();
  rowStart.shrink_to_fit();
  colours.shrink_to_fit();
  rim.shrink_to_fit();
}

void KeepInk(InkPicture& ink, const uint16_t* pixels, int width, int height, int pitch, bool repack565) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  ink.width = width;
  ink.height = height;
  ink.stride = (width + 63) / 64 + 1;
  ink.mask.assign(static_cast<size_t>(ink.stride) * static_cast<size_t>(height), 0);
  ink.rowStart.resize(static_cast<size_t>(height) + 1);
  // The colours are gathered in memory kept for every picture, then copied into a vector of their
  // number: a picture's memory is what it keeps.
  static std::vector<uint16_t> gathered;
  gathered.clear();
  uint64_t stamp = Mix(Mix(0, static_cast<uint64_t>(width)), static_cast<uint64_t>(height));
  for (int y = 0; y < height; ++y) {
    ink.rowStart[static_cast<size_t>(y)] = static_cast<uint32_t>(gathered.size());
    const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint64_t* bits = ink.mask.data() + static_cast<size_t>(y) * static_cast<size_t>(ink.stride);
    for (int x = 0; x < width; x += 64) {
      const uint64_t word = WrittenBits(row + x, std::min(64, width - x));
      bits[x / 64] = word;
      stamp = Mix(stamp, word);
      for (uint64_t set = word; set != 0; set &= set - 1) {
        const uint16_t p = row[x + std::countr_zero(set)];
        gathered.push_back(repack565 ? Repack565(p) : p);
      }
    }
  }
  ink.rowStart[static_cast<size_t>(height)] = static_cast<uint32_t>(gathered.size());
  ink.colours.assign(gathered.begin(), gathered.end());
  ink.rim.clear();
  ink.count = gathered.size();
  for (size_t i = 0; i < gathered.size(); i += 4) {
    uint64_t four = 0;
    std::memcpy(&four, gathered.data() + i, std::min<size_t>(4, gathered.size() - i) * sizeof(uint16_t));
    stamp = Mix(stamp, four);
  }
  ink.stamp = stamp;
}

namespace {

// The rows and columns of the picture an outline read reaches with its ink (empty: none).
Rect InkedPart(const GlyphOutline& outline) {
  const int words = outline.words();
  int top = outline.height(), bottom = 0;
  static std::vector<uint64_t> columns;
  columns.assign(static_cast<size_t>(words), 0);
  for (int y = 0; y < outline.height(); ++y) {
    const uint64_t* bits = outline.written(y);
    uint64_t any = 0;
    for (int k = 0; k < words; ++k) {
      columns[static_cast<size_t>(k)] |= bits[k];
      any |= bits[k];
    }
    if (any == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
  }
  int left = 0, right = 0;
  for (int k = 0; k < words; ++k) {
    if (columns[static_cast<size_t>(k)] == 0) continue;
    if (right == 0) left = 64 * k + std::countr_zero(columns[static_cast<size_t>(k)]);
    right = 64 * k + 64 - std::countl_zero(columns[static_cast<size_t>(k)]);
  }
  return top < bottom && left < right ? Rect{left, top, right, bottom} : Rect{0, 0, 0, 0};
}

// Copies rows of bits of the picture (`words` words a row) that lie in `part` into a mask laid out as
// the ink's (its stride, its first bit the part's left column); the bits set, and the stamp mixed
// with each word.
size_t CopyRows(const Rect& part, int words, const uint64_t* (*rowOf)(const GlyphOutline&, int),
                const GlyphOutline& outline, int stride, uint64_t* out, uint64_t& stamp) {
  const int w = part.right - part.left, shift = part.left % 64, available = words - part.left / 64;
  size_t count = 0;
  for (int y = 0; y < part.bottom - part.top; ++y) {
    const uint64_t* bits = rowOf(outline, part.top + y) + part.left / 64;
    uint64_t* kept = out + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int k = 0; k < stride; ++k) {
      // The row's bits from the part's left column on; none past its right one (nor in the spare word).
      uint64_t word = 0;
      if (k < available) word = bits[k] >> shift;
      if (shift != 0 && k + 1 < available) word |= bits[k + 1] << (64 - shift);
      const int end = w - 64 * k;
      if (end <= 0) word = 0;
      else if (end < 64) word &= (uint64_t{1} << end) - 1;
      kept[k] = word;
      stamp = Mix(stamp, word);
      count += static_cast<size_t>(std::popcount(word));
    }
  }
  return count;
}

const uint64_t* WrittenRow(const GlyphOutline& outline, int y) { return outline.written(y); }
const uint64_t* OutlineRow(const GlyphOutline& outline, int y) { return outline.outline(y); }

// The ink's size and mask (the pixels written) for the part of the picture it reaches; empty when
// none.
Rect StartInk(InkPicture& ink, const GlyphOutline& outline, uint64_t& stamp) {
  const Rect part = InkedPart(outline);
  if (part.left >= part.right) {
    ink.reset();
    return part;
  }
  const int w = part.right - part.left, h = part.bottom - part.top;
  ink.width = w;
  ink.height = h;
  ink.stride = (w + 63) / 64 + 1;
  ink.mask.resize(static_cast<size_t>(ink.stride) * static_cast<size_t>(h));
  stamp = Mix(Mix(0, static_cast<uint64_t>(w)), static_cast<uint64_t>(h));
  ink.count = CopyRows(part, outline.words(), WrittenRow, outline, ink.stride, ink.mask.data(), stamp);
  return part;
}

}  // namespace

Rect KeepOutlinedInk(InkPicture& ink, const uint16_t* pixels, int width, int height, int pitch, uint16_t key,
                     bool repack565) {
  // One for the process: inks are kept on the main thread, one at a time.
  static GlyphOutline outline;
  outline.read(pixels, width, height, pitch, key);
  uint64_t stamp = 0;
  const Rect part = StartInk(ink, outline, stamp);
  if (ink.empty()) return part;
  const int h = ink.height;
  ink.rim.clear();
  ink.rowStart.resize(static_cast<size_t>(h) + 1);
  ink.colours.resize(ink.count);
  uint16_t* colour = ink.colours.data();
  const uint16_t outlineColour = repack565 ? Repack565(key) : key;
  for (int y = 0; y < h; ++y) {
    ink.rowStart[static_cast<size_t>(y)] = static_cast<uint32_t>(colour - ink.colours.data());
    const uint64_t* kept = ink.maskRow(y);
    const uint16_t* row = pixels + static_cast<size_t>(part.top + y) * static_cast<size_t>(pitch) + part.left;
    for (int k = 0; k + 1 < ink.stride; ++k) {
      for (uint64_t set = kept[k]; set != 0; set &= set - 1) {
        // A pixel of the outline is still 0 in the picture.
        const uint16_t p = row[64 * k + std::countr_zero(set)];
        *colour++ = p == 0 ? outlineColour : repack565 ? Repack565(p) : p;
      }
    }
  }
  ink.rowStart[static_cast<size_t>(h)] = static_cast<uint32_t>(ink.count);
  for (size_t i = 0; i < ink.count; i += 4) {
    uint64_t four = 0;
    std::memcpy(&four, ink.colours.data() + i, std::min<size_t>(4, ink.count - i) * sizeof(uint16_t));
    stamp = Mix(stamp, four);
  }
  ink.stamp = stamp;
  return part;
}

Rect KeepOutlinedGlyphs(InkPicture& ink, const uint64_t* rows, int words, int width, int height, uint16_t colour,
                        uint16_t key, bool repack565) {
  static GlyphOutline outline;
  outline.readGlyphs(rows, words, width, height);
  uint64_t stamp = 0;
  const Rect part = StartInk(ink, outline, stamp);
  if (ink.empty()) return part;
  ink.rowStart.clear();
  ink.colours.clear();
  ink.rim.resize(ink.mask.size());
  CopyRows(part, outline.words(), OutlineRow, outline, ink.stride, ink.rim.data(), stamp);
  ink.inkColour = repack565 ? Repack565(colour) : colour;
  ink.rimColour = repack565 ? Repack565(key) : key;
  ink.stamp = Mix(Mix(stamp, ink.inkColour), ink.rimColour);
  return part;
}

void DrawInk(const InkPicture& ink, int64_t x, int64_t y, const Rect& clip, const GumpTarget& target) {
  if (!target.base || ink.empty()) return;
  const int64_t left = std::max<int64_t>({0, int64_t{clip.left} - x, -x});
  const int64_t right = std::min<int64_t>({ink.width, int64_t{clip.right} - x, int64_t{target.width} - x});
  const int64_t top = std::max<int64_t>({0, int64_t{clip.top} - y, -y});
  const int64_t bottom = std::min<int64_t>({ink.height, int64_t{clip.bottom} - y, int64_t{target.height} - y});
  if (left >= right || top >= bottom) return;
  const bool two = ink.twoColours();
  for (int64_t row = top; row < bottom; ++row) {
    const uint64_t* bits = ink.maskRow(static_cast<int>(row));
    const uint64_t* rims = two ? ink.rimRow(static_cast<int>(row)) : nullptr;
    const uint16_t* colours = two ? nullptr : ink.coloursOfRow(static_cast<int>(row));
    // The row's place in the target; the pixels written lie within it (the row's first may not).
    const ptrdiff_t rowAt = target.origin + static_cast<ptrdiff_t>(y + row) * target.width + static_cast<ptrdiff_t>(x);
    size_t at = 0;
    for (int64_t word = 0; word * 64 < right; ++word) {
      uint64_t set = bits[word];
      if ((word + 1) * 64 <= left) {
        if (!two) at += static_cast<size_t>(std::popcount(set));
        continue;
      }
      for (; set != 0; set &= set - 1, ++at) {
        const int bit = std::countr_zero(set);
        const int64_t column = word * 64 + bit;
        if (column < left || column >= right) continue;
        target.base[rowAt + column] = two ? ((rims[word] >> bit & 1) != 0 ? ink.rimColour : ink.inkColour) : colours[at];
      }
    }
  }
}

bool InkCovers(const InkPicture& ink, const Rect& part) {
  if (part.left < 0 || part.top < 0 || part.right > ink.width || part.bottom > ink.height) return false;
  for (int row = part.top; row < part.bottom; ++row) {
    const uint64_t* bits = ink.maskRow(row);
    for (int column = part.left; column < part.right;) {
      const int word = column / 64, first = column % 64;
      const int last = std::min(64, part.right - word * 64);
      const uint64_t wanted = (last == 64 ? ~uint64_t{0} : (uint64_t{1} << last) - 1) & ~((uint64_t{1} << first) - 1);
      if ((bits[word] & wanted) != wanted) return false;
      column = word * 64 + last;
    }
  }
  return true;
}

uint16_t* ClearPicture(size_t count) {
  static std::vector<uint16_t> clear;
  if (clear.size() < count) clear.resize(count, 0);
  return clear.data();
}

void EraseInk(const InkPicture& ink, uint16_t* pixels, int pitch) {
  for (int y = 0; y < ink.height; ++y) {
    const uint64_t* bits = ink.maskRow(y);
    uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    // A row whose ink fills much of its span is cleared from its first pixel to its last (the pixels
    // between are 0 already); one of a few pixels far apart, pixel by pixel.
    int first = -1, last = -1, count = 0;
    for (int word = 0; word + 1 < ink.stride; ++word) {
      if (bits[word] == 0) continue;
      if (first < 0) first = word * 64 + std::countr_zero(bits[word]);
      last = word * 64 + 63 - std::countl_zero(bits[word]);
      count += std::popcount(bits[word]);
    }
    if (count == 0) continue;
    if (8 * count >= last - first) {
      std::fill(row + first, row + last + 1, uint16_t{0});
      continue;
    }
    for (int word = 0; word + 1 < ink.stride; ++word) {
      for (uint64_t set = bits[word]; set != 0; set &= set - 1) row[word * 64 + std::countr_zero(set)] = 0;
    }
  }
}
