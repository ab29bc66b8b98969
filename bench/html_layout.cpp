// Layout and drawing of long HTML pages: MeasureHtml and RenderHtml into a 400x300 text area scrolled
// to the middle, over generated pages of 30,000 and 120,000 characters (headings, paragraphs, links,
// BASEFONT changes, line breaks). Items are characters of the page. And a page in a text area of
// 4096 x 4096 (the largest a server's HTML area may claim): drawn whole, and drawn for the 640 x 480
// part a screen shows, as the control of such an area does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/html_document.h"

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

void BM_RenderHugeArea(benchmark::State& state) {
  static Fonts fonts;
  const std::u16string page = Page(30000);
  HtmlDocument doc(page, 0, 0x7FFF);
  constexpr int kSide = 4096, kScreenW = 640, kScreenH = 480;
  const bool part = state.range(0) != 0;
  state.SetLabel(part ? "the screen's part" : "whole");
  std::vector<uint16_t> pixels(part ? size_t{kScreenW} * kScreenH : size_t{kSide} * kSide);
  const Rect area{0, 0, kSide, kSide};
  for (auto _ : state) {
    if (part) {
      benchmark::DoNotOptimize(
          RenderHtmlPart(&doc, pixels.data(), kScreenW, kScreenH, 0, 0, area, 0, -1, -1, true));
    } else {
      benchmark::DoNotOptimize(RenderHtml(&doc, pixels.data(), kSide, kSide, &area, 0, -1, -1, true));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}

}  // namespace

BENCHMARK(BM_RenderHugeArea)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureHtml)->Arg(30000)->Arg(120000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHtml)->Arg(30000)->Arg(120000)->Unit(benchmark::kMicrosecond);
