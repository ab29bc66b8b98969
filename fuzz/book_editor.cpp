// The book editor fed by the input: a header (page count, flags, texts), pages of UTF-8 lines, then
// keys and clicks on a book that holds its pages and on one that shows a spread. After each step no
// line passes 79 units and no page holds more lines than 20 or than the fit rule allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "windows/book_gump.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() << 8 | u8()); }
  std::string text() {
    const size_t n = u8() % 48;
    std::string out;
    for (size_t i = 0; i < n && more(); ++i) out.push_back(static_cast<char>(u8()));
    return out;
  }
};

void Check(const BookGump& book) {
  const int fit = std::min(kBookMaxLines, kBookPageHeight / book.lineHeight());
  for (int page = 1; page <= book.pageCount(); ++page) {
    const std::vector<std::u16string> lines = book.pageLines(page);
    if (lines.size() > static_cast<size_t>(fit)) std::abort();
    for (const std::u16string& line : lines) {
      if (line.size() > static_cast<size_t>(kBookMaxColumns)) std::abort();
    }
    if (page > 80) break;  // the pages the input can reach
  }
}

struct Fonts {
  Fonts() {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    unicode = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(1));
    UseUnicodeFontBytes(1, unicode.data(), unicode.size());
  }
  std::vector<uint8_t> unicode;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fonts fonts;
  Input in{data, size};
  const uint8_t flags = in.u8();
  const int pages = in.u16() % 80;
  const std::string title = in.text(), author = in.text();
  auto* book = new BookGump(0, 0, kBookArt, nullptr, title, author, pages, flags & 1, true, 1 + (flags >> 1 & 1));
  AddGump(book, nullptr);
  const int pageMessages = in.u8() % 8;
  for (int p = 0; p < pageMessages && in.more(); ++p) {
    const int number = in.u16() % 90;
    std::vector<std::u16string> lines;
    const int count = in.u8() % 24;
    for (int l = 0; l < count && in.more(); ++l) lines.push_back(DecodeBookLine(in.text().c_str()));
    book->setPage(number, lines);
    Check(*book);
  }
  while (in.more() && IsValidObject(book, __FILE__, __LINE__)) {
    const uint8_t op = in.u8();
    if (op < 16) {
      const int x = in.u8() * 2, y = in.u8();
      book->onMouseDown(x, y);
      book->onMouseUp(x, y);
    } else if (op < 24) {
      static const int kNav[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2E};
      book->onKey(0xE000 + kNav[in.u8() % 9]);
    } else if (op == 24) {
      book->nextPages();
    } else if (op == 25) {
      book->previousPages();
    } else {
      const int key = op < 40 ? (op == 26 ? 8 : op == 27 ? 13 : op) : op < 200 ? op : in.u16();
      book->onKey(key);
    }
    if (IsValidObject(book, __FILE__, __LINE__)) Check(*book);
  }
  DestroyAllGumps();
  FreeDeadGumps();
  return 0;
}
