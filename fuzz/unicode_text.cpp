// Arbitrary bytes as a Unicode font file and as server text: the glyph reader must stay inside the
// file, and the wrapped layout must draw inside the clip, keep every line within the line buffer and
// agree with its measures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/unicode_text.h"

namespace {

constexpr int kWidth = 96, kHeight = 48;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const int wrapWidth = static_cast<int>(data[0] | (data[1] & 0x7F) << 8) - 64;
  const uint8_t flags = data[2];
  const size_t split = 8 + (size - 8) / 2;
  // The second half is the text; the first half (after the header) follows the offset table as the
  // glyph data, and each unit of the text points somewhere near or past it.
  std::u16string text;
  for (size_t i = split; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit) text.push_back(unit);
  }
  const size_t tail = split - 8;
  std::vector<uint8_t> font(kUnicodeOffsetTableBytes + tail);
  std::copy(data + 8, data + split, font.begin() + kUnicodeOffsetTableBytes);
  for (char16_t unit : text) {
    uint32_t pick = tail >= 4 ? ReadU32(data + 8 + (unit % (tail - 3))) : unit;
    uint32_t offset = flags & 0x80 ? pick : static_cast<uint32_t>(kUnicodeOffsetTableBytes + pick % (tail + 8));
    for (int b = 0; b < 4; ++b) font[unit * 4u + b] = static_cast<uint8_t>(offset >> (8 * b));
  }
  UseUnicodeFontBytes(0, font.data(), font.size());
  ResetUnicodeTextState();
  PushUnicodeTextStyle(flags & 0x18 ? 0x18 & flags : 0);  // italic and bold
  if (flags & 0x20) PushUnicodeTextStyle(GetUnicodeTextStyle() | 0x20);
  SetUnicodeShading(flags & 0x1);
  g_unicodeColorCodes = flags & 0x2;

  // The buffer has a margin the clip never reaches: a write there is a fault.
  std::vector<uint16_t> buffer(static_cast<size_t>(kWidth) * kHeight, 0);
  const Rect clip{4, 4, kWidth - 4, kHeight - 4};
  DrawUnicodeTextWrapped(buffer.data(), wrapWidth, kWidth, text.c_str(), static_cast<int8_t>(data[3]),
                         static_cast<int8_t>(data[4]), 0x7FFF, clip, data[5] & 1);
  DrawUnicodeTextWrappedSelected(buffer.data(), wrapWidth, kWidth, text.c_str(), 0, 0, 0x001F, clip, 0x03E0, data[6],
                                 data[7]);
  DrawUnicodeTextEllipsis(buffer.data(), kWidth, text.c_str(), static_cast<int8_t>(data[3]), 10, 0x7C00, clip);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if ((x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) && buffer[y * kWidth + x]) __builtin_trap();

  const std::vector<UnicodeLineSpan> lines = WrapUnicodeText(text.c_str(), wrapWidth);
  int at = 0;
  for (const UnicodeLineSpan& line : lines) {
    if (line.length < 0 || line.length > kUnicodeLineUnitsMax || line.start < at) __builtin_trap();
    at = line.start + line.length;
  }
  if (at > static_cast<int>(text.size())) __builtin_trap();
  int width = 0, height = 0, extra = 0;
  MeasureUnicodeTextWrapped(text.c_str(), wrapWidth, &width, &height, &extra);
  if (height != kUnicodeLineHeight * static_cast<int>(lines.size())) __builtin_trap();
  int x = 0, y = 0;
  MeasureUnicodePrefixWrapped(data[6], text.c_str(), wrapWidth, &x, &y);
  if (y < 0 || y >= height) __builtin_trap();
  FitUnicodeTextInBox(text.c_str(), wrapWidth, data[3], data[4]);
  MeasureUnicodePrefix(data[7], text.c_str());
  FreeUnicodeFonts();
  return 0;
}
