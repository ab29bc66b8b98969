// Layout and drawing of long HTML pages: MeasureHtml and RenderHtml into a 400x300 text area scrolled
// to the middle, over generated pages of 30,000 and 120,000 characters (headings, paragraphs, links,
// BASEFONT changes, line breaks). Items are characters of the page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "gump/html_document.h"
#include "graphics/unicode_fonts.h"

namespace {

struct Fonts {
  std::vector<uint8_t> bytes[3];
  Fonts() {
    for (int f = 0; f < 3; ++f) {
      bytes[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
      UseUnicodeFontBytes(f, bytes[f].data(), bytes[f].size());
    }
  }
};

std::u16string Page(size_t characters) {
  static const std::u16string kWords[] = {u"lorem", u"ipsum", u"dolor", u"sit", u"amet", u"consectetur",
                                          u"adipiscing", u"elit", u"sed", u"do", u"eiusmod", u"tempor"};
  std::u16string page;
  size_t word = 0;
  int block = 0;
  while (page.size() < characters) {
    page += u"<H2>Heading " + std::u16string(1, static_cast<char16_t>(u'A' + block % 26)) + u"</H2>";
    page += u"<P>";
    for (int w = 0; w < 60; ++w) page += kWords[word++ % 12] + u" ";
    page += u"<A HREF=\"http://example.org/\">a link</A> and more text<BR>";
    page += u"<B>bold words</B> then <BASEFONT SIZE=2>";
    for (int w = 0; w < 30; ++w) page += kWords[word++ % 12] + u" ";
    page += u"</BASEFONT>";  // which closes the paragraph too
    ++block;
  }
  page.resize(characters);
  return page;
}

void BM_MeasureHtml(benchmark::State& state) {
  static Fonts fonts;
  const std::u16string page = Page(static_cast<size_t>(state.range(0)));
  HtmlDocument doc(page, 0, 0x7FFF);
  state.counters["runs"] = doc.runCount();
  for (auto _ : state) {
    int w = 0, h = 0;
    MeasureHtml(&doc, 400, &w, &h);
    benchmark::DoNotOptimize(h);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenderHtml(benchmark::State& state) {
  static Fonts fonts;
  const std::u16string page = Page(static_cast<size_t>(state.range(0)));
  HtmlDocument doc(page, 0, 0x7FFF);
  std::vector<uint16_t> pixels(400 * 300);
  int w = 0, h = 0;
  MeasureHtml(&doc, 400, &w, &h);
  const int scroll = h / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderHtml(&doc, pixels.data(), 400, 300, nullptr, scroll, -1, -1, true));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_MeasureHtml)->Arg(30000)->Arg(120000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHtml)->Arg(30000)->Arg(120000)->Unit(benchmark::kMicrosecond);
