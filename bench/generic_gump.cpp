// A server-described window of 200 elements (a 600x400 frame, 60 pictures, 80 texts, 20 buttons, 20
// switches, 10 entries, 5 HTML areas on three pages): the layout text read alone, and read, built and
// first laid out, and one relayout as a click or key does it; and one layout of a window holding a
// single element of the largest size, of each kind.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "datagen/fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "graphics/unicode_fonts.h"
#include "windows/generic_gump.h"
#include "windows/generic_gump_parser.h"

namespace {

struct Setup {
  std::vector<uint8_t> fonts[3];
  Setup() {
    CreateLiveObjectRegistry();
    InitGumpSystem();
    g_backBufferSize = {800, 600};
    for (int f = 0; f < 3; ++f) {
      fonts[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
      UseUnicodeFontBytes(f, fonts[f].data(), fonts[f].size());
    }
  }
};

std::string Layout() {
  std::string s = "{resizepic 0 0 9200 600 400}";
  auto n = [](int v) { return std::to_string(v); };
  for (int page = 1; page <= 3; ++page) {
    s += "{page " + n(page) + "}";
    for (int i = 0; i < 20; ++i) s += "{gumppic " + n(10 + i * 25) + " 20 " + n(5000 + i) + "}";
    for (int i = 0; i < 27; ++i) s += "{text " + n(10 + (i % 9) * 60) + " " + n(60 + (i / 9) * 20) + " 0 " + n(i % 8) + "}";
    for (int i = 0; i < 7; ++i) s += "{button " + n(10 + i * 80) + " 360 4005 4007 1 0 " + n(i) + "}";
    for (int i = 0; i < 7; ++i) s += "{checkbox " + n(10 + i * 80) + " 330 210 211 0 " + n(100 + i) + "}";
    for (int i = 0; i < 3; ++i) s += "{textentry " + n(10 + i * 190) + " 300 180 20 0 " + n(200 + i) + " 1}";
    if (page < 3) s += "{htmlgump 300 150 280 120 2 1 1}{htmlgump 10 150 280 120 3 0 0}";
    else s += "{htmlgump 300 150 280 120 2 1 1}";
  }
  return s;
}

const std::vector<std::u16string> kLines = {u"Hello there", u"A longer line of text", u"<B>HTML</B> words and more",
                                            u"Second HTML text", u"Name", u"Value", u"Rain", u"Snow"};

void BM_ParseLayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  for (auto _ : state) {
    auto* gump = new GenericGump(0, 0, "", 0, kLines, 1, 1);
    GenericGumpParser(*gump, kLines).parse(layout.data(), layout.size());
    benchmark::DoNotOptimize(gump->elementCount());
    state.PauseTiming();
    DestroyAllGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMicrosecond);

void BM_ParseBuildAndLayOut(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  for (auto _ : state) {
    auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
    benchmark::DoNotOptimize(gump->width);
    state.PauseTiming();
    DestroyAllGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseBuildAndLayOut)->Unit(benchmark::kMicrosecond);

void BM_Relayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
  for (auto _ : state) {
    gump->layout();
    benchmark::DoNotOptimize(gump->width);
  }
  DestroyAllGumps();
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMicrosecond);

// The largest elements the server can describe, one per window: a layout follows the screen.
const char* const kHuge[] = {"{resizepic 0 0 9200 4096 4096}",        "{checkertrans 0 0 4096 4096}",
                             "{gumppictiled 0 0 4096 4096 5000}",     "{croppedtext 0 0 4096 4096 0 1}",
                             "{textentry 0 0 4096 4096 0 1 1}",       "{htmlgump 0 0 4096 4096 2 1 1}",
                             "{tilepic 0 0 4096}{checkertrans -4000 -4000 4096 4096}"};

void BM_HugeElementLayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = kHuge[state.range(0)];
  state.SetLabel(layout);
  auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
  for (auto _ : state) {
    gump->layout();
    benchmark::DoNotOptimize(gump->width);
  }
  DestroyAllGumps();
}
BENCHMARK(BM_HugeElementLayout)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
