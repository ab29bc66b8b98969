// Arbitrary bytes as a run-length art record: validated, and only a valid one drawn clipped into a
// small target at positions around and across its edges, and probed pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/rect.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int8_t dx = static_cast<int8_t>(data[0]);
  const int8_t dy = static_cast<int8_t>(data[1]);
  // The record is read as aligned 16-bit words, as it is from the mapped file.
  std::vector<uint16_t> record((size - 2 + 1) / 2);
  std::memcpy(record.data(), data + 2, size - 2);
  if (!IsValidRleArt(reinterpret_cast<const uint8_t*>(record.data()), size - 2)) return 0;

  constexpr int kWidth = 64, kHeight = 48;
  std::vector<uint16_t> target(kWidth * kHeight, 0x1234);
  SetBlitTarget(target.data(), kWidth);
  const Rect clip{4, 3, kWidth - 5, kHeight - 7};
  const SpanFunc spans[] = {CopySpan, CopySpanTransparent, TranslucentSpan, HueSpan};
  g_currentHue = 5;
  for (SpanFunc span : spans) {
    BlitRleImageClipped(span, record.data(), clip, dx, dy);
    BlitRleImageClipped(span, record.data(), clip, -RleArtWidth(record.data()) / 2, kHeight - 4);
  }
  for (int y = -1; y <= RleArtHeight(record.data()) && y < 300; ++y) {
    for (int x = -1; x <= RleArtWidth(record.data()) && x < 300; x += 7) GetRleImagePixel(record.data(), x, y);
  }
  return 0;
}
