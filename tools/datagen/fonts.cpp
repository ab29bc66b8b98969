#include "datagen/fonts.h"

#include <algorithm>

#include "datagen/dataset.h"
#include "datagen/glyph_grids.h"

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

bool WriteAsciiFontsFile(const std::string& folder) {
  std::vector<std::optional<AsciiFontRecord>> fonts;
  for (int number = 0; number < 10; ++number) {
    // Grey ink where only grey takes a hue (0..3 and 7), a warm colour elsewhere.
    bool partial = number <= 3 || number == 7;
    fonts.push_back(SampleAsciiFont(partial ? 0x6318 : static_cast<uint16_t>(0x7E00 | number)));
  }
  return WriteFile(folder, "fonts.mul", EncodeAsciiFonts(fonts));
}

std::vector<uint8_t> EncodeUnicodeFont(const std::map<char16_t, UnicodeGlyphRecord>& glyphs) {
  std::vector<uint8_t> out(65536 * 4, 0);
  for (const auto& [unit, glyph] : glyphs) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    for (int b = 0; b < 4; ++b) out[unit * 4u + b] = static_cast<uint8_t>(offset >> (8 * b));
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

bool WriteUnicodeFontFiles(const std::string& folder) {
  bool ok = WriteFile(folder, "unifont.mul", EncodeUnicodeFont(SampleUnicodeGlyphs(0)));
  ok &= WriteFile(folder, "unifont1.mul", EncodeUnicodeFont(SampleUnicodeGlyphs(1)));
  ok &= WriteFile(folder, "unifont2.mul", EncodeUnicodeFont(SampleUnicodeGlyphs(2)));
  return ok;
}

}  // namespace datagen
