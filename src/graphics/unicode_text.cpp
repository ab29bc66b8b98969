#include "graphics/unicode_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <limits>
#include <type_traits>
#include <vector>

#include "base/strings.h"
#include "graphics/back_buffer.h"
#include "graphics/glyph_watch.h"
#include "graphics/hues.h"

namespace {

constexpr int kUnderlineRow = 14;

// The style as one draw or measure sees it.
struct Style {
  bool italic;
  bool bold;
  bool underline;
  bool shading;
  int extras;  // added to x offset + width + 1 of a unit with a glyph

  static Style now() {
    Style s{IsUnicodeTextItalic(), IsUnicodeTextBold(), IsUnicodeTextUnderlined(), g_unicodeShading != 0, 0};
    s.extras = (s.italic ? 1 : 0) + (s.bold ? 1 : 0) - (s.shading ? 1 : 0);
    return s;
  }
};

int Length(const char16_t* text) {
  int n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}

int Nominal(char16_t unit, const Style& style) {
  if (unit == u' ') return g_unicodeSpaceWidth;
  UnicodeGlyph glyph;
  if (FindUnicodeGlyph(unit, glyph)) return glyph.xOffset + glyph.width + 1 + style.extras;
  return 1 + style.extras;
}

int Drawn(char16_t unit, const Style& style) {
  if (unit == u' ') return g_unicodeSpaceWidth;
  UnicodeGlyph glyph;
  if (FindUnicodeGlyph(unit, glyph)) return glyph.xOffset + glyph.width + 1 + style.extras;
  return 0;
}

int DrawnWidth(const char16_t* text, int n, const Style& style) {
  int width = 0;
  for (int i = 0; i < n; ++i) width += Drawn(text[i], style);
  return width;
}

int NominalWidth(const char16_t* text, int n, const Style& style) {
  int width = 0;
  for (int i = 0; i < n; ++i) width += Nominal(text[i], style);
  return width;
}

bool IsLineBreak(char16_t unit) { return unit == 0x0A || unit == 0x0D; }

// Where the first line of the text wrapped at `wrapWidth` ends, as FindUnicodeLineBreak answers. With
// `cut`, the line is then cut at that many units: past them,
// once no break candidate is known or the last one lies at the cut or past it, every way the scan
// could end gives a line longer than the cut, so the scan ends there. A wide wrap and a long text
// then cost the cut's units a line, not the rest of the text.
int FindBreak(const char16_t* text, int n, int wrapWidth, const Style& style,
              int cut = std::numeric_limits<int>::max()) {
  int width = 0, candidate = -1;
  for (int i = 0; i < n; ++i) {
    if (i > cut && (candidate < 0 || candidate >= cut)) return candidate >= 0 ? candidate : i - 1;
    const char16_t unit = text[i];
    if (IsLineBreak(unit)) return i - 1;
    if (i >= 2 && (unit == u' ' || CanBreakBetween(text[i - 1], unit))) candidate = i - 1;
    width += Nominal(unit, style);
    if (width > wrapWidth) {
      if (candidate >= 0) return candidate;
      return i == 0 ? -2 : i - 1;
    }
  }
  return -2;
}

struct Line {
  int start;
  int length;
};

// The shared line-break step of every wrapped operation. A line longer than the line buffer of
// kUnicodeLineUnitsMax units is broken there, nothing dropped, so no line is ever cut differently
// by the draw, the measure and the caret.
// A callback that answers false stops the walk after its line.
template <typename Fn>
void LayOut(const char16_t* text, int n, int wrapWidth, const Style& style, Fn&& onLine) {
  int pos = 0;
  for (;;) {
    const int left = n - pos;
    const int b = FindBreak(text + pos, left, wrapWidth, style, kUnicodeLineUnitsMax);
    int length = b == -2 ? left : b + 1;
    const bool capped = length > kUnicodeLineUnitsMax;
    if (capped) length = kUnicodeLineUnitsMax;
    const bool last = b == -2 && !capped;
    if constexpr (std::is_same_v<decltype(onLine(Line{pos, length}, last)), bool>) {
      if (!onLine(Line{pos, length}, last)) return;
    } else {
      onLine(Line{pos, length}, last);
    }
    if (last) return;
    pos += length;
    if (!capped && pos < n && (text[pos] == u' ' || IsLineBreak(text[pos]))) ++pos;
  }
}

std::vector<Line> Lines(const char16_t* text, int n, int wrapWidth, const Style& style) {
  std::vector<Line> lines;
  LayOut(text, n, wrapWidth, style, [&](const Line& line, bool) { lines.push_back(line); });
  return lines;
}

// Caret of an index over laid-out lines; false when it falls on a dropped separator.
bool CaretOf(const std::vector<Line>& lines, const char16_t* text, int index, const Style& style, int& x, int& y) {
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    const bool last = k + 1 == lines.size();
    if (index < line.start) continue;
    if (!last && index >= line.start + line.length) continue;
    x = NominalWidth(text + line.start, std::min(index - line.start, line.length), style);
    y = kUnicodeLineHeight * static_cast<int>(k);
    return true;
  }
  return false;
}

class Painter {
 public:
  Painter(uint16_t* dest, int pitch, const Rect& clip, const Style& style)
      : m_dest(dest), m_pitch(pitch), m_clip(clip), m_style(style) {}

  void glyph(const UnicodeGlyph& g, int pen, int top, uint16_t colour, bool shading, char16_t unit) const {
    const int x0 = pen + g.xOffset, y0 = top + g.yOffset;
    const int firstColumn = std::max(0, m_clip.left - x0);
    const int endColumn = std::min(g.width, m_clip.right - x0);
    if (firstColumn >= endColumn) return;
    const uint16_t dark = static_cast<uint16_t>((colour >> 1) & 0x3DEF);
    const int cellTop = std::max(y0, m_clip.top), cellBottom = std::min(y0 + g.height, m_clip.bottom);
    const int cellLeft = x0 + firstColumn;
    const int cellRight = std::min(x0 + endColumn + (m_style.italic ? (g.height - 1) / 2 : 0) + (m_style.bold ? 1 : 0), m_clip.right);
    // Only a watched glyph's cell is worked out: a picture may be absent (null) where nobody watches.
    const bool watched = g_glyphWatch && m_dest != nullptr && cellRight > cellLeft && cellBottom > cellTop;
    const DrawnGlyph cell = watched ? DrawnGlyph{m_dest + static_cast<ptrdiff_t>(cellTop) * m_pitch + cellLeft, m_pitch,
                                                 cellRight - cellLeft, cellBottom - cellTop, unit}
                                    : DrawnGlyph{};
    if (watched) g_glyphWatch(cell, false);
    for (int r = 0; r < g.height; ++r) {
      const int row = y0 + r;
      if (row < m_clip.top || row >= m_clip.bottom) continue;
      const uint8_t* bits = g.rows + static_cast<size_t>(r) * g.stride;
      uint16_t* out = m_dest + static_cast<ptrdiff_t>(row) * m_pitch;
      const int shift = m_style.italic ? (g.height - r - 1) / 2 : 0;
      bool firstInk = shading;
      // The row's set bits from the left (the first bit of a byte is its highest), empty bytes passed
      // over at once.
      for (int at = firstColumn >> 3; at <= (endColumn - 1) >> 3; ++at) {
        unsigned byte = bits[at];
        if (byte == 0) continue;
        const int base = at * 8;
        if (base < firstColumn) byte &= 0xFFu >> (firstColumn - base);
        if (base + 8 > endColumn) byte &= (0xFF00u >> (endColumn - base)) & 0xFFu;
        while (byte != 0) {
          const int lead = std::countl_zero(static_cast<uint8_t>(byte));
          byte &= ~(0x80u >> lead);
          uint16_t ink = colour;
          if (firstInk) {
            ink = dark;
            firstInk = false;
          }
          const int px = x0 + base + lead + shift;
          if (px < m_clip.right) out[px] = ink;
          if (m_style.bold && px + 1 < m_clip.right) out[px + 1] = ink;
        }
      }
    }
    if (watched) g_glyphWatch(cell, true);
  }

  void underline(int from, int to, int top, uint16_t colour) const {
    if (!m_style.underline) return;
    const int row = top + kUnderlineRow;
    if (row < m_clip.top || row >= m_clip.bottom) return;
    uint16_t* out = m_dest + static_cast<ptrdiff_t>(row) * m_pitch;
    for (int px = std::max(from, m_clip.left); px < std::min(to, m_clip.right); ++px) out[px] = colour;
  }

 private:
  uint16_t* m_dest;
  int m_pitch;
  Rect m_clip;
  Style m_style;
};

// Where a painter writes, as bits of rows of 64-bit words, while every pixel it writes takes the one
// colour given (`single` turns false at the first that would not).
class BitPainter {
 public:
  BitPainter(uint64_t* rows, int words, const Rect& clip, const Style& style, uint16_t colour)
      : m_rows(rows), m_words(words), m_clip(clip), m_style(style), m_colour(colour) {}

  void glyph(const UnicodeGlyph& g, int pen, int top, uint16_t colour, bool, char16_t) {
    const int x0 = pen + g.xOffset, y0 = top + g.yOffset;
    const int firstColumn = std::max(0, m_clip.left - x0);
    const int endColumn = std::min(g.width, m_clip.right - x0);
    if (firstColumn >= endColumn) return;
    for (int r = 0; r < g.height; ++r) {
      const int row = y0 + r;
      if (row < m_clip.top || row >= m_clip.bottom) continue;
      const uint8_t* bits = g.rows + static_cast<size_t>(r) * g.stride;
      const int shift = m_style.italic ? (g.height - r - 1) / 2 : 0;
      uint64_t* out = m_rows + static_cast<size_t>(row) * static_cast<size_t>(m_words);
      // A byte of the glyph's row at a time: its eight columns (the first its highest bit) land as
      // eight pixels, and a bold glyph's each on the pixel after it too.
      for (int at = firstColumn >> 3; at <= (endColumn - 1) >> 3; ++at) {
        unsigned byte = bits[at];
        if (byte == 0) continue;
        const int base = at * 8;
        if (base < firstColumn) byte &= 0xFFu >> (firstColumn - base);
        if (base + 8 > endColumn) byte &= (0xFF00u >> (endColumn - base)) & 0xFFu;
        if (byte == 0) continue;
        if (colour != m_colour) single = false;
        uint64_t run = kColumnsOfByte[byte];
        if (m_style.bold) run |= run << 1;
        int px = x0 + base + shift;  // the pixel of the run's first bit
        const int room = m_clip.right - px;
        if (room <= 0) continue;
        if (room < 64) run &= (uint64_t{1} << room) - 1;
        if (px < 0) {
          // Its first columns lie left of the clip: none of them is set.
          run >>= -px;
          px = 0;
        }
        const int word = px >> 6, offset = px & 63;
        out[word] |= run << offset;
        if (offset != 0 && word + 1 < m_words) out[word + 1] |= run >> (64 - offset);
      }
    }
  }

  void underline(int from, int to, int top, uint16_t colour) {
    if (!m_style.underline) return;
    const int row = top + kUnderlineRow;
    if (row < m_clip.top || row >= m_clip.bottom) return;
    const int first = std::max(from, m_clip.left), end = std::min(to, m_clip.right);
    if (first < end && colour != m_colour) single = false;
    for (int px = first; px < end; ++px) set(px, row);
  }

  bool single = true;

 private:
  void set(int px, int row) {
    m_rows[static_cast<size_t>(row) * static_cast<size_t>(m_words) + static_cast<size_t>(px >> 6)] |= uint64_t{1}
                                                                                                     << (px & 63);
  }
  // A glyph row's byte (its first column the highest bit) as pixels from the lowest bit up.
  static constexpr auto kColumnsOfByte = [] {
    std::array<uint8_t, 256> reversed{};
    for (unsigned b = 0; b < 256; ++b) {
      unsigned r = 0;
      for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
      reversed[b] = static_cast<uint8_t>(r);
    }
    return reversed;
  }();
  uint64_t* m_rows;
  int m_words;
  Rect m_clip;
  Style m_style;
  uint16_t m_colour;
};

uint16_t CodeColour(char16_t code, uint16_t current) {
  const bool wide = g_use565 != 0;
  switch (code) {
    case u'F': return wide ? 0x633B : 0x319B;
    case u'L': return wide ? 0xFFE0 : 0x7FE0;
    case u'M': return wide ? 0xF800 : 0x7C00;
    case u'R': return wide ? 0x94B2 : 0x4A52;
    default: return current;
  }
}

// The colour the F, L, M and R codes leave alone.
uint16_t CodeProofColour() {
  const HueEntry* hue = LookupHueNumber(54);
  return hue ? hue->colors[30] : 0;
}

struct Selection {
  bool on;
  uint16_t colour;
  int first;
  int last;
};

// One line of n units from pen x through a painter (one that draws, or one that only notes where it
// would); colour codes only without a selection.
template <typename P>
void WalkRun(P& painter, const char16_t* text, int n, int x, int y, uint16_t colour, const Selection& selection) {
  const Style style = Style::now();
  const bool codes = g_unicodeColorCodes != 0 && !selection.on;
  uint16_t inForce = colour;
  int pen = x;
  for (int i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    if (codes && unit == u'^') {
      if (i + 1 >= n) {
        if (inForce != colour) break;
      } else {
        const char16_t code = WideCharLowByte(text[i + 1]);
        if (code == u'n') {
          inForce = colour;
          ++i;
          continue;
        }
        if (inForce != CodeProofColour()) inForce = CodeColour(code, inForce);
        if (inForce != colour) {
          ++i;
          continue;
        }
      }
    }
    const uint16_t ink = selection.on && i >= selection.first && i <= selection.last ? selection.colour : inForce;
    if (unit == u' ') {
      painter.underline(pen, pen + g_unicodeSpaceWidth, y, ink);
      pen += g_unicodeSpaceWidth;
      continue;
    }
    UnicodeGlyph glyph;
    if (!FindUnicodeGlyph(unit, glyph)) continue;
    painter.glyph(glyph, pen, y, ink, style.shading, unit);
    const int advance = glyph.xOffset + glyph.width + 1 + style.extras;
    painter.underline(pen, pen + advance, y, ink);
    pen += advance;
  }
}

void DrawRun(uint16_t* dest, int pitch, const char16_t* text, int n, int x, int y, uint16_t colour,
             const Rect& clip, const Selection& selection) {
  const Painter painter(dest, pitch, clip, Style::now());
  WalkRun(painter, text, n, x, y, colour, selection);
}

// Where a painter would write, without writing: the box of every pixel a glyph or an underline could
// touch (a glyph's whole cell, shifted as italic and widened as bold draw it).
class InkBox {
 public:
  explicit InkBox(const Style& style) : m_style(style) {}
  void glyph(const UnicodeGlyph& g, int pen, int top, uint16_t, bool, char16_t) {
    if (g.width <= 0 || g.height <= 0) return;
    const int x0 = pen + g.xOffset, y0 = top + g.yOffset;
    const int shift = m_style.italic ? (g.height - 1) / 2 : 0;
    add(x0, y0, x0 + g.width + shift + (m_style.bold ? 1 : 0), y0 + g.height);
  }
  void underline(int from, int to, int top, uint16_t) {
    if (m_style.underline && from < to) add(from, top + kUnderlineRow, to, top + kUnderlineRow + 1);
  }
  Rect box() const { return m_box.left < m_box.right ? m_box : Rect{0, 0, 0, 0}; }

 private:
  void add(int left, int top, int right, int bottom) {
    m_box = Rect{std::min(m_box.left, left), std::min(m_box.top, top), std::max(m_box.right, right),
                 std::max(m_box.bottom, bottom)};
  }
  Style m_style;
  Rect m_box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

// A glyph is drawn at most this far above its line's top: a line lower than this under the clip
// draws nothing in it, nor does any line after it.
constexpr int kGlyphRiseMax = 128;

constexpr Selection kNoSelection{false, 0, 0, -1};

}  // namespace

int UnicodeCharAdvance(char16_t unit) { return Nominal(unit, Style::now()); }

int MeasureUnicodeText(const char16_t* text) { return NominalWidth(text, Length(text), Style::now()); }

void MeasureUnicodeTextLine(const char16_t* text, int* width, int* height, int* extra) {
  if (width) *width = DrawnWidth(text, Length(text), Style::now());
  if (height) *height = kUnicodeLineHeight;
  if (extra) *extra = 0;
}

int MeasureUnicodePrefix(int count, const char16_t* text) {
  if (count <= 0 || !text) return 0;
  const Style style = Style::now();
  int width = 0;
  for (int i = 0; i < count && text[i]; ++i) width += Nominal(text[i], style);
  return width;
}

int CountUnicodeCharsFitting(const char16_t* text, int width) {
  if (!text) return 0;
  const Style style = Style::now();
  int n = 0, sum = 0;
  while (text[n]) {
    sum += Nominal(text[n], style);
    if (sum >= width) break;
    ++n;
  }
  return n;
}

int FindUnicodeLineBreak(const char16_t* text, int width) {
  return FindBreak(text, Length(text), width, Style::now());
}

std::vector<UnicodeLineSpan> WrapUnicodeText(const char16_t* text, int wrapWidth) {
  std::vector<UnicodeLineSpan> spans;
  if (!text) return spans;
  for (const Line& line : Lines(text, Length(text), wrapWidth, Style::now())) spans.push_back({line.start, line.length});
  return spans;
}

void MeasureUnicodeTextWrapped(const char16_t* text, int wrapWidth, int* width, int* height, int* extra) {
  if (!text) return;
  const Style style = Style::now();
  int widest = 0, lines = 0;
  LayOut(text, Length(text), wrapWidth, style, [&](const Line& line, bool) {
    widest = std::max(widest, DrawnWidth(text + line.start, line.length, style));
    ++lines;
  });
  if (width) *width = widest;
  if (height) *height = kUnicodeLineHeight * lines;
  if (extra) *extra = 0;
}

void MeasureUnicodePrefixWrapped(int index, const char16_t* text, int wrapWidth, int* x, int* y) {
  int outX = 0, outY = 0;
  if (text) {
    const Style style = Style::now();
    if (!CaretOf(Lines(text, Length(text), wrapWidth, style), text, index, style, outX, outY)) outX = outY = 0;
  }
  if (x) *x = outX;
  if (y) *y = outY;
}

int FitUnicodeTextInBox(const char16_t* text, int wrapWidth, int boxWidth, int boxHeight) {
  int n = Length(text);
  if (n == 0) return 0;
  const Style style = Style::now();
  const std::vector<Line> lines = Lines(text, n, wrapWidth, style);
  for (; n > 0; --n) {
    int x = 0, y = 0;
    if (!CaretOf(lines, text, n, style, x, y)) x = y = 0;
    if (x <= boxWidth && y <= boxHeight) break;
  }
  return n;
}

void DrawUnicodeText(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                     const Rect& clip) {
  if (!text) return;
  DrawRun(dest, pitch, text, Length(text), x, y, colour, clip, kNoSelection);
}

void DrawUnicodeTextSelected(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                             const Rect& clip, uint16_t selectionColour, int first, int last) {
  if (!text) return;
  DrawRun(dest, pitch, text, Length(text), x, y, colour, clip, Selection{true, selectionColour, first, last});
}

void DrawUnicodeTextEllipsis(uint16_t* dest, int pitch, const char16_t* text, int x, int y, uint16_t colour,
                             const Rect& clip) {
  if (!text) return;
  const int n = Length(text);
  const Style style = Style::now();
  if (clip.right - x >= NominalWidth(text, n, style)) {
    DrawUnicodeText(dest, pitch, text, x, y, colour, clip);
    return;
  }
  const int dots = 3 * Nominal(u'.', style);
  const int extras = (style.italic ? 1 : 0) + (style.bold ? 1 : 0);
  const Painter painter(dest, pitch, clip, style);
  UnicodeGlyph dot{0, 0, 0, 0, 0, nullptr};
  const bool haveDot = FindUnicodeGlyph(u'.', dot);
  int pen = x, dotsDrawn = 0;
  for (int i = 0; i < n && dotsDrawn < 3; ++i) {
    UnicodeGlyph glyph{0, 0, 0, 0, 0, nullptr};
    bool found = false;
    if (text[i] == u' ') {
      glyph.width = g_unicodeSpaceWidth;
    } else {
      found = FindUnicodeGlyph(text[i], glyph);
    }
    int advance;
    if (dotsDrawn == 0 && pen + glyph.xOffset + glyph.width + dots <= clip.right) {
      if (found) painter.glyph(glyph, pen, y, colour, false, text[i]);
      advance = glyph.xOffset + glyph.width + 1 + extras;
    } else {
      if (haveDot) painter.glyph(dot, pen, y, colour, false, u'.');
      advance = dot.xOffset + dot.width + 1 + extras;
      ++dotsDrawn;
    }
    painter.underline(pen, pen + advance, y, colour);
    pen += advance;
  }
}

void DrawUnicodeTextWrapped(uint16_t* dest, int wrapWidth, int pitch, const char16_t* text, int x, int y,
                            uint16_t colour, const Rect& clip, uint8_t centre) {
  if (!text) return;
  const Style style = Style::now();
  int top = y;
  LayOut(text, Length(text), wrapWidth, style, [&](const Line& line, bool) {
    if (top - kGlyphRiseMax >= clip.bottom) return false;
    int left = x;
    if (centre) left += (wrapWidth - DrawnWidth(text + line.start, line.length, style)) / 2;
    DrawRun(dest, pitch, text + line.start, line.length, left, top, colour, clip, kNoSelection);
    top += kUnicodeLineHeight;
    return true;
  });
}

bool DrawUnicodeTextWrappedBits(uint64_t* rows, int words, int wrapWidth, const char16_t* text, int x, int y,
                                uint16_t colour, const Rect& clip) {
  const Style style = Style::now();
  // Shading darkens the first pixel of each glyph's row; a watched glyph is announced as it is drawn.
  if (style.shading || colour == 0 || g_glyphWatch) return false;
  if (!text) return true;
  BitPainter painter(rows, words, clip, style, colour);
  int top = y;
  LayOut(text, Length(text), wrapWidth, style, [&](const Line& line, bool) {
    if (top - kGlyphRiseMax >= clip.bottom || !painter.single) return false;
    WalkRun(painter, text + line.start, line.length, x, top, colour, kNoSelection);
    top += kUnicodeLineHeight;
    return true;
  });
  return painter.single;
}

Rect UnicodeTextInk(const char16_t* text, uint16_t colour) {
  InkBox ink(Style::now());
  if (text) WalkRun(ink, text, Length(text), 0, 0, colour, kNoSelection);
  return ink.box();
}

Rect UnicodeTextWrappedInk(const char16_t* text, int wrapWidth, uint16_t colour, int bottom) {
  const Style style = Style::now();
  InkBox ink(style);
  if (!text) return ink.box();
  int top = 0;
  LayOut(text, Length(text), wrapWidth, style, [&](const Line& line, bool) {
    if (top - kGlyphRiseMax >= bottom) return false;
    WalkRun(ink, text + line.start, line.length, 0, top, colour, kNoSelection);
    top += kUnicodeLineHeight;
    return true;
  });
  return ink.box();
}

void DrawUnicodeTextWrappedSelected(uint16_t* dest, int wrapWidth, int pitch, const char16_t* text, int x, int y,
                                    uint16_t colour, const Rect& clip, uint16_t selectionColour, int first,
                                    int last) {
  if (!text) return;
  const Style style = Style::now();
  int top = y;
  LayOut(text, Length(text), wrapWidth, style, [&](const Line& line, bool) {
    Selection selection{true, selectionColour, first - line.start, last - line.start};
    DrawRun(dest, pitch, text + line.start, line.length, x, top, colour, clip, selection);
    top += kUnicodeLineHeight;
  });
}
