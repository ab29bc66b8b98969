#include "graphics/ink_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/back_buffer.h"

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
  stamp = 0;
}

void InkPicture::clear() {
  width = height = stride = 0;
  mask.clear();
  mask.shrink_to_fit();
  rowStart.clear();
  rowStart.shrink_to_fit();
  colours.clear();
  colours.shrink_to_fit();
  stamp = 0;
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
  for (size_t i = 0; i < gathered.size(); i += 4) {
    uint64_t four = 0;
    std::memcpy(&four, gathered.data() + i, std::min<size_t>(4, gathered.size() - i) * sizeof(uint16_t));
    stamp = Mix(stamp, four);
  }
  ink.stamp = stamp;
}

void DrawInk(const InkPicture& ink, int64_t x, int64_t y, const Rect& clip, const GumpTarget& target) {
  if (!target.base || ink.empty()) return;
  const int64_t left = std::max<int64_t>({0, int64_t{clip.left} - x, -x});
  const int64_t right = std::min<int64_t>({ink.width, int64_t{clip.right} - x, int64_t{target.width} - x});
  const int64_t top = std::max<int64_t>({0, int64_t{clip.top} - y, -y});
  const int64_t bottom = std::min<int64_t>({ink.height, int64_t{clip.bottom} - y, int64_t{target.height} - y});
  if (left >= right || top >= bottom) return;
  for (int64_t row = top; row < bottom; ++row) {
    const uint64_t* bits = ink.maskRow(static_cast<int>(row));
    const uint16_t* colours = ink.coloursOfRow(static_cast<int>(row));
    // The row's place in the target; the pixels written lie within it (the row's first may not).
    const ptrdiff_t rowAt = target.origin + static_cast<ptrdiff_t>(y + row) * target.width + static_cast<ptrdiff_t>(x);
    size_t at = 0;
    for (int64_t word = 0; word * 64 < right; ++word) {
      uint64_t set = bits[word];
      if ((word + 1) * 64 <= left) {
        at += static_cast<size_t>(std::popcount(set));
        continue;
      }
      for (; set != 0; set &= set - 1, ++at) {
        const int64_t column = word * 64 + std::countr_zero(set);
        if (column >= left && column < right) target.base[rowAt + column] = colours[at];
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
  // Pixel by pixel: a text's ink is a few of the pixels of the rows it crosses.
  for (int y = 0; y < ink.height; ++y) {
    const uint64_t* bits = ink.maskRow(y);
    uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int word = 0; word + 1 < ink.stride; ++word) {
      for (uint64_t set = bits[word]; set != 0; set &= set - 1) row[word * 64 + std::countr_zero(set)] = 0;
    }
  }
}
