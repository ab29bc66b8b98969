// Unicode text: a paragraph of about 2,000 units (Latin words, CJK, line feeds) wrapped at 300
// pixels, drawn into an 800x600 buffer and measured. Items processed are units laid out, so the
// reported rate is glyphs per second for drawing and measuring apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/unicode_text.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kWrap = 300;

std::u16string Paragraph() {
  const char16_t* pieces[] = {u"Quick brown foxes jump over lazy dogs, ", u"\u65E5\u672C\u4EBA\u4E2D\u53E3\u3002",
                              u"THE 12 QUESTS OF THE DAY: ", u"\n", u"gold; silver & iron (mined) ", u"why? "};
  std::u16string text;
  for (int i = 0; text.size() < 2000; ++i) text += pieces[i % 6];
  return text;
}

struct Fonts {
  Fonts() : font(datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(0))) {
    UseUnicodeFontBytes(0, font.data(), font.size());
    ResetUnicodeTextState();
  }
  ~Fonts() { FreeUnicodeFonts(); }
  std::vector<uint8_t> font;
};

void BM_DrawUnicodeTextWrapped(benchmark::State& state) {
  Fonts fonts;
  const std::u16string text = Paragraph();
  std::vector<uint16_t> buffer(static_cast<size_t>(kWidth) * kHeight);
  const Rect clip{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    DrawUnicodeTextWrapped(buffer.data(), kWrap, kWidth, text.c_str(), 10, 0, 0x7FFF, clip, 0);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DrawUnicodeTextWrapped);

void BM_MeasureUnicodeTextWrapped(benchmark::State& state) {
  Fonts fonts;
  const std::u16string text = Paragraph();
  for (auto _ : state) {
    int width = 0, height = 0, extra = 0;
    MeasureUnicodeTextWrapped(text.c_str(), kWrap, &width, &height, &extra);
    benchmark::DoNotOptimize(height);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureUnicodeTextWrapped);

}  // namespace
