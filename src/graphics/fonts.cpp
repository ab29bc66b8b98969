/*
 * Loads the ASCII fonts from one file and draws, cuts, wraps and measures text with them on 16-bit
 * pixels. InitFonts fills g_asciiFonts, and the functions taking a font number look it up there
 * through FontOf, where null means not loaded. All drawing ends in DrawAsciiGlyph, whose y is the
 * baseline row, while DrawAsciiTextWrapped takes the top of the text and adds each line's
 * baseline. The wrapped functions share LayOutWrapped, so drawing, measuring and character
 * positions break a text alike when given the same width and indent.
 */
#include "graphics/fonts.h"

#include <algorithm>
#include <cstring>

#include "base/report.h"
#include "graphics/back_buffer.h"
#include "graphics/file_bytes.h"
#include "graphics/glyph_watch.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "platform/dialog.h"
#include "settings/options.h"

std::unique_ptr<AsciiFont> g_asciiFonts[kAsciiFontCount];

namespace {

constexpr const char* kFontFileName = "fonts.mul";
// Longest text the one-line cut and the word wrap lay out (the UTF-16 cut takes two more).
constexpr int kLayoutTextMax = 254;
constexpr int kWideEllipsisTextMax = 256;

// Fonts whose grey pixels alone take a hue; the rest of 0..8 (and all above) recolour every pixel.
constexpr bool kPartialHueFonts[9] = {true, true, true, true, false, false, false, true, false};

// Null stands both for a number out of range and for a slot the file left empty.
const AsciiFont* FontOf(int font) {
  if (font < 0 || font >= kAsciiFontCount) return nullptr;
  return g_asciiFonts[font].get();
}

int CharWidth(const AsciiFont* font, unsigned code) {
  if (!font || code < kAsciiFirstCode || code > 255) return 0;
  // No null check is needed on the glyph: ReadFont returns a font only once all its glyphs are
  // set.
  return font->glyphs[code - kAsciiFirstCode]->width;
}

int TextLength(const char* text, int limit) {
  if (!text) return 0;
  int n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

void ShowMissingFont() { platform::ShowMessageBox("Missing Font!", "Error", platform::BoxIcon::None); }

// Reads the file front to back; a field that does not fit in what is left ends the reading.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // m_at never passes the end as long as callers ask here before each read, so the subtraction
  // cannot wrap. The read methods themselves check nothing.
  bool has(size_t count) const { return count <= m_bytes.size() - m_at; }
  uint8_t u8() { return m_bytes[m_at++]; }
  uint16_t u16() {
    // Low byte first: bytes 0x34 0x12 give 0x1234.
    uint16_t value = static_cast<uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
    return value;
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
};

// One font record after its presence byte; null when the bytes end inside it.
std::unique_ptr<AsciiFont> ReadFont(ByteReader& reader) {
  auto font = std::make_unique<AsciiFont>();
  for (int i = 0; i < kAsciiGlyphCount; ++i) {
    // A glyph is three bytes (width, height, descent) followed by width x height 16-bit pixels.
    if (!reader.has(3)) return nullptr;
    auto glyph = std::make_unique<AsciiGlyph>();
    glyph->width = reader.u8();
    glyph->height = reader.u8();
    font->descent[i] = reader.u8();
    size_t count = static_cast<size_t>(glyph->width) * glyph->height;
    // Checked before the resize, so the pixel loop below cannot run past the end. A glyph of no
    // pixels passes and stays empty.
    if (!reader.has(count * 2)) return nullptr;
    glyph->pixels.resize(count);
    for (uint16_t& pixel : glyph->pixels) pixel = reader.u16();
    font->glyphs[i] = std::move(glyph);
  }
  return font;
}

uint16_t Shade(uint16_t p, int d) {
  // Each channel stops at 1, so a shaded pixel never becomes 0, the value DrawAsciiGlyph leaves
  // undrawn. 0x7FFF darkened by 3 has 28 in each channel, 0x739C.
  int r = std::max(((p >> 10) & 31) - d, 1);
  int g = std::max(((p >> 5) & 31) - d, 1);
  int b = std::max((p & 31) - d, 1);
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// The colour a non-zero font pixel is written in (555), before any 565 repacking.
uint16_t GlyphColour(uint16_t p, const HueEntry* hue, bool partial) {
  if (!hue) return p;
  // The red channel, 0..31, picks the hue's colour; in a grey pixel it stands for all three
  // channels.
  if (partial) return IsGreyPixel(p) ? hue->colors[(p >> 10) & 31] : p;
  return hue->colors[(p >> 10) & 31];
}

// A line of the word wrap: indent spaces, then length characters of the text from start.
struct WrapLine {
  int start;
  int length;
  int indent;
};

// The shared word wrap over the first n characters. Every line takes at least one character of the
// text, so an indent as wide as the wrap width cannot keep the layout from ending.
template <typename Fn>
void LayOutWrapped(const AsciiFont* font, const char* text, int n, int wrapWidth, int indent, Fn&& onLine) {
  // Empty text still yields one empty line. With characters 8 wide and a wrap width of 40, "hello
  // big" gives "hello" and "big", while "abcdefg", having no space, gives "abcde" and "fg".
  int pos = 0;
  bool first = true;
  for (;;) {
    const int ind = first ? 0 : std::max(indent, 0);
    const int total = ind + (n - pos);
    int width = 0, candidate = -1, overflow = -1;
    for (int j = 0; j < total; ++j) {
      unsigned code = j < ind ? ' ' : static_cast<unsigned char>(text[pos + j - ind]);
      // Noted before the width test, so a space that itself overflows can still be the break. A
      // space in the first two places of a line never is.
      if (code == ' ' && j >= 2) candidate = j;
      width += CharWidth(font, code);
      if (width > wrapWidth) {
        overflow = j;
        break;
      }
    }
    // Either the rest fits, or not even the first character does and no break is possible; both
    // hand on all that is left as one line.
    if (overflow < 0 || (candidate < 0 && overflow == 0)) {
      onLine(WrapLine{pos, n - pos, ind});
      return;
    }
    // A break at a space drops that space from both lines; a break inside a word starts the next
    // line with the character that overflowed.
    int end = candidate >= 0 ? candidate : overflow;
    int next = candidate >= 0 ? candidate + 1 : overflow;
    // The break fell within the indent, so one character of the text is taken to move pos on.
    if (next - ind <= 0) end = next = ind + 1;
    onLine(WrapLine{pos, end - ind, ind});
    pos += next - ind;
    first = false;
    // Stops here when the dropped space was the last character, so no empty line follows.
    if (pos >= n) return;
  }
}

// Measures indent spaces followed by length characters, as MeasureAsciiText does.
void MeasureLine(const AsciiFont* font, const char* chars, int length, int indent, int* width, int* height,
                 int* baseline) {
  int w = 0, above = 0, below = 0;
  auto add = [&](unsigned code) {
    if (code < kAsciiFirstCode || !font) return;
    int i = static_cast<int>(code) - kAsciiFirstCode;
    const AsciiGlyph& glyph = *font->glyphs[i];
    w += glyph.width;
    // Height above and below the baseline are maximised apart, so a line can be taller than any of
    // its glyphs.
    above = std::max(above, glyph.height - font->descent[i]);
    below = std::max(below, font->descent[i]);
  };
  for (int i = 0; i < indent; ++i) add(' ');
  for (int i = 0; i < length; ++i) add(static_cast<unsigned char>(chars[i]));
  if (width) *width = w;
  if (height) *height = above + below;
  // The baseline is counted from the line's top row. A lone glyph of height 10 and descent 2 gives
  // 8 above, height 10 and baseline 7. A line without glyphs gives height 0 and baseline -1.
  if (baseline) *baseline = above - 1;
}

// Draws indent spaces and the characters from x, stopping at the first glyph that draws nothing.
void DrawLine(const AsciiFont* font, int x, int y, int hue, const char* chars, int length, int indent,
              uint16_t* dest, int pitch, const Rect& clip) {
  for (int i = 0; i < indent + length; ++i) {
    int code = i < indent ? ' ' : static_cast<unsigned char>(chars[i - indent]);
    int advance = DrawAsciiGlyph(font, x, y, hue, code, dest, pitch, clip);
    // Zero means the glyph has no width or does not fit the clip sideways, so the rest of the line
    // is left out.
    if (advance == 0) return;
    x += advance;
  }
}

int PrefixWidth(const AsciiFont* font, const char* chars, int count) {
  int width = 0;
  for (int i = 0; i < count; ++i) width += CharWidth(font, static_cast<unsigned char>(chars[i]));
  return width;
}

}  // namespace

void InitFonts() {
  FreeFonts();
  LoadFonts();
  // Set after loading, because loading replaces the font objects; the file has no such flag.
  for (int font = 0; font < 9; ++font) {
    if (g_asciiFonts[font]) g_asciiFonts[font]->partialHue = kPartialHueFonts[font] ? 1 : 0;
  }
}

void FreeFonts() {
  for (auto& font : g_asciiFonts) font.reset();
}

int LoadFonts() {
  std::optional<std::vector<uint8_t>> file = ReadFileBytes(kFontFileName);
  // The dereference below relies on ReportFatal not returning.
  if (!file) ReportFatal("Cannot open '%s'.\n", kFontFileName);
  LoadFontsFrom(*file);
  return 1;
}

void LoadFontsFrom(std::span<const uint8_t> file) {
  FreeFonts();
  ByteReader reader(file);
  for (int number = 0; number < kAsciiFontCount; ++number) {
    // A file that ends early leaves the remaining slots empty and the fonts already read in place.
    if (!reader.has(1)) return;
    if (reader.u8() == 0) continue;
    g_asciiFonts[number] = ReadFont(reader);
    // A record's length is known only by reading it through, so after a cut-off one no later font
    // can be found.
    if (!g_asciiFonts[number]) return;
  }
}

bool IsFontLoaded(int font) { return FontOf(font) != nullptr; }

// A glyph of width 0 counts as missing.
bool FontHasGlyph(int font, int code) { return AsciiGlyphWidth(font, code) != 0; }

int AsciiGlyphWidth(int font, int code) {
  if (code < 0) return 0;
  return CharWidth(FontOf(font), static_cast<unsigned>(code));
}

int DrawAsciiGlyph(const AsciiFont* font, int x, int y, int hue, int code, uint16_t* dest, int pitch,
                   const Rect& clip) {
  if (!font || code < kAsciiFirstCode || code > 255) return 0;
  const int index = code - kAsciiFirstCode;
  const AsciiGlyph& glyph = *font->glyphs[index];
  const int width = glyph.width, height = glyph.height;
  if (width == 0) return 0;
  // Sideways a glyph is drawn whole or not at all; rows are clipped one by one below. A glyph
  // lying wholly above or below the clip still returns its width, so the text keeps advancing.
  if (!(clip.left <= x && x + width - 1 < clip.right)) return 0;

  const bool shaded = g_optShadedFonts != 0;
  const bool partial = font->partialHue != 0;
  // Hues are numbered from 1 here; 0 or less keeps the font's own colours.
  const HueEntry* entry = hue > 0 ? LookupHue(hue - 1) : nullptr;
  // Drawing with a full hue also leaves that hue set in g_currentHue; a partial-hue font does not
  // touch it.
  if (hue > 0 && !partial) g_currentHue = hue - 1;
  // For y 20, height 10 and descent 2 the cell covers rows 13 to 22: row 20 is the baseline, with
  // two rows below it.
  const int top = y + font->descent[index] - height + 1;
  const int cellTop = std::max(top, clip.top), cellBottom = std::min(top + height, clip.bottom);
  // Only a watched glyph's cell is worked out: a picture may be absent (null) where nobody watches.
  const bool watched = g_glyphWatch && dest != nullptr && cellBottom > cellTop;
  const DrawnGlyph cell = watched ? DrawnGlyph{dest + static_cast<ptrdiff_t>(cellTop) * pitch + x, pitch, width,
                                               cellBottom - cellTop, static_cast<char16_t>(code)}
                                  : DrawnGlyph{};
  // The watcher is called with the same cell before the pixels are written and again after, the
  // flag telling which.
  if (watched) g_glyphWatch(cell, false);
  int drawnRows = 0;
  for (int r = 0; r < height; ++r) {
    const int row = top + r;
    if (row < clip.top || row >= clip.bottom) continue;
    // Darkening grows down the glyph as 0, 1, 1, 2, 2 and so on. It counts drawn rows only, so a
    // glyph clipped at the top starts undarkened at its first visible row.
    const int darken = (drawnRows + 1) / 2;
    ++drawnRows;
    const uint16_t* source = glyph.pixels.data() + static_cast<size_t>(r) * width;
    uint16_t* out = dest + static_cast<ptrdiff_t>(row) * pitch + x;
    for (int c = 0; c < width; ++c) {
      uint16_t p = source[c];
      if (p == 0) continue;
      // Shading comes before the hue, so a darkened pixel picks a lower entry of the hue's
      // colours.
      if (shaded) p = Shade(p, darken);
      p = GlyphColour(p, entry, partial);
      out[c] = g_use565 ? Repack565(p) : p;
    }
  }
  if (watched) g_glyphWatch(cell, true);
  return width;
}

int DrawAsciiText(int x, int y, int font, int hue, const char* text, uint16_t* dest, int pitch, const Rect& clip) {
  const AsciiFont* f = FontOf(font);
  if (!f) {
    ShowMissingFont();
    return 0;
  }
  if (!text) return 1;
  for (const char* at = text; *at; ++at) {
    int advance = DrawAsciiGlyph(f, x, y, hue, static_cast<unsigned char>(*at), dest, pitch, clip);
    // Text stops at the first glyph that does not advance, usually the one crossing the right
    // edge; the result is 1 all the same.
    if (advance == 0) break;
    x += advance;
  }
  return 1;
}

namespace {

// The cut with three dots over character codes: those that do not fit before the dots are left out.
template <typename CodeAt>
void DrawCut(const AsciiFont* f, int x, int y, int hue, int n, CodeAt codeAt, uint16_t* dest, int pitch,
             const Rect& clip) {
  int width = 0;
  for (int i = 0; i < n; ++i) width += CharWidth(f, codeAt(i));
  // Only text that would pass the right edge gets dots. With all glyphs 8 wide, x 0 and the edge
  // at 80, 12 characters (96) are cut to 7, as 56 + 24 for the dots is exactly 80.
  const bool cut = x + width > clip.right;
  if (cut) {
    const int dots = 3 * CharWidth(f, '.');
    while (n > 0 && x + dots + width > clip.right) width -= CharWidth(f, codeAt(--n));
  }
  // Unlike DrawAsciiText, a glyph of width 0 does not end the text, so characters without a glyph
  // are passed over.
  for (int i = 0; i < n; ++i) x += DrawAsciiGlyph(f, x, y, hue, static_cast<int>(codeAt(i)), dest, pitch, clip);
  if (cut) {
    // When even the dots are too wide, no characters are left and only the dots that fit are
    // drawn.
    for (int i = 0; i < 3; ++i) x += DrawAsciiGlyph(f, x, y, hue, '.', dest, pitch, clip);
  }
}

}  // namespace

int DrawAsciiTextEllipsis(int x, int y, int font, int hue, const char* text, uint16_t* dest, int pitch,
                          const Rect& clip) {
  const AsciiFont* f = FontOf(font);
  if (!f) {
    ShowMissingFont();
    return 0;
  }
  int n = TextLength(text, kLayoutTextMax);
  DrawCut(f, x, y, hue, n, [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i])); }, dest,
          pitch, clip);
  return 1;
}

int DrawAsciiTextFromWide(int x, int y, int font, int hue, const char16_t* text, uint16_t* dest, int pitch,
                          const Rect& clip) {
  const AsciiFont* f = FontOf(font);
  if (!f) {
    ShowMissingFont();
    return 0;
  }
  int n = 0;
  while (text && n < kWideEllipsisTextMax && text[n]) ++n;
  // Units above 255 have no glyph: width 0, and they draw nothing.
  DrawCut(f, x, y, hue, n, [&](int i) { return text[i] <= 255 ? static_cast<unsigned>(text[i]) : 0u; }, dest,
          pitch, clip);
  return 1;
}

int DrawAsciiTextWrapped(int x, int y, int font, int hue, const char* text, int wrapWidth, uint16_t* dest,
                         int pitch, const Rect& clip, int indent, int lineHeight, uint8_t centre) {
  const AsciiFont* f = FontOf(font);
  // Returns 0 without the missing-font message that the one-line functions show.
  if (!f) return 0;
  const int n = TextLength(text, kLayoutTextMax);
  int top = 0, lastTop = 0, lastAdvance = 0;
  LayOutWrapped(f, text, n, wrapWidth, indent, [&](const WrapLine& line) {
    int width = 0, height = 0, baseline = 0;
    MeasureLine(f, text + line.start, line.length, line.indent, &width, &height, &baseline);
    int left = centre ? x + (wrapWidth - width) / 2 : x;
    DrawLine(f, left, y + top + baseline, hue, text + line.start, line.length, line.indent, dest, pitch, clip);
    lastTop = top;
    // A non-zero lineHeight replaces the measured height as the step to the next line, and so also
    // counts in the returned total.
    lastAdvance = lineHeight != 0 ? lineHeight : height;
    top += lastAdvance;
  });
  return lastTop + lastAdvance;
}

std::vector<std::string> WrapAsciiText(int font, const char* text, int wrapWidth, int indent) {
  std::vector<std::string> lines;
  const AsciiFont* f = FontOf(font);
  if (!f || !text) return lines;
  LayOutWrapped(f, text, TextLength(text, kLayoutTextMax), wrapWidth, indent, [&](const WrapLine& line) {
    // The indent is returned as real spaces, while the space at each break is gone, so joining the
    // lines does not give back the text.
    lines.push_back(std::string(static_cast<size_t>(line.indent), ' ') + std::string(text + line.start, line.length));
  });
  return lines;
}

int MeasureAsciiText(int font, const char* text, int* width, int* height, int* baseline) {
  const AsciiFont* f = FontOf(font);
  if (!f) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (baseline) *baseline = 0;
    return 0;
  }
  // Takes the whole text, without the limit of kLayoutTextMax that the wrapped functions have.
  // Null text measures as empty.
  MeasureLine(f, text, text ? static_cast<int>(std::strlen(text)) : 0, 0, width, height, baseline);
  return 1;
}

int AsciiTextWidth(int font, const char* text) {
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(font, text, &w, &h, &base);
  return w;
}

int AsciiFontBaseline(int font) {
  int width = 0, height = 0, baseline = 0;
  // The baseline depends only on the taller of the two glyphs' parts above it; how far they reach
  // below plays no role.
  MeasureAsciiText(font, "Aq", &width, &height, &baseline);
  return baseline;
}

int MeasureAsciiTextWrapped(int font, const char* text, int wrapWidth, int* width, int* height, int* baseline,
                            int indent) {
  const AsciiFont* f = FontOf(font);
  int widest = 0, total = 0, firstBaseline = 0;
  bool haveBaseline = false;
  if (f && text) {
    LayOutWrapped(f, text, TextLength(text, kLayoutTextMax), wrapWidth, indent, [&](const WrapLine& line) {
      int w = 0, h = 0, b = 0;
      MeasureLine(f, text + line.start, line.length, line.indent, &w, &h, &b);
      widest = std::max(widest, w);
      // Sums the measured heights, so it matches DrawAsciiTextWrapped's result only when that is
      // given a lineHeight of 0.
      total += h;
      if (!haveBaseline && b != 0) {
        firstBaseline = b;
        haveBaseline = true;
      }
    });
  }
  if (width) *width = widest;
  if (height) *height = total;
  if (baseline) *baseline = firstBaseline;
  return f && text ? 1 : 0;
}

void MeasureAsciiTextLines(int font, int index, const char* text, int wrapWidth, int* x, int* y) {
  int outX = 0, outY = 0;
  const AsciiFont* f = FontOf(font);
  if (f && text) {
    std::vector<WrapLine> lines;
    std::vector<int> tops;
    int top = 0;
    // Laid out without indent, so positions match only text drawn with an indent of 0.
    LayOutWrapped(f, text, TextLength(text, kLayoutTextMax), wrapWidth, 0, [&](const WrapLine& line) {
      lines.push_back(line);
      tops.push_back(top);
      int h = 0;
      MeasureLine(f, text + line.start, line.length, 0, nullptr, &h, nullptr);
      top += h;
    });
    for (size_t k = 0; k < lines.size(); ++k) {
      const WrapLine& line = lines[k];
      const bool last = k + 1 == lines.size();
      if (index < line.start) continue;
      // Only the last line also accepts an index at or past its end, which the min below pins to
      // the end of the text.
      if (!last && index >= line.start + line.length) continue;
      outX = PrefixWidth(f, text + line.start, std::min(index - line.start, line.length));
      outY = tops[k];
      break;
    }
  }
  if (x) *x = outX;
  if (y) *y = outY;
}

int MeasureAsciiPrefix(int font, int count, const char* text) {
  const AsciiFont* f = FontOf(font);
  if (!f || !text) return 0;
  int width = 0;
  // A count beyond the text's end measures the whole text.
  for (int i = 0; i < count && text[i]; ++i) width += CharWidth(f, static_cast<unsigned char>(text[i]));
  return width;
}

int CountAsciiCharsFitting(int font, const char* text, int width) {
  const AsciiFont* f = FontOf(font);
  if (!f || !text) return 0;
  int n = 0, sum = 0;
  while (text[n]) {
    sum += CharWidth(f, static_cast<unsigned char>(text[n]));
    // The sum must stay below the width: three characters of 8 in a width of 24 count as 2. The
    // word wrap, by contrast, lets a line fill its width exactly.
    if (sum >= width) break;
    ++n;
  }
  return n;
}

int LastAsciiWordBreak(int font, const char* text, int width) {
  const AsciiFont* f = FontOf(font);
  if (!f || !text) return -1;
  int sum = 0, candidate = -1;
  for (int i = 0; text[i]; ++i) {
    // The candidate is the character before the space, the last one to stay on the line. With
    // characters 8 wide and a width of 40, "hello big" gives 4.
    if (text[i] == ' ' && i >= 2) candidate = i - 1;
    sum += CharWidth(f, static_cast<unsigned char>(text[i]));
    if (sum > width) return candidate >= 0 ? candidate : i - 1;
  }
  // No overflow, so there is no break to report. A first character that is already too wide gives
  // -1 as well.
  return -1;
}

int FitAsciiTextInBox(int font, const char* text, int wrapWidth, int boxWidth, int boxHeight) {
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  // Tries positions from the text's end backwards and lays out the whole text again for each, so
  // the cost grows with the square of the length.
  for (; n > 0; --n) {
    int x = 0, y = 0;
    MeasureAsciiTextLines(font, n, text, wrapWidth, &x, &y);
    // y is the top of the line holding position n, so boxHeight limits where that line starts, not
    // where it ends.
    if (x <= boxWidth && y <= boxHeight) break;
  }
  return n;
}
