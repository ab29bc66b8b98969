// Hot paths of drawing: a screen of run-length art through the copy and blend spans, and the
// preparation of an 800x600 frame for presentation (unrolling the ring, repacking to 565).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "datagen/art.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "settings/options.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// A 44x60 tree-like picture: rows of runs with gaps, as static art has.
std::vector<uint16_t> SampleArt() {
  datagen::AsciiArt art;
  art.legend = {{'a', 0x1234}, {'b', 0x4321}, {'c', 0x7FFF}};
  for (int y = 0; y < 60; ++y) {
    std::string row(44, '.');
    for (int x = 0; x < 44; ++x) {
      bool covered = (x + y) % 11 < 8 && std::abs(x - 22) < 8 + y / 3;
      if (covered) row[x] = "abc"[(x * 3 + y) % 3];
    }
    art.rows.push_back(row);
  }
  std::vector<uint8_t> bytes = datagen::EncodeRleArt(art);
  std::vector<uint16_t> words((bytes.size() + 1) / 2);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

int64_t CoveredPixels(const uint16_t* record) {
  int64_t count = 0;
  for (int y = 0; y < RleArtHeight(record); ++y) {
    for (int x = 0; x < RleArtWidth(record); ++x) count += GetRleImagePixel(record, x, y) != 0;
  }
  return count;
}

// Covers the screen with the picture, overlapping its edges so every clip edge is hit.
void DrawArtScreen(benchmark::State& state, SpanFunc span) {
  std::vector<uint16_t> record = SampleArt();
  std::vector<uint16_t> screen(kScreenW * kScreenH, 0x2222);
  SetBlitTarget(screen.data(), kScreenW);
  const Rect clip{0, 0, kScreenW, kScreenH};
  const int64_t perImage = CoveredPixels(record.data());
  int64_t pixels = 0;
  for (auto _ : state) {
    for (int y = -30; y < kScreenH; y += 60) {
      for (int x = -22; x < kScreenW; x += 44) BlitRleImageClipped(span, record.data(), clip, x, y);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
    pixels += perImage * ((kScreenW + 44) / 44) * ((kScreenH + 60) / 60);
  }
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void BM_ArtScreenCopySpan(benchmark::State& state) { DrawArtScreen(state, CopySpan); }
void BM_ArtScreenTranslucentSpan(benchmark::State& state) { DrawArtScreen(state, TranslucentSpan); }
BENCHMARK(BM_ArtScreenCopySpan);
BENCHMARK(BM_ArtScreenTranslucentSpan);

// Keeps one surface and shows nothing, so only the frame's preparation is measured. Keeping the
// frame shown, it hands its surface out as the window's presenter does: the frame is written over the
// one shown last, only where it differs.
class SurfacePresenter : public platform::Presenter {
 public:
  explicit SurfacePresenter(bool keepsShown) : m_keepsShown(keepsShown) {}
  bool beginFrame(int width, int height, platform::PixelLayout, platform::FrameSurface& out) override {
    const bool shown = m_keepsShown && m_pixels.size() == static_cast<size_t>(width) * height;
    m_pixels.resize(static_cast<size_t>(width) * height);
    m_changed = platform::FrameRows{};
    out = platform::FrameSurface{m_pixels.data(), width, width, height, shown ? &m_changed : nullptr};
    return true;
  }
  void endFrame() override {
    benchmark::DoNotOptimize(m_pixels.data());
    benchmark::DoNotOptimize(m_changed);
  }
  bool setFullScreen(bool) override { return true; }
  platform::PixelLayout fullScreenLayout() const override { return platform::PixelLayout::Rgb565; }

 private:
  bool m_keepsShown;
  std::vector<uint16_t> m_pixels;
  platform::FrameRows m_changed;
};

void PrepareFrame(benchmark::State& state, bool fullScreen, bool keepsShown = false) {
  g_gameWindowSize = {800, 600};
  g_backBufferSize = {kScreenW, kScreenH};
  RecreateBackBuffer();
  SetPresenter(std::make_unique<SurfacePresenter>(keepsShown));
  g_inWorld = true;
  std::snprintf(g_optFullScreenRes, sizeof g_optFullScreenRes, "800x600");
  if (fullScreen) InitDirectDrawFullScreen();
  for (int32_t i = 0; i < RingSize(); ++i) g_backBuffer[i] = static_cast<uint16_t>(i & 0x7FFF);
  SetRingStart(kScreenW * 123 + 45);  // four pieces, two linear runs
  for (auto _ : state) PresentFrame();
  ShutdownDirectDraw();
  SetPresenter(nullptr);
}

// Windowed: the ring unrolled in four rectangles.
void BM_PrepareFrameUnrolled(benchmark::State& state) { PrepareFrame(state, false); }
// Full screen on a 565 display: two linear runs repacked from 555.
void BM_PrepareFrameRepacked565(benchmark::State& state) { PrepareFrame(state, true); }
// The same frame again, written over the one shown: each row is compared and none is written (an idle
// client's frames), windowed and repacked.
void BM_PrepareFrameUnrolledUnchanged(benchmark::State& state) { PrepareFrame(state, false, true); }
void BM_PrepareFrameRepacked565Unchanged(benchmark::State& state) { PrepareFrame(state, true, true); }
BENCHMARK(BM_PrepareFrameUnrolled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareFrameUnrolledUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareFrameRepacked565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareFrameRepacked565Unchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
