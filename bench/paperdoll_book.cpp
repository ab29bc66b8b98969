// The book editor's worst key: a character typed at the top of a full 64-page book, whose wrap
// carries a word down through every page to the end. Budget: 1 ms per key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "windows/book_gump.h"

namespace {

struct Fonts {
  Fonts() : unicode(datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(1))) {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    UseUnicodeFontBytes(1, unicode.data(), unicode.size());
    ResetUnicodeTextState();
  }
  ~Fonts() {
    FreeUnicodeFonts();
    FreeFonts();
  }
  std::vector<uint8_t> unicode;
};

// The longest line of "word " pieces the page's wrap width takes.
std::u16string FullLine() {
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  std::u16string line = u"word";
  while (FindUnicodeLineBreak((line + u" word").c_str(), kBookWrapWidth) == -2 && line.size() + 5 <= 79) line += u" word";
  SetUnicodeFont(saved);
  return line;
}

void BM_KeyAtTheTopOfAFullBook(benchmark::State& state) {
  Fonts fonts;
  constexpr int kPages = 64;
  auto* book = new BookGump(0, 0, kBookArt, nullptr, "Bench", "Me", kPages, true, true, 2);
  AddGump(book, nullptr);
  const int lines = std::min(kBookMaxLines, kBookPageHeight / book->lineHeight());
  for (int page = 1; page <= kPages; ++page) book->setPage(page, std::vector<std::u16string>(size_t(lines), FullLine()));
  book->onMouseDown(226, 33);  // page 1, line 0, column 0
  book->onMouseUp(226, 33);
  for (auto _ : state) {
    book->onKey('x');
    book->onKey(0xE024);  // home: the next key goes to the top again
    benchmark::DoNotOptimize(book->caret());
  }
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_KeyAtTheTopOfAFullBook)->Unit(benchmark::kMicrosecond);

}  // namespace
