// One whole gump layer pass on an 800x600 buffer: 30 overlapping top-level windows of 200x150, each
// drawing gump art (about a quarter of it see-through) through DrawGumpInRect; the pass saves the
// world under them, draws them, presents to a copying capture presenter and restores the world.
// Beside it the frames of idle steps over the same windows: nothing changed, one small button
// changed, and that button beside a window drawn again the same before every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/validity.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "platform/presenter.h"
#include "settings/options.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600, kGumpW = 200, kGumpH = 150, kGumps = 30;
constexpr uint32_t kArt = 1;

// Runs of ten pixels in three colours; a quarter of the runs are see-through.
datagen::AsciiArt WindowArt() {
  datagen::AsciiArt art;
  art.legend = {{'a', 0x1234}, {'b', 0x4321}, {'c', 0x7FFF}};
  for (int y = 0; y < kGumpH; ++y) {
    std::string row(kGumpW, '.');
    for (int x = 0; x < kGumpW; ++x) {
      if ((x / 10 + y / 10) % 4 != 0) row[size_t(x)] = static_cast<char>('a' + (x / 10) % 3);
    }
    art.rows.push_back(row);
  }
  return art;
}

class ArtWindow : public Gump {
 public:
  ArtWindow(int x, int y) : Gump(x, y, 0, nullptr, 0, kGumpW, kGumpH) {
    artId = static_cast<int>(kArt);
    AddGump(this, nullptr);
  }
  void draw(const Rect& clip) override {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(this, ax, ay);
    DrawGumpInRect(CopySpanTransparent, artId, clip, ax, ay, g_gumpLayerTarget);
  }
};

// A small button that changes at every frame (a blinking button): its look is one of its fields.
class BlinkingButton : public Gump {
 public:
  BlinkingButton(int x, int y) : Gump(x, y, 0, nullptr, 0, 60, 24) { AddGump(this, nullptr); }
  void draw(const Rect& clip) override {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(this, ax, ay);
    if (lit) DrawGumpInRect(CopySpanTransparent, static_cast<int>(kArt), clip, ax, ay, g_gumpLayerTarget);
  }
  int lit = 0;
};

// The scene of the passes: 30 windows over a scrolled 800x600 view, presented to a capture presenter.
struct WindowScene {
  datagen::IndexedRecord record = datagen::GumpArtRecord(WindowArt());

  WindowScene() {
    CreateLiveObjectRegistry();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump || entry != kArt) return nullptr;
      length = static_cast<uint32_t>(record.bytes->size());
      extra = record.extra;
      return record.bytes->data();
    });
    g_gameWindowSize = {kScreenW, kScreenH};
    g_backBufferSize = {kScreenW, kScreenH};
    RecreateBackBuffer();
    SetRingStart(kScreenW * 217 + 333);  // a scrolled view: the pass cuts at the seam
    for (int i = 0; i < kScreenW * kScreenH; ++i) g_backBuffer[i] = static_cast<uint16_t>(i * 7);
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    InitGumpSystem();
    g_gumpLayerSuspended = false;
    for (int i = 0; i < kGumps; ++i) new ArtWindow((i * 97) % (kScreenW - kGumpW), (i * 61) % (kScreenH - kGumpH));
  }
  ~WindowScene() {
    ShutdownGumpSystem();
    SetPresenter(nullptr);
    SetArtRecordSource(nullptr);
  }
};

void BM_GumpLayerPass(benchmark::State& state) {
  WindowScene scene;
  const Rect screen{0, 0, kScreenW, kScreenH};
  for (auto _ : state) RedrawGumpLayer(screen, true);
  const double pixels = double(kGumps) * kGumpW * kGumpH * 0.75;
  state.counters["pixels_per_second"] = benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GumpLayerPass)->Unit(benchmark::kMillisecond);

// The frame of an idle step: the same windows, nothing changed since the frame shown. It looks at
// every window's state and draws and presents nothing.
void BM_FrameNothingChanged(benchmark::State& state) {
  WindowScene scene;
  RedrawGumpLayerChanges(nullptr, 0);
  const uint64_t drawn = g_gumpLayerCounts.pixelsDrawn, presented = g_pixelsPresented;
  for (auto _ : state) RedrawGumpLayerChanges(nullptr, 0);
  state.counters["pixels_drawn"] = double(g_gumpLayerCounts.pixelsDrawn - drawn);
  state.counters["pixels_presented"] = double(g_pixelsPresented - presented);
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);

// The frame of a step in which one 60x24 button among the windows changed: only its rectangle is
// drawn and presented.
void BM_FrameOneBlinkingButton(benchmark::State& state) {
  WindowScene scene;
  auto* button = new BlinkingButton(371, 283);
  RedrawGumpLayerChanges(nullptr, 0);
  const uint64_t drawn = g_gumpLayerCounts.pixelsDrawn;
  for (auto _ : state) {
    button->lit = !button->lit;
    RedrawGumpLayerChanges(nullptr, 0);
  }
  state.counters["pixels_drawn_per_frame"] =
      double(g_gumpLayerCounts.pixelsDrawn - drawn) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FrameOneBlinkingButton)->Unit(benchmark::kMicrosecond);

// The frames of a quiet world: a small button that changes at every frame, beside a window whose
// picture is drawn again before every frame, the same each time (a status window), whose pixels are
// then read again to tell that it looks the same.
class RepaintedWindow : public Gump {
 public:
  RepaintedWindow(int x, int y) : Gump(x, y, 0, nullptr, 0, 260, 180) {
    layers.resize(1);
    layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{260}, uint16_t{180});
    AddGump(this, nullptr);
  }
  // Written again as it was (a new revision of the same pixels).
  void repaint() { layers[0].bitmap->pixels.data()[0] = 0x1234; }
};

void BM_FrameBlinkingButtonBesideRepaintedWindow(benchmark::State& state) {
  WindowScene scene;
  auto* window = new RepaintedWindow(420, 300);
  auto* button = new BlinkingButton(371, 283);
  RedrawGumpLayerChanges(nullptr, 0);
  const uint64_t drawn = g_gumpLayerCounts.pixelsDrawn;
  for (auto _ : state) {
    button->lit = !button->lit;
    window->repaint();
    RedrawGumpLayerChanges(nullptr, 0);
  }
  state.counters["pixels_drawn_per_frame"] =
      double(g_gumpLayerCounts.pixelsDrawn - drawn) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FrameBlinkingButtonBesideRepaintedWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
