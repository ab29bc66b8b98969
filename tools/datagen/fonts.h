// "fonts.mul" (the ASCII fonts: a presence byte per font number, then 224 glyph records of width,
// height, descent and 16-bit pixels) and the one-bit Unicode font files "unifont.mul",
// "unifont1.mul", "unifont2.mul" (65536 glyph offsets, then x offset, y offset, width, height and
// rows of bits).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

struct AsciiGlyphRecord {
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t descent = 0;
  std::vector<uint16_t> pixels;  // width x height
};

// 224 glyphs, for codes 32..255.
struct AsciiFontRecord {
  std::vector<AsciiGlyphRecord> glyphs = std::vector<AsciiGlyphRecord>(224);
  AsciiGlyphRecord& operator[](int code) { return glyphs.at(static_cast<size_t>(code - 32)); }
};

// A glyph from rows of text: '#' is the ink colour, '+' the second colour, anything else transparent.
AsciiGlyphRecord AsciiGlyphFromRows(const std::vector<std::string>& rows, uint16_t ink, uint16_t second = 0,
                                    uint8_t descent = 0);
// Font numbers in order; an empty slot is written as absent (one 0 byte).
std::vector<uint8_t> EncodeAsciiFonts(const std::vector<std::optional<AsciiFontRecord>>& fonts);
// The sample pictures in one ink colour, with a 3-pixel space: five-pixel capitals that tests
// measure by hand.
AsciiFontRecord SampleAsciiFont(uint16_t ink);
// The reading glyphs in one ink colour, each pixel drawn `across` pixels wide and `scale` high, with
// `leading` blank rows above the capitals and a blank column after each glyph: every glyph of the
// font has the same height, so a line of text measures leading + 9 x scale whatever it holds, the
// two lowest rows x scale below the reference row. A non-zero `outline` rings every stroke with that
// colour (one pixel, the corners too): the glyph gains a column before it and a row below its tails,
// and the line one row of height.
AsciiFontRecord ReadingAsciiFont(uint16_t ink, int scale, int leading, int across, uint16_t outline = 0);
// The height scale, leading and width scale of each of the data set's fonts 0..9.
struct ReadingFontLook {
  int scale, leading, across;
};
ReadingFontLook DataSetFontLook(int number);
// The ink of each of the data set's fonts: grey for the fonts whose grey alone takes a hue (0..3
// and 7), a warm colour for the others.
uint16_t DataSetFontInk(int number);
// The colour that rings the glyphs of font 3, the font of the texts over the world (speech, labels,
// system lines, the typed speech line), which stand on whatever the scene shows, and of fonts 1 and 2,
// whose light inks stand on pictures shared with dark texts: near black, and not grey, so that a hue
// (which these fonts take on their grey alone) leaves it dark; its blue stays above
// its red even where "ShadedFonts" darkens the glyph's lowest row most (by 7).
constexpr uint16_t kWorldTextOutline = 1 << 10 | 2 << 5 | 10;
// The colour that rings the glyphs of fonts 5 and 9, whose every pixel takes the hue it is drawn in
// by its red: near black with no red, so that it takes level 0 of a ramp, which every hue of the data
// set keeps dark. ("ShadedFonts", off by default, lifts every channel to 1 at least: the ring then takes
// level 1, a hue's light text colour.)
constexpr uint16_t kHuedFontOutline = 2 << 5 | 8;
// The outline of each of the data set's fonts (0: none).
uint16_t DataSetFontOutline(int number);
// The bytes of the data set's "fonts.mul": fonts 0..9 of the reading glyphs.
std::vector<uint8_t> DataSetAsciiFontBytes();
// The data set's "fonts.mul".
bool WriteAsciiFontsFile(const std::string& folder);

struct UnicodeGlyphRecord {
  int8_t xOffset = 0;
  int8_t yOffset = 0;
  std::vector<std::string> rows;  // '#' ink
};

// The file's bytes: the offset table followed by the glyphs in unit order.
std::vector<uint8_t> EncodeUnicodeFont(const std::map<char16_t, UnicodeGlyphRecord>& glyphs);
// The sample pictures with their places on an 18-row line; font 1 sits one column further right,
// font 2 carries no CJK characters.
std::map<char16_t, UnicodeGlyphRecord> SampleUnicodeGlyphs(int font);
// The data set's glyphs: the reading glyphs for printable ASCII, a few accented small letters of the
// Latin-1 range (é, ü, ñ, ç and their kin) and the sample's CJK characters, on rows 5 to 13 of the
// 18-row line; font 1 sits one column further right, font 2 carries no CJK characters.
std::map<char16_t, UnicodeGlyphRecord> DataSetUnicodeGlyphs(int font);
// The data set's three Unicode font files.
bool WriteUnicodeFontFiles(const std::string& folder);

}  // namespace datagen
