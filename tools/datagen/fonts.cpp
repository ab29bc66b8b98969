#include "datagen/fonts.h"

#include <algorithm>

#include "datagen/dataset.h"
#include "datagen/glyph_grids.h"
#include "datagen/reading_glyphs.h"

namespace datagen {

namespace {

constexpr int kUnicodeBaselineRow = 12;  // rows from the line's top to the reference row

size_t RowsWidth(const std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  return width;
}

}  // namespace

AsciiGlyphRecord AsciiGlyphFromRows(const std::vector<std::string>& rows, uint16_t ink, uint16_t second,
                                    uint8_t descent) {
  AsciiGlyphRecord glyph;
  glyph.width = static_cast<uint8_t>(RowsWidth(rows));
  glyph.height = static_cast<uint8_t>(rows.size());
  glyph.descent = descent;
  for (const std::string& row : rows) {
    for (size_t c = 0; c < glyph.width; ++c) {
      char cell = c < row.size() ? row[c] : '.';
      glyph.pixels.push_back(cell == '#' ? ink : cell == '+' ? second : 0);
    }
  }
  return glyph;
}

std::vector<uint8_t> EncodeAsciiFonts(const std::vector<std::optional<AsciiFontRecord>>& fonts) {
  std::vector<uint8_t> out;
  for (const std::optional<AsciiFontRecord>& font : fonts) {
    PutU8(out, font ? 1 : 0);
    if (!font) continue;
    for (size_t i = 0; i < 224; ++i) {
      const AsciiGlyphRecord& glyph = i < font->glyphs.size() ? font->glyphs[i] : AsciiGlyphRecord{};
      PutU8(out, glyph.width);
      PutU8(out, glyph.height);
      PutU8(out, glyph.descent);
      for (size_t p = 0; p < static_cast<size_t>(glyph.width) * glyph.height; ++p) {
        PutU16(out, p < glyph.pixels.size() ? glyph.pixels[p] : 0);
      }
    }
  }
  return out;
}

AsciiFontRecord SampleAsciiFont(uint16_t ink) {
  AsciiFontRecord font;
  font[' '] = AsciiGlyphRecord{3, 0, 0, {}};
  for (const GlyphGrid& grid : SampleGlyphGrids()) {
    if (grid.unit > 255) continue;
    font[grid.unit] = AsciiGlyphFromRows(GridRows(grid.rows), ink, 0, static_cast<uint8_t>(grid.descent));
  }
  return font;
}

AsciiFontRecord ReadingAsciiFont(uint16_t ink, int scale, int leading, int across, uint16_t outline) {
  AsciiFontRecord font;
  font[' '] = AsciiGlyphRecord{static_cast<uint8_t>(kReadingSpaceWidth * across), 0, 0, {}};
  const int edge = outline != 0 ? 1 : 0;
  for (const ReadingGlyph& glyph : ReadingGlyphs()) {
    std::vector<std::string> rows(static_cast<size_t>(leading), std::string());
    for (const std::string& row : glyph.rows) {
      std::string wide(static_cast<size_t>(edge), '.');
      for (char c : row + '.') wide.append(static_cast<size_t>(across), c);
      for (int i = 0; i < scale; ++i) rows.push_back(wide);
    }
    if (edge) {
      // The outline: every empty pixel beside or corner to corner with the ink, in a column put
      // before the glyph, the blank column after it and a row put below its tails.
      rows.emplace_back();
      const size_t width = RowsWidth(rows);
      for (std::string& row : rows) row.resize(width, '.');
      std::vector<std::string> outlined = rows;
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c) {
          if (rows[r][c] == '#') continue;
          for (size_t nr = r == 0 ? 0 : r - 1; nr <= r + 1 && nr < rows.size(); ++nr)
            for (size_t nc = c == 0 ? 0 : c - 1; nc <= c + 1 && nc < width; ++nc)
              if (rows[nr][nc] == '#') outlined[r][c] = '+';
        }
      rows = std::move(outlined);
    }
    font[static_cast<unsigned char>(glyph.code)] =
        AsciiGlyphFromRows(rows, ink, outline, static_cast<uint8_t>(kReadingGlyphDescent * scale + edge));
  }
  return font;
}

// The heights a line measures ("Aq"), and why:
// - 12 (fonts 9 and 2, with their ring's row): the small print of the journal, the shop and
//   bill rows and the list fields, two blank rows apart from the next line; font 2 also titles the
//   character list, on the 44 rows of its frame's top edge from row 34;
// - 12 (font 7) and 13 (font 1, with its ring's row): labels and values; the paperdoll's title lines
//   are 13 apart, and a picker's entries stand as far apart as their text plus 6, so that its
//   16-pixel boxes do not overlap;
// - 13 (fonts 6 and 8): the tip window's lines, 14 apart, and the spellbook's texts;
// - 14 (font 4): the book, whose author field is one line of this font plus 4 high and must hold
//   the 18-pixel line of the Unicode font it edits in (the title field two);
// - 15 (font 3): the texts over the world, the 14 rows of font 4 and the row of its outline below the
//   tails, one line of a text over the world as tall as the line its life is counted by;
// - 20 (font 0) and 21 (font 5, with its ring's row): the large print at twice the height. Font 0 is
//   twice as wide as well; font 5 keeps the small print's width (and its ring's column), as its
//   fields and columns must hold their texts: the log-in
//   fields' and the appearance screen's 16 characters in 203 pixels, the character rows' 30 in 258,
//   the server rows' latency "999ms" and loss "100%" in their 50-pixel columns, and the signature
//   across the bill in 124.
ReadingFontLook DataSetFontLook(int number) {
  static constexpr ReadingFontLook kLooks[10] = {{2, 2, 2}, {1, 3, 1}, {1, 2, 1}, {1, 5, 1}, {1, 5, 1},
                                                 {2, 2, 1}, {1, 4, 1}, {1, 3, 1}, {1, 4, 1}, {1, 2, 1}};
  return kLooks[number >= 0 && number < 10 ? number : 1];
}

// Fonts 1 and 2 carry light inks (hue 902's, the profession title's) over pictures that other windows
// share under dark texts, and hue their grey alone, so a dark ring keeps them readable anywhere. Font
// 9, the lists' small print, font 5, the server rows' light print on the large frame's light centre
// (which the messenger's dark red notices need), and font 6, whose own light ink writes the tips on
// the journal's light pane and titles the skills window and the spellbook on their dark pictures, hue
// every pixel by its red: their ring has none, and every hue's level 0 is dark. The other fonts that
// hue every pixel (4, 8) keep their own ground.
uint16_t DataSetFontOutline(int number) {
  if (number == 5 || number == 6 || number == 9) return kHuedFontOutline;
  return number == 1 || number == 2 || number == 3 ? kWorldTextOutline : 0;
}

uint16_t DataSetFontInk(int number) {
  const bool partial = number <= 3 || number == 7;
  return partial ? 0x6318 : static_cast<uint16_t>(0x7E00 | number);
}

std::vector<uint8_t> DataSetAsciiFontBytes() {
  std::vector<std::optional<AsciiFontRecord>> fonts;
  for (int number = 0; number < 10; ++number) {
    const ReadingFontLook look = DataSetFontLook(number);
    fonts.push_back(ReadingAsciiFont(DataSetFontInk(number), look.scale, look.leading, look.across,
                                    DataSetFontOutline(number)));
  }
  return EncodeAsciiFonts(fonts);
}

bool WriteAsciiFontsFile(const std::string& folder) { return WriteFile(folder, "fonts.mul", DataSetAsciiFontBytes()); }

std::vector<uint8_t> EncodeUnicodeFont(const std::map<char16_t, UnicodeGlyphRecord>& glyphs) {
  std::vector<uint8_t> out(65536 * 4, 0);
  for (const auto& [unit, glyph] : glyphs) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    StoreU32(out.data() + unit * 4u, offset);
    const size_t width = RowsWidth(glyph.rows);
    PutU8(out, static_cast<uint8_t>(glyph.xOffset));
    PutU8(out, static_cast<uint8_t>(glyph.yOffset));
    PutU8(out, static_cast<uint8_t>(width));
    PutU8(out, static_cast<uint8_t>(glyph.rows.size()));
    for (const std::string& row : glyph.rows) {
      for (size_t byte = 0; byte < (width + 7) / 8; ++byte) {
        uint8_t bits = 0;
        for (size_t bit = 0; bit < 8; ++bit) {
          size_t c = byte * 8 + bit;
          if (c < row.size() && row[c] == '#') bits |= static_cast<uint8_t>(0x80 >> bit);
        }
        PutU8(out, bits);
      }
    }
  }
  return out;
}

std::map<char16_t, UnicodeGlyphRecord> SampleUnicodeGlyphs(int font) {
  std::map<char16_t, UnicodeGlyphRecord> glyphs;
  for (const GlyphGrid& grid : SampleGlyphGrids()) {
    if (font == 2 && grid.unit > 255) continue;
    UnicodeGlyphRecord glyph;
    glyph.rows = GridRows(grid.rows);
    glyph.xOffset = static_cast<int8_t>(font == 1 ? 1 : 0);
    glyph.yOffset = static_cast<int8_t>(kUnicodeBaselineRow + grid.descent - static_cast<int>(glyph.rows.size()) + 1);
    glyphs[grid.unit] = glyph;
  }
  return glyphs;
}

namespace {

// A reading glyph's nine rows on the Unicode line.
UnicodeGlyphRecord ReadingUnicodeGlyph(int font, std::vector<std::string> rows) {
  constexpr int kCapitalRows = kReadingGlyphRows - kReadingGlyphDescent;
  UnicodeGlyphRecord glyph;
  glyph.rows = std::move(rows);
  // Rows left empty below a glyph are not stored.
  while (glyph.rows.size() > static_cast<size_t>(kCapitalRows) && glyph.rows.back().find('#') == std::string::npos)
    glyph.rows.pop_back();
  glyph.xOffset = static_cast<int8_t>(font == 1 ? 1 : 0);
  // The tails end on the row below the sample's reference row, as the sample's tails do: a field
  // one line of text high and a margin of two rows round it holds the whole glyph.
  glyph.yOffset = static_cast<int8_t>(kUnicodeBaselineRow + 1 - kReadingGlyphRows + 1);
  return glyph;
}

// Small letters of the Latin-1 range that names from a server carry: the reading glyph of the plain
// letter with its mark in the two empty rows above it (the cedilla in the two below).
struct MarkedLetter {
  char16_t unit;
  char letter;
  int firstRow;
  const char* mark;  // rows from firstRow, '|' between rows
};
constexpr const char* kAcute = "...#.|..#..";
constexpr const char* kGrave = ".#...|..#..";
constexpr const char* kCircumflex = "..#..|.#.#.";
constexpr const char* kDiaeresis = ".#.#.";
constexpr const char* kTilde = ".##.#|#..#.";
constexpr MarkedLetter kMarkedLetters[] = {
    {u'\u00E0', 'a', 0, kGrave},  {u'\u00E1', 'a', 0, kAcute},      {u'\u00E2', 'a', 0, kCircumflex},
    {u'\u00E4', 'a', 1, kDiaeresis}, {u'\u00E7', 'c', 7, "..#..|.##.."}, {u'\u00E8', 'e', 0, kGrave},
    {u'\u00E9', 'e', 0, kAcute},  {u'\u00EA', 'e', 0, kCircumflex}, {u'\u00EB', 'e', 1, kDiaeresis},
    {u'\u00F1', 'n', 0, kTilde},  {u'\u00F3', 'o', 0, kAcute},      {u'\u00F6', 'o', 1, kDiaeresis},
    {u'\u00FA', 'u', 0, kAcute},  {u'\u00FC', 'u', 1, kDiaeresis},
};

std::vector<std::string> MarkedRows(const MarkedLetter& marked) {
  std::vector<std::string> rows;
  for (const ReadingGlyph& reading : ReadingGlyphs())
    if (reading.code == marked.letter) rows = reading.rows;
  const std::vector<std::string> mark = GridRows(marked.mark);
  for (size_t r = 0; r < mark.size() && marked.firstRow + r < rows.size(); ++r) {
    std::string& row = rows[static_cast<size_t>(marked.firstRow) + r];
    for (size_t c = 0; c < mark[r].size() && c < row.size(); ++c)
      if (mark[r][c] == '#') row[c] = '#';
  }
  return rows;
}

}  // namespace

std::map<char16_t, UnicodeGlyphRecord> DataSetUnicodeGlyphs(int font) {
  std::map<char16_t, UnicodeGlyphRecord> glyphs = SampleUnicodeGlyphs(font);
  for (const ReadingGlyph& reading : ReadingGlyphs())
    glyphs[static_cast<char16_t>(static_cast<unsigned char>(reading.code))] = ReadingUnicodeGlyph(font, reading.rows);
  for (const MarkedLetter& marked : kMarkedLetters) glyphs[marked.unit] = ReadingUnicodeGlyph(font, MarkedRows(marked));
  return glyphs;
}

bool WriteUnicodeFontFiles(const std::string& folder) {
  bool ok = WriteFile(folder, "unifont.mul", EncodeUnicodeFont(DataSetUnicodeGlyphs(0)));
  ok &= WriteFile(folder, "unifont1.mul", EncodeUnicodeFont(DataSetUnicodeGlyphs(1)));
  ok &= WriteFile(folder, "unifont2.mul", EncodeUnicodeFont(DataSetUnicodeGlyphs(2)));
  return ok;
}

}  // namespace datagen
