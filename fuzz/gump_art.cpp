// Arbitrary bytes as a gump art record: the first four bytes give its size (the index's extra word),
// the rest the record. Only a record that passes the check is drawn, upright and turned, around and
// across the edges of a small target, and probed pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/art_cache.h"
#include "graphics/gump_art.h"
#include "graphics/rect.h"
#include "graphics/spans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint32_t extra = 0;
  std::memcpy(&extra, data, 4);
  const int8_t dx = static_cast<int8_t>(data[4]);
  const int8_t dy = static_cast<int8_t>(data[5]);
  const std::vector<uint8_t> record(data + 6, data + size);
  SetArtRecordSource([&](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& outExtra) -> const uint8_t* {
    if (file != ArtFile::Gump || entry != 1 || record.empty()) return nullptr;
    length = static_cast<uint32_t>(record.size());
    outExtra = extra;
    return record.data();
  });
  int32_t w = 0, h = 0;
  GetGumpSize(1, w, h);
  if (w > 0) {
    constexpr int kWidth = 64, kHeight = 48;
    std::vector<uint16_t> target(kWidth * kHeight, 0x1234);
    const Rect clip{4, 3, kWidth - 5, kHeight - 7};
    DrawGump(CopySpanTransparent, 1, dx, dy, target.data(), kWidth, kHeight);
    DrawGumpInRect(CopySpan, 1, clip, -w / 2, kHeight - 4, target.data(), kWidth, kHeight);
    // Turned drawing visits every source pixel: only pictures of a sensible size.
    for (int turn = 0; turn < 4 && int64_t{w} * h <= 65536; ++turn) {
      DrawGumpRotated(CopySpan, 1, clip, dx, dy, target.data(), kWidth, kHeight, turn);
    }
    for (int y = -1; y <= h && y < 200; ++y) {
      for (int x = -1; x <= w && x < 1100; x += 13) GetGumpPixel(1, x, y);
    }
  }
  SetArtRecordSource(nullptr);
  return 0;
}
