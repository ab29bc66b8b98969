// The software cursor's work per presented frame written whole: keeping the frame's pixels under the
// picture and composing the picture over them. The frame copy itself is not counted.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "datagen/art.h"
#include "datagen/cursor_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "view/cursor.h"
#include "world/player_mobile.h"

namespace {

constexpr int kW = 800, kH = 600;

// A frame surface of the screen's size, written whole at every frame.
struct WholeFrame {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{kW} * kH, 0x1234);
  platform::FrameSurface surface{pixels.data(), kW, kW, kH, nullptr};
};

void DrawCursorOnCleanFrame(WholeFrame& frame) {
  if (TakeCursorOffFrame(frame.surface, platform::PixelLayout::Rgb555, nullptr, 0)) {
    PutCursorOnFrame(frame.surface, platform::PixelLayout::Rgb555);
  }
}

void SetUpCursor(std::map<uint32_t, std::vector<uint8_t>>& records) {
  for (int i = 0; i < datagen::kCursorArtTotal; ++i) {
    records[datagen::kFirstCursorArtId + i] = datagen::EncodeRleArt(datagen::MakeCursorArt(i).art);
  }
  SetArtRecordSource([&records](ArtFile, uint32_t entry, uint32_t& length, uint32_t&) -> const uint8_t* {
    auto found = records.find(entry);
    if (found == records.end()) return nullptr;
    length = static_cast<uint32_t>(found->second.size());
    return found->second.data();
  });
  g_gameWindowSize = {kW, kH};
  g_backBufferSize = {kW, kH};
  RecreateBackBuffer();
  for (int32_t i = 0; i < RingSize(); ++i) g_backBuffer[i] = static_cast<uint16_t>(i & 0x7FFF);
  InitCursorState();
  LoadCursors();
  EnableCursorDrawing(1);
  g_inWorld = true;
  CreatePlayerMobile();
  SetCursorKind(0);
}

// The target (28 x 28).
void BM_CursorPerFrame(benchmark::State& state) {
  WholeFrame frame;
  std::map<uint32_t, std::vector<uint8_t>> records;
  SetUpCursor(records);
  SetCursorKind(19);
  SetRingStart(RingSize() - (300 * kW + 410));  // frame pixel (410, 300) is ring index 0
  const int xy[2] = {410, 305};
  platform::OverrideMouseClientPosition(xy);
  UpdateCursorPosition(xy[0], xy[1]);
  for (auto _ : state) {
    DrawCursorOnCleanFrame(frame);
    benchmark::ClobberMemory();
  }
  platform::OverrideMouseClientPosition(nullptr);
  SetArtRecordSource(nullptr);
}
BENCHMARK(BM_CursorPerFrame)->Unit(benchmark::kMicrosecond);

// The same with the pointer moving between frames, so that the picture is chosen again each time.
void BM_CursorPerFrameMoving(benchmark::State& state) {
  WholeFrame frame;
  std::map<uint32_t, std::vector<uint8_t>> records;
  SetUpCursor(records);
  SetRingStart(kW * 123 + 45);
  int i = 0;
  for (auto _ : state) {
    const int xy[2] = {100 + (i * 37) % 600, 100 + (i * 53) % 400};
    platform::OverrideMouseClientPosition(xy);
    DrawCursorOnCleanFrame(frame);
    benchmark::ClobberMemory();
    ++i;
  }
  platform::OverrideMouseClientPosition(nullptr);
  SetArtRecordSource(nullptr);
}
BENCHMARK(BM_CursorPerFrameMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
