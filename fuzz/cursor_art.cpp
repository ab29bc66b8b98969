// Arbitrary bytes as the record of every cursor art: the cursor pictures and hot spots are built from
// it (a record the art lookup refuses counts as missing), then the cursor is chosen and drawn into a
// small ring back buffer at points around and past its edges.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "view/cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int kind = data[0] % 24;
  // The record is read as aligned 16-bit words, as it is from the mapped file.
  std::vector<uint16_t> words((size - 1 + 1) / 2);
  std::memcpy(words.data(), data + 1, size - 1);
  const uint32_t length = static_cast<uint32_t>(size - 1);
  SetArtRecordSource([&](ArtFile, uint32_t entry, uint32_t& outLength, uint32_t&) -> const uint8_t* {
    if (entry < static_cast<uint32_t>(kFirstCursorArt) || entry >= static_cast<uint32_t>(kFirstCursorArt + kCursorArtCount)) {
      return nullptr;
    }
    outLength = length;
    return reinterpret_cast<const uint8_t*>(words.data());
  });
  static bool once = false;
  if (!once) {
    once = true;
    g_gameWindowSize = {640, 480};
    g_backBufferSize = {640, 480};
    RecreateBackBuffer();
  }
  InitCursorState();
  LoadCursors();
  EnableCursorDrawing(1);
  g_inWorld = kind != 23;
  SetCursorKind(kind);
  SetRingStart(640 * 301 + 17);
  // Each frame is written whole over a surface of the screen's size.
  std::vector<uint16_t> pixels(size_t{640} * 480, 0x1234);
  const platform::FrameSurface frame{pixels.data(), 640, 640, 480, nullptr};
  const int points[][2] = {{-300, -300}, {0, 0}, {320, 240}, {639, 479}, {630, 200}, {5, 475}, {700, 900}};
  for (const auto& p : points) {
    platform::OverrideMouseClientPosition(p);
    UpdateCursorPosition(p[0], p[1]);
    if (TakeCursorOffFrame(frame, platform::PixelLayout::Rgb555, nullptr, 0)) {
      PutCursorOnFrame(frame, platform::PixelLayout::Rgb555);
    }
  }
  platform::OverrideMouseClientPosition(nullptr);
  SetArtRecordSource(nullptr);
  return 0;
}
