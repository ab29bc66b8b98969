#include "windows/generic_gump_elements.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "base/def_tables.h"
#include "base/tick.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/hues.h"
#include "graphics/ink_picture.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_art_composition.h"
#include "gump/html_text_control.h"
#include "l10n/cliloc.h"
#include "text/outline_glyphs.h"
#include "windows/generic_gump.h"

namespace {

// The most pixels a character adds to a text's picture: a line high, a wide glyph across.
constexpr int64_t kTextCharArea = int64_t{kUnicodeLineHeight} * 16;
// An HTML text's character is read into runs and measured (all of them), then laid out and drawn
// (those down to the part of the area the screen shows): each counts as this many characters of a
// plain text, after what each step costs.
constexpr int64_t kHtmlReadWeight = 2;
constexpr int64_t kHtmlLayOutWeight = 1;

// The text colour of a hue entry index; an index outside the table reads as entry 0.
uint16_t TextColour(int32_t index) {
  const HueEntry* entry = LookupHue(index);
  if (!entry) entry = LookupHue(0);
  return entry ? entry->colors[30] : uint16_t{0x7FFF};
}

// A tile number as drawn: the art substitution table may translate it and give it a hue.
void TranslateTile(int32_t& tile, int32_t& hue) {
  if (tile < 0 || tile > 0xFFFF - 0x4000 || g_artDefs == nullptr) return;
  const auto id = static_cast<uint16_t>(tile + 0x4000);
  if (!g_artDefs->contains(id)) return;
  tile = g_artDefs->translate(id, 0) - 0x4000;
  if (const DefEntry* entry = g_artDefs->find(id); entry && entry->number != 0) hue = entry->number;
}

const uint16_t* TileImage(int32_t tile) {
  if (tile < 0 || tile > 0xFFFF - 0x4000) return nullptr;
  return GetArtImage(static_cast<uint32_t>(tile) + 0x4000);
}

// A rectangle of the window's points on the canvas: where its corner lands in the bitmap, and the
// part of it inside the bitmap widened by `margin` on every side (empty when none). The corner is
// only meaningful when the part is not empty.
struct Placed {
  int64_t x = 0, y = 0;
  Rect part{0, 0, 0, 0};
  bool empty() const { return part.left >= part.right || part.top >= part.bottom; }
  int width() const { return part.right - part.left; }
  int height() const { return part.bottom - part.top; }
};
Placed Place(int32_t x, int32_t y, int32_t width, int32_t height, const GumpCanvas& canvas, int margin = 0) {
  const int64_t left = int64_t{x} - canvas.left, top = int64_t{y} - canvas.top;
  const int64_t l = std::max<int64_t>(left, -margin), t = std::max<int64_t>(top, -margin);
  const int64_t r = std::min<int64_t>(left + width, int64_t{canvas.bitmap.width} + margin);
  const int64_t b = std::min<int64_t>(top + height, int64_t{canvas.bitmap.height} + margin);
  if (l >= r || t >= b) return {};
  // The part lies within the bitmap; the corner may lie anywhere a 32-bit place and size put it.
  return {left, top, Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)}};
}
Placed PlaceElement(const GenericGumpElement& e, const GumpCanvas& canvas, int margin = 0) {
  return Place(e.x, e.y, e.width, e.height, canvas, margin);
}

// Whether a picture or art drawn with its corner at (x, y) of a bitmap (both at most 65535 pixels on a
// side) lies wholly outside it.
bool FarCorner(int64_t x, int64_t y) {
  constexpr int64_t kFar = 1 << 20;
  return x <= -kFar || y <= -kFar || x >= kFar || y >= kFar;
}

// Copies the non-zero pixels of a picture whose first pixel lands at (x, y) of the bitmap.
void CopyOpaque(const Bitmap16& picture, int x, int y, Bitmap16& bitmap) {
  for (int row = 0; row < picture.height; ++row) {
    const int64_t ty = int64_t{y} + row;
    if (ty < 0 || ty >= bitmap.height) continue;
    for (int column = 0; column < picture.width; ++column) {
      const int64_t tx = int64_t{x} + column;
      const uint16_t p = picture.pixels[static_cast<size_t>(row) * picture.width + column];
      if (p == 0 || tx < 0 || tx >= bitmap.width) continue;
      bitmap.pixels[static_cast<size_t>(ty) * bitmap.width + static_cast<size_t>(tx)] = g_use565 ? Repack565(p) : p;
    }
  }
}

// Draws a tile image into a picture at (x, y), hued through the entry index `hueIndex` or copied (-1).
void DrawTileInto(Bitmap16& picture, const uint16_t* image, int x, int y, int32_t hueIndex) {
  if (!image || picture.width == 0 || picture.height == 0) return;
  const BlitTarget saved = GetBlitTarget();
  SetBlitTarget(picture.pixels.data(), picture.width);
  const int32_t savedHue = g_currentHue;
  g_currentHue = hueIndex;
  BlitRleImageClipped(hueIndex >= 0 ? HueSpan : CopySpan, image, Rect{0, 0, picture.width, picture.height}, x, y);
  g_currentHue = savedHue;
  SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
}

void DrawArt(const GenericGumpElement& e, GumpCanvas& canvas) {
  // The art drawn may be larger than the element (a down art): only a corner far off the bitmap is
  // left out.
  const int64_t x = int64_t{e.x} - canvas.left, y = int64_t{e.y} - canvas.top;
  if (FarCorner(x, y)) return;
  const int32_t art = e.state ? e.art2 : e.art;
  SpanFunc span = CopySpanTransparent;
  const int32_t savedHue = g_currentHue;
  const int32_t hue = e.hue();
  if (hue != 0 && LookupHue(hue)) {
    span = HueSpanTransparent;
    g_currentHue = hue;
  }
  Bitmap16& bitmap = canvas.bitmap;
  DrawGump(span, art, static_cast<int>(x), static_cast<int>(y), bitmap.pixels.data(), bitmap.width, bitmap.height);
  g_currentHue = savedHue;
}

// A tile drawn apart at (tileX, tileY) of the element, only over the part of it the bitmap holds,
// then its non-zero pixels copied.
void DrawTileApart(const GenericGumpElement& e, GumpCanvas& canvas, int32_t tile, int32_t tileX, int32_t tileY,
                   int32_t hueIndex) {
  const Placed placed = PlaceElement(e, canvas);
  if (placed.empty()) return;
  // The tile's place inside the element may be any 32-bit value: one that leaves it far outside the
  // picture draws nothing.
  const int64_t x = int64_t{placed.x} - placed.part.left + tileX, y = int64_t{placed.y} - placed.part.top + tileY;
  if (FarCorner(x, y)) return;
  Bitmap16& picture = canvas.scratch;
  picture.reset(static_cast<uint16_t>(placed.width()), static_cast<uint16_t>(placed.height()));
  DrawTileInto(picture, TileImage(tile), static_cast<int>(x), static_cast<int>(y), hueIndex);
  CopyOpaque(picture, placed.part.left, placed.part.top, canvas.bitmap);
}

void DrawTileElement(const GenericGumpElement& e, GumpCanvas& canvas) {
  int32_t tile = e.tilePlace().tile, hue = e.hue();
  TranslateTile(tile, hue);
  // The hue's entry is the one before it; the smallest hue has none before it and names the last
  // entry there could be, which the hues do not hold, as the wrapped number always did.
  const int32_t index = hue != 0 ? static_cast<int32_t>(static_cast<uint32_t>(hue) - 1u) : -1;
  DrawTileApart(e, canvas, tile, 0, 0, index);
}


// Whether a frame of the nine arts from `first` covers all of its rectangle: every piece opaque, the
// corners and edges of each side as wide (or high) as each other, so that no gap is left between them.
bool FrameCoversItsRect(int32_t first) {
  if (first <= 0) return false;
  GumpSize s[9];
  for (int i = 0; i < 9; ++i) {
    const int32_t piece = GumpArtOfSet(first, i);
    if (piece < 0 || !ElementArtOpaque(piece)) return false;
    s[i] = ElementArtSize(piece);
  }
  return s[0].h == s[1].h && s[1].h == s[2].h && s[6].h == s[7].h && s[7].h == s[8].h && s[0].w == s[3].w &&
         s[3].w == s[6].w && s[2].w == s[5].w && s[5].w == s[8].w;
}

// Far past the bitmap nothing of a frame's pieces shows but its tiled edges and centre: a frame whose
// end lies further than this from the bitmap is drawn as one moved by whole steps of those tilings.
constexpr int64_t kFrameReach = int64_t{1} << 17;

int64_t LeastCommonMultiple(int64_t a, int64_t b) { return a / std::gcd(a, b) * b; }

// Shortens one axis of a frame (its start and length in the bitmap's points, the bitmap `size` long)
// to the same pixels within the bitmap: the pieces at each end stand at the end (at most 65535 pixels
// long), the tiled ones from a place by steps of their size; moving an end by a whole common step of
// the tilings leaves every tile where it was. False when the steps have no common step small enough.
bool ShortenFrameAxis(int64_t& start, int64_t& length, int64_t size, const int64_t (&steps)[3]) {
  int64_t period = 1;
  for (int64_t step : steps) {
    period = LeastCommonMultiple(period, std::max<int64_t>(step, 1));
    if (period > (int64_t{1} << 29)) return false;
  }
  if (start < -kFrameReach) {
    const int64_t moved = (-kFrameReach - start) / period * period;
    start += moved;
    length -= moved;
  }
  if (start + length > size + kFrameReach) length -= (start + length - size - kFrameReach) / period * period;
  return true;
}

void DrawFrameElement(const GenericGumpElement& e, GumpCanvas& canvas) {
  const Placed placed = PlaceElement(e, canvas);
  if (placed.empty()) return;
  GumpSize s[9];
  for (int i = 0; i < 9; ++i) s[i] = GumpArtSizeOrNone(GumpArtOfSet(e.art, i));
  int64_t x = placed.x, y = placed.y, w = e.width, h = e.height;
  // The top edge, centre and bottom edge tile across; the left edge, centre and right edge down.
  if (!ShortenFrameAxis(x, w, canvas.bitmap.width, {s[1].w, s[4].w, s[7].w}) ||
      !ShortenFrameAxis(y, h, canvas.bitmap.height, {s[3].h, s[4].h, s[5].h})) {
    return;
  }
  // Straight into the bitmap, clipped to it: colour 0 leaves the bitmap alone, as a copy of the
  // frame's non-zero pixels would. Decorations are placed at random: a window laid out again on every
  // click would see them jump.
  DrawNinePieceBackground(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), e.art,
                          canvas.bitmap, true);
}

// Tiles an art over an element from its corner, only over the part the bitmap holds: the first tile
// drawn is the last one at or before the part's corner.
void DrawTiledElement(const GenericGumpElement& e, GumpCanvas& canvas) {
  const Placed placed = PlaceElement(e, canvas);
  const GumpSize size = GumpArtSizeOrNone(e.art);
  if (placed.empty() || size.w <= 0 || size.h <= 0) return;
  const int64_t x = placed.x + std::max<int64_t>(0, (placed.part.left - placed.x) / size.w * size.w);
  const int64_t y = placed.y + std::max<int64_t>(0, (placed.part.top - placed.y) / size.h * size.h);
  TileGumpArt(static_cast<int>(x), static_cast<int>(y), static_cast<int>(placed.part.right - x),
              static_cast<int>(placed.part.bottom - y), e.art, canvas.bitmap, false);
}

void DrawChecker(const GenericGumpElement& e, GumpCanvas& canvas) {
  const Placed placed = PlaceElement(e, canvas);
  if (placed.empty()) return;
  Bitmap16& bitmap = canvas.bitmap;
  for (int y = placed.part.top; y < placed.part.bottom; ++y) {
    // The pixels whose row and column from the element's corner add up to an even number.
    const int first = placed.part.left + static_cast<int>(((placed.part.left - placed.x) + (y - placed.y)) & 1);
    uint16_t* row = bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width;
    for (int x = first; x < placed.part.right; x += 2) row[x] = 0;
  }
}

// A cropped text too wide for its element: the longest prefix that leaves room for "...".
std::u16string CropWithDots(std::u16string_view text, int width) {
  const int dots = MeasureUnicodeText(u"...");
  size_t keep = 0;
  int used = 0;
  for (; keep < text.size(); ++keep) {
    const int advance = UnicodeCharAdvance(text[keep]);
    if (used + advance + dots >= width) break;
    used += advance;
  }
  return std::u16string(text.substr(0, keep)) + u"...";
}

// A text kind's text as shown: a cropped text too wide for its element cut with "...", an entry
// being edited with its caret.
struct ShownText {
  std::u16string changed;
  const char16_t* text;
  bool cropped = false;
  // The characters a cropped text's drawing lays out: it is measured only until it passes its box's
  // width (what lies past that is cut away unread), and drawn as far as that (or whole when it fits).
  int64_t croppedCharacters = 0;
  explicit ShownText(const GenericGumpElement& e) {
    text = e.text().c_str(changed);
    if (e.kind == ElementKind::CroppedText) {
      int64_t used = 0;
      while (text[croppedCharacters] != 0 && !cropped) {
        used += UnicodeCharAdvance(text[croppedCharacters++]);
        cropped = used > e.width;
      }
      ++croppedCharacters;
    }
    if (cropped) {
      changed = CropWithDots(e.text().view(), e.width);
      text = changed.c_str();
      croppedCharacters += 3;
    } else if (e.kind == ElementKind::TextEntry && e.state) {
      changed.assign(e.text().view());
      changed += u'_';
      text = changed.c_str();
    }
  }
  // Its glyphs drawn in a picture of `width` x `height` (rows `width` apart), the pen at (x, y) of it:
  // a cropped text on one line, any other wrapped to the element's width.
  void drawGlyphs(uint16_t* pixels, int width, int height, const GenericGumpElement& e, int x, int y,
                  uint16_t colour) const {
    const Rect clip{0, 0, width, height};
    if (cropped) {
      DrawUnicodeText(pixels, width, text, x, y, colour, clip);
    } else {
      DrawUnicodeTextWrapped(pixels, e.width, width, text, x, y, colour, clip, 0);
    }
  }
  // Drawn and outlined.
  void drawInto(uint16_t* pixels, int width, int height, const GenericGumpElement& e, int x, int y, uint16_t colour) const {
    drawGlyphs(pixels, width, height, e, x, y, colour);
    OutlineGlyphs(pixels, width, height, 1);
  }
  void drawInto(Bitmap16& picture, const GenericGumpElement& e, int x, int y, uint16_t colour) const {
    drawInto(picture.pixels.data(), picture.width, picture.height, e, x, y, colour);
  }
};

// A framed, darkened label over the whole part of the element the region holds: a yellow border,
// and the window's pixels halved around the text.
void DrawHighlightedText(const GenericGumpElement& e, const Placed& region, const ShownText& shown, uint16_t colour,
                         GumpCanvas& canvas) {
  Bitmap16& picture = canvas.scratch;
  picture.reset(static_cast<uint16_t>(region.width()), static_cast<uint16_t>(region.height()));
  shown.drawInto(picture, e, static_cast<int>(region.x - region.part.left + 1),
                 static_cast<int>(region.y - region.part.top + 1), colour);
  Bitmap16& bitmap = canvas.bitmap;
  for (int row = 0; row < picture.height; ++row) {
    const int ty = region.part.top + row;
    const int64_t elementRow = ty - region.y;
    if (ty < 0 || ty >= bitmap.height) continue;
    for (int column = 0; column < picture.width; ++column) {
      const int tx = region.part.left + column;
      const int64_t elementColumn = tx - region.x;
      if (tx < 0 || tx >= bitmap.width) continue;
      uint16_t p = picture.pixels[static_cast<size_t>(row) * picture.width + column];
      if (elementRow == 0 || elementColumn == 0 || elementRow == int64_t{e.height} - 1 ||
          elementColumn == int64_t{e.width} - 1) {
        p = 0x7FC0;
      }
      uint16_t& target = bitmap.pixels[static_cast<size_t>(ty) * bitmap.width + static_cast<size_t>(tx)];
      target = p != 0 ? p : static_cast<uint16_t>((target >> 1) & 0x7DEF);
    }
  }
}

// A text's picture (of the part of its element the screen can show) holds at most this many pixels: on
// a larger screen than that the text is drawn over the part seen alone instead. A window's pictures
// together hold at most this many bytes: the texts of a window a player meets hold a few hundred
// kilobytes, and past it each is made again at each layout in the memory of the last one made so
// (fresh memory costs more than the drawing: a window of many large texts does not take megabytes
// of it at once).
constexpr int64_t kTextInkMostPixels = int64_t{1} << 21;
constexpr size_t kTextInksMostBytes = size_t{1} << 20;

// The characters a text kind's drawing lays out, about and never fewer: a cropped text as far as its
// box's width goes (each character advances the pen a pixel at least); a wrapped one as far as the
// lines that reach into its element down to `rowsBelowPen` (lines hold at most 199 units).
int64_t CharactersLaidOut(const GenericGumpElement& e, int64_t rowsBelowPen) {
  const auto size = static_cast<int64_t>(e.text().size()) + 1;
  if (e.kind == ElementKind::CroppedText) {
    const int64_t fitting = GetUnicodeSpaceWidth() >= 1 ? std::max<int64_t>(e.width, 0) + 1 : size;
    return std::min(size, fitting) + 4;
  }
  const int64_t lines = std::max<int64_t>(rowsBelowPen, 0) / kUnicodeLineHeight + 2;
  return std::min(size, lines * (kUnicodeLineUnitsMax + 1));
}

// The part of a text element the canvas's seen part (in the window's points) can show, in the
// element's points and within it, two pixels wider on every side: an outline reaching into the seen
// part from a glyph just outside it comes out as over the whole element. Empty when none.
Rect TextPartSeen(const GenericGumpElement& e, const Rect& seen) {
  const int64_t left = std::max<int64_t>(0, int64_t{seen.left} - 2 - e.x);
  const int64_t top = std::max<int64_t>(0, int64_t{seen.top} - 2 - e.y);
  const int64_t right = std::min<int64_t>(e.width, int64_t{seen.right} + 2 - e.x);
  const int64_t bottom = std::min<int64_t>(e.height, int64_t{seen.bottom} + 2 - e.y);
  if (left >= right || top >= bottom) return Rect{0, 0, 0, 0};
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// Draws a text kind over a part of its element (TextPartSeen) into `ink`: the part of its ink box and
// a pixel around it that lies in the part; false when that is larger than a picture kept. `drawn`
// grows by the pixels of the picture it was drawn in.
bool MakeTextInk(const GenericGumpElement& e, const Rect& part, TextInk& ink, int64_t& characters, int64_t& drawn) {
  ink.reset();
  ink.left = ink.top = 0;
  if (part.left >= part.right || part.top >= part.bottom) return true;
  const uint16_t colour = TextColour(e.art);
  const ShownText shown(e);
  // The pen stands at (1, 1) of the element: the lines below the part are not laid out.
  const int64_t wrapped = CharactersLaidOut(e, int64_t{part.bottom} - 1);
  characters += e.kind == ElementKind::CroppedText ? shown.croppedCharacters : wrapped;
  // The picture is the part of the ink box and a pixel around it that lies in the part. A text long
  // enough to cover its part is drawn over all of it, not walked through first for its ink box: the
  // glyphs' outlines come out the same either way (no glyph pixel lies on the box's edge).
  Rect r{part.left - 1, part.top - 1, part.right - 1, part.bottom - 1};
  const int64_t area = int64_t{part.right - part.left} * (part.bottom - part.top);
  if (shown.cropped) r = UnicodeTextInk(shown.text, colour);
  else if (wrapped * kTextCharArea < area) r = UnicodeTextWrappedInk(shown.text, e.width, colour, part.bottom - 1);
  const int64_t left = std::max<int64_t>(part.left, int64_t{r.left}), top = std::max<int64_t>(part.top, int64_t{r.top});
  const int64_t right = std::min<int64_t>(part.right, int64_t{r.right} + 2);
  const int64_t bottom = std::min<int64_t>(part.bottom, int64_t{r.bottom} + 2);
  if (r.left >= r.right || left >= right || top >= bottom) return true;
  if (right - left > 0xFFFF || bottom - top > 0xFFFF || (right - left) * (bottom - top) > kTextInkMostPixels) return false;
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
  drawn += int64_t{w} * h;
  // The key of the outline (1) is no glyph colour an outline rings.
  if (!shown.cropped && colour != 1) {
    // Drawn as bits where it takes one colour: a picture of a bit a pixel, cleared for each text, in
    // place of one of 16 (a long text's part is most of the screen, and so is its picture).
    static std::vector<uint64_t> glyphs;
    const int words = (w + 63) / 64;
    glyphs.assign(static_cast<size_t>(words) * static_cast<size_t>(h), 0);
    if (DrawUnicodeTextWrappedBits(glyphs.data(), words, e.width, shown.text, static_cast<int>(1 - left),
                                   static_cast<int>(1 - top), colour, Rect{0, 0, w, h})) {
      const Rect kept = KeepOutlinedGlyphs(ink, glyphs.data(), words, w, h, colour, 1, g_use565 != 0);
      if (ink.empty()) ink.reset();
      ink.left = static_cast<int>(left) + kept.left;
      ink.top = static_cast<int>(top) + kept.top;
      return true;
    }
  }
  uint16_t* picture = ClearPicture(static_cast<size_t>(w) * static_cast<size_t>(h));
  shown.drawGlyphs(picture, w, h, e, static_cast<int>(1 - left), static_cast<int>(1 - top), colour);
  // Only the rows and columns the outlined glyphs reach are kept: a long text's picture drawn over all
  // of its part keeps no more than its ink's box.
  const Rect kept = KeepOutlinedInk(ink, picture, w, h, w, 1, g_use565 != 0);
  EraseInk(ink, picture + static_cast<size_t>(kept.top) * static_cast<size_t>(w) + kept.left, w);
  if (ink.empty()) ink.reset();
  ink.left = static_cast<int>(left) + kept.left;
  ink.top = static_cast<int>(top) + kept.top;
  return true;
}

void DrawTextElement(const GenericGumpElement& e, GumpCanvas& canvas) {
  // The text is drawn as into a picture of the part of the element the bitmap holds, two pixels wider
  // on each side so that outlines reaching into the bitmap come out as over the whole element.
  const Placed region = PlaceElement(e, canvas, 2);
  if (region.empty()) return;
  const uint16_t colour = TextColour(e.art);
  const ShownText shown(e);
  if (e.highlight && !g_use565) {
    DrawHighlightedText(e, region, shown, colour, canvas);
    return;
  }
  // Only the text's own extent, with the pixel of outline around it, is cleared, drawn, outlined and
  // copied: an element's size costs nothing where it holds no text.
  if (canvas.texts) {
    int64_t characters = 0, drawn = 0;
    if (const TextInk* ink = canvas.texts->of(e, canvas.seen, characters, drawn)) {
      Bitmap16& bitmap = canvas.bitmap;
      DrawInk(*ink, region.x + ink->left, region.y + ink->top, Rect{0, 0, bitmap.width, bitmap.height},
              GumpTarget{bitmap.pixels.data(), 0, bitmap.width, bitmap.height});
      return;
    }
  }
  const int64_t penX = region.x + 1, penY = region.y + 1;
  const int64_t below = std::clamp<int64_t>(region.part.bottom - penY, 0, INT32_MAX);
  const Rect ink = shown.cropped ? UnicodeTextInk(shown.text, colour)
                                 : UnicodeTextWrappedInk(shown.text, e.width, colour, static_cast<int>(below));
  const int64_t left = std::max<int64_t>(region.part.left, penX + ink.left - 1);
  const int64_t top = std::max<int64_t>(region.part.top, penY + ink.top - 1);
  const int64_t right = std::min<int64_t>(region.part.right, penX + ink.right + 1);
  const int64_t bottom = std::min<int64_t>(region.part.bottom, penY + ink.bottom + 1);
  if (ink.left >= ink.right || left >= right || top >= bottom) return;
  // The box lies within the bitmap and reaches the ink: the pen lies within the ink's reach of it.
  Bitmap16& picture = canvas.scratch;
  picture.reset(static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
  shown.drawInto(picture, e, static_cast<int>(penX - left), static_cast<int>(penY - top), colour);
  CopyOpaque(picture, static_cast<int>(left), static_cast<int>(top), canvas.bitmap);
}

// The part of a rectangle of the window's points the canvas holds, in pixels.
int64_t SeenArea(int64_t x, int64_t y, int64_t width, int64_t height, const GumpCanvas& canvas) {
  const Rect c = canvas.rect();
  const int64_t w = std::min<int64_t>(x + width, c.right) - std::max<int64_t>(x, c.left);
  const int64_t h = std::min<int64_t>(y + height, c.bottom) - std::max<int64_t>(y, c.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The virtue table: art, then the three hues that name the virtue's degrees.
struct VirtueRow {
  int32_t art, hues[3];
};
constexpr VirtueRow kVirtues[8] = {
    {108, {1153, 2403, 2405}}, {110, {1546, 1551, 42}},  {105, {2212, 2215, 52}}, {111, {2405, 2301, 1152}},
    {112, {234, 2117, 32}},    {107, {17, 617, 317}},    {109, {2209, 2211, 66}}, {106, {1347, 1351, 97}},
};

// The art facts kept while a scope is open: a slot per art number modulo the table's size, valid while
// its stamp is the open scope's.
struct ArtFacts {
  int32_t art = 0;
  uint32_t stamp = 0;
  GumpSize size;
  int8_t opaque = -1;  // -1: not asked yet
};
constexpr size_t kArtFactSlots = 256;
ArtFacts g_artFacts[kArtFactSlots];
uint32_t g_artFactsStamp = 0;
int g_artFactsDepth = 0;

ArtFacts* KeptArtFacts(int32_t art) {
  if (g_artFactsDepth == 0) return nullptr;
  ArtFacts& slot = g_artFacts[static_cast<uint32_t>(art) % kArtFactSlots];
  if (slot.stamp != g_artFactsStamp || slot.art != art) slot = ArtFacts{art, g_artFactsStamp, GumpArtSize(art), -1};
  return &slot;
}

}  // namespace

ArtFactsScope::ArtFactsScope() {
  if (g_artFactsDepth++ == 0) ++g_artFactsStamp;
}

ArtFactsScope::~ArtFactsScope() { --g_artFactsDepth; }

GumpSize ElementArtSize(int32_t art) {
  const ArtFacts* kept = KeptArtFacts(art);
  return kept ? kept->size : GumpArtSize(art);
}

bool ElementArtOpaque(int32_t art) {
  ArtFacts* kept = KeptArtFacts(art);
  if (!kept) return IsGumpArtOpaque(art);
  if (kept->opaque < 0) kept->opaque = IsGumpArtOpaque(art) ? 1 : 0;
  return kept->opaque == 1;
}

struct TextInks::Kept {
  // What decides a text's picture besides its element: the font state it is drawn in.
  struct Key {
    const char16_t* text;
    uint32_t length;
    int32_t width, height;
    uint32_t style;
    int32_t space;
    uint16_t colour;
    uint8_t kind, caret, font, shading, codes, use565;
    // The part of the element pictured.
    int32_t partLeft, partTop, partRight, partBottom;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;
      auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
      mix(reinterpret_cast<uintptr_t>(k.text));
      for (uint64_t v : {uint64_t{k.length}, uint64_t(uint32_t(k.width)), uint64_t(uint32_t(k.height)), uint64_t{k.style},
                         uint64_t(uint32_t(k.space)), uint64_t{k.colour}, uint64_t{k.kind}, uint64_t{k.caret}, uint64_t{k.font},
                         uint64_t{k.shading}, uint64_t{k.codes}, uint64_t{k.use565}, uint64_t(uint32_t(k.partLeft)),
                         uint64_t(uint32_t(k.partTop)), uint64_t(uint32_t(k.partRight)), uint64_t(uint32_t(k.partBottom))}) {
        mix(v);
      }
      return static_cast<size_t>(h);
    }
  };
  AccountedHashMap<Key, TextInk, Hash> pictures;
  size_t bytes = 0;
  TextInk oneOff;
  // This record's own bytes.
  MemoryCharge own;
};

TextInks::TextInks() : m_kept(std::make_unique<Kept>()) {
  m_kept->own.settle(sizeof(Kept));
}
TextInks::~TextInks() = default;

const TextInk* TextInks::of(const GenericGumpElement& e, const Rect& seen, int64_t& characters, int64_t& drawn) {
  Kept& k = *m_kept;
  const ElementText& text = e.text();
  const Rect part = TextPartSeen(e, seen);
  auto counted = [&](TextInk& ink) {
    if (ink.countedIn != m_layout) {
      characters += ink.characters;
      drawn += ink.drawn;
      ink.countedIn = m_layout;
    }
    return &ink;
  };
  auto make = [&](TextInk& ink) {
    int64_t laidOut = 0, pictured = 0;
    const bool made = MakeTextInk(e, part, ink, laidOut, pictured);
    characters += laidOut;
    drawn += pictured;
    ink.characters = laidOut;
    ink.drawn = pictured;
    ink.countedIn = m_layout;
    return made;
  };
  if (!text.lasting()) return make(k.oneOff) ? &k.oneOff : nullptr;
  const std::u16string_view shown = text.view();
  const Kept::Key key{shown.data(), static_cast<uint32_t>(shown.size()), e.width, e.height, GetUnicodeTextStyle(),
                      GetUnicodeSpaceWidth(), TextColour(e.art), static_cast<uint8_t>(e.kind),
                      static_cast<uint8_t>(e.kind == ElementKind::TextEntry && e.state), static_cast<uint8_t>(GetUnicodeFont()),
                      GetUnicodeShading(), static_cast<uint8_t>(g_unicodeColorCodes), static_cast<uint8_t>(g_use565),
                      part.left, part.top, part.right, part.bottom};
  if (const auto found = k.pictures.find(key); found != k.pictures.end()) return counted(found->second);
  if (k.bytes >= kTextInksMostBytes) return make(k.oneOff) ? &k.oneOff : nullptr;
  TextInk made;
  if (!make(made)) return nullptr;
  if (k.bytes + made.bytes() > kTextInksMostBytes) {
    k.oneOff = std::move(made);
    return &k.oneOff;
  }
  k.bytes += made.bytes();
  return &k.pictures.emplace(key, std::move(made)).first->second;
}

void TextInks::trim() {
  if (m_kept->bytes <= kTextInksMostBytes / 2) return;
  letGo();
}

void TextInks::letGo() {
  Kept& k = *m_kept;
  // Emptied in place, memory and all: each keeps the account it charges.
  auto drop = [](auto& kept) { std::decay_t<decltype(kept)>(kept.get_allocator()).swap(kept); };
  drop(k.pictures);
  k.bytes = 0;
  k.oneOff.clear();
}

void DrawTileOfButton(const GenericGumpElement& e, GumpCanvas& canvas) {
  const TilePlace& tiles = e.tilePlace();
  int32_t tile = tiles.tile, hue = 0;
  TranslateTile(tile, hue);
  if (hue == 0) hue = tiles.hue;
  int32_t index = -1;
  if (hue != 0) index = (hue <= 60000 && hue > 0) ? hue - 1 : 1;
  DrawTileApart(e, canvas, tile, tiles.x, tiles.y, index);
}

bool DrawsArtOfItsState(ElementKind kind) {
  return kind == ElementKind::Picture || kind == ElementKind::Button || kind == ElementKind::CheckBox ||
         kind == ElementKind::Radio || kind == ElementKind::TileButton;
}

GenericGumpElement::GenericGumpElement(const ElementSpec& s)
    : page(s.page),
      x(s.x),
      y(s.y),
      art(s.art),
      art2(s.art2),
      id(s.id),
      width(ElementSizeOf(s.width)),
      height(ElementSizeOf(s.height)),
      kind(s.kind),
      flags(static_cast<uint8_t>(s.flags)) {
  if (kind == ElementKind::CheckBox || kind == ElementKind::Radio) state = s.param != 0;
}

bool ShowsText(ElementKind kind) {
  return kind == ElementKind::Text || kind == ElementKind::CroppedText || kind == ElementKind::TextEntry ||
         kind == ElementKind::Html;
}

const ElementText& GenericGumpElement::text() const {
  static const ElementText kNone;
  return ShowsText(kind) ? static_cast<const TextElement*>(this)->content : kNone;
}

ElementText& GenericGumpElement::textToChange() { return static_cast<TextElement*>(this)->content; }

const TilePlace& GenericGumpElement::tilePlace() const {
  static const TilePlace kNone;
  return DrawsTile(kind) ? static_cast<const TileElement*>(this)->tiles : kNone;
}

int32_t GenericGumpElement::hue() const {
  if (kind == ElementKind::Picture) return static_cast<const PictureElement*>(this)->hueNumber;
  return kind == ElementKind::Tile ? static_cast<const TileElement*>(this)->hueNumber : 0;
}

int32_t GenericGumpElement::param() const {
  switch (kind) {
    case ElementKind::Button: return static_cast<const ButtonElement*>(this)->switchesTo;
    case ElementKind::TileButton: return static_cast<const TileElement*>(this)->switchesTo;
    case ElementKind::TextEntry: return static_cast<const EntryElement*>(this)->limit;
    default: return 0;
  }
}

int32_t GenericGumpElement::groupNumber() const {
  if (kind == ElementKind::Group) return static_cast<const GroupElement*>(this)->number;
  const GroupElement* group = parent();
  return group ? group->number : 0;
}

const std::u16string& ElementText::whole(std::u16string& copy) const {
  static const std::u16string kNone;
  if (!m_text) return kNone;
  if (m_owned || m_length == m_text->size()) return *m_text;
  copy.assign(view());
  return copy;
}

void ElementText::cut(size_t limit) {
  if (!m_text) return;
  if (!m_owned) m_length = static_cast<uint32_t>(std::min<size_t>(m_length, limit));
  else if (m_text->size() > limit) own().resize(limit);
}

std::u16string& ElementText::own() {
  // A copy of an own text shares it until either changes.
  if (!m_owned || !m_text || m_text.use_count() > 1) {
    m_text = std::make_shared<std::u16string>(view());
    m_owned = true;
    m_length = 0;
  }
  // Made as a changeable string and held by this text alone: its own to change.
  return const_cast<std::u16string&>(*m_text);
}

void GenericGumpElement::cutToLimit() { textToChange().cut(static_cast<size_t>(std::max(0, param()))); }

void DestroyElement(GenericGumpElement* e) {
  WithElementClass(e->kind, e->virtue, [e]<typename Element>(std::type_identity<Element>) {
    static_cast<Element*>(e)->~Element();
  });
}

DrawCost GenericGumpElement::drawCost(const GumpCanvas& canvas) const {
  if (kind == ElementKind::Html) return static_cast<const HtmlGumpElement*>(this)->drawCost(canvas);
  switch (kind) {
    case ElementKind::Picture:
    case ElementKind::Button:
    case ElementKind::CheckBox:
    case ElementKind::Radio:
    case ElementKind::TileButton: {
      // The art drawn is the pressed or checked one while the state is set, whatever its size.
      int w = 0, h = 0;
      const GumpSize drawn = ElementArtSize(state ? art2 : art);
      w = drawn.w;
      h = drawn.h;
      const int64_t tile = kind == ElementKind::TileButton ? SeenArea(x, y, width, height, canvas) : 0;
      return DrawCost{SeenArea(x, y, w, h, canvas) + tile, 0, 0, 0};
    }
    case ElementKind::Text:
    case ElementKind::TextEntry:
    case ElementKind::CroppedText: {
      // Its picture is its text's extent (a highlighted label's is the element); an entry's caret is
      // one more character. Lines below the part seen are not laid out.
      const int64_t rows = std::min<int64_t>(height, int64_t{canvas.rect().bottom} - y) - 1;
      const int64_t characters = CharactersLaidOut(*this, rows);
      const int64_t area = SeenArea(int64_t{x} - 2, int64_t{y} - 2, int64_t{width} + 4, int64_t{height} + 4, canvas);
      return DrawCost{highlight ? area : std::min(area, characters * kTextCharArea), 0, characters, 0};
    }
    case ElementKind::Group:
      return DrawCost{};
    default:
      return DrawCost{SeenArea(x, y, width, height, canvas), 0, 0, 0};
  }
}

void GenericGumpElement::draw(GenericGump&, GumpCanvas& canvas) {
  // An HTML area's control draws it, as a child window.
  if (kind == ElementKind::Html) return;
  switch (kind) {
    case ElementKind::Picture:
    case ElementKind::Button:
    case ElementKind::CheckBox:
    case ElementKind::Radio:
      DrawArt(*this, canvas);
      break;
    case ElementKind::TileButton:
      DrawArt(*this, canvas);
      DrawTileOfButton(*this, canvas);
      break;
    case ElementKind::Tile:
      DrawTileElement(*this, canvas);
      break;
    case ElementKind::PieceFrame:
      DrawFrameElement(*this, canvas);
      break;
    case ElementKind::Text:
    case ElementKind::TextEntry:
    case ElementKind::CroppedText:
      DrawTextElement(*this, canvas);
      break;
    case ElementKind::CheckerTrans:
      DrawChecker(*this, canvas);
      break;
    case ElementKind::TiledPicture:
      DrawTiledElement(*this, canvas);
      break;
    case ElementKind::Group:
    case ElementKind::Html:
      break;
  }
}

bool GenericGumpElement::takesPoint(int px, int py) const {
  if (kind == ElementKind::Html) return static_cast<const HtmlGumpElement*>(this)->takesPoint(px, py);
  return kind != ElementKind::Group && contains(px, py);
}

WideRect GenericGumpElement::footprint() const {
  const int64_t left = x, top = y;
  if (DrawsArtOfItsState(kind)) {
    // The art drawn is the pressed or checked one while the state is set, whatever its size; a tile
    // button's tile stays inside the element.
    const GumpSize drawn = ElementArtSize(state ? art2 : art);
    const bool tile = kind == ElementKind::TileButton;
    return WideRect{left, top, left + (tile ? std::max<int32_t>(drawn.w, width) : drawn.w),
                    top + (tile ? std::max<int32_t>(drawn.h, height) : drawn.h)};
  }
  if (kind == ElementKind::Text || kind == ElementKind::TextEntry || kind == ElementKind::CroppedText) {
    // Glyph outlines may reach past the element.
    return WideRect{left - 2, top - 2, left + width + 2, top + height + 2};
  }
  if (kind == ElementKind::Group) return WideRect{};
  if (kind == ElementKind::Html) return static_cast<const HtmlGumpElement*>(this)->footprint();
  return WideRect{left, top, left + width, top + height};
}

bool GenericGumpElement::coveredRect(WideRect& rect) const {
  if (kind == ElementKind::Html) return static_cast<const HtmlGumpElement*>(this)->coveredRect(rect);
  const int64_t left = x, top = y;
  if (DrawsArtOfItsState(kind)) {
    // A hue may turn a colour into the transparent one.
    const int32_t drawn = state ? art2 : art;
    if (hue() != 0 || !ElementArtOpaque(drawn)) return false;
    const GumpSize size = ElementArtSize(drawn);
    rect = WideRect{left, top, left + size.w, top + size.h};
    return true;
  }
  const bool covers = (kind == ElementKind::TiledPicture && ElementArtOpaque(art)) ||
                      (kind == ElementKind::PieceFrame && FrameCoversItsRect(art));
  if (covers) rect = WideRect{left, top, left + width, top + height};
  return covers;
}

bool GenericGumpElement::look(ElementLook& look) const {
  if (kind == ElementKind::Html) return static_cast<const HtmlGumpElement*>(this)->look(look);
  return plainLook(look);
}

bool GenericGumpElement::plainLook(ElementLook& look) const {
  if (highlight) return false;
  const TilePlace& tiles = tilePlace();
  const std::u16string_view shown = text().view();
  look = ElementLook{static_cast<int32_t>(kind), x, y, width, height, state ? art2 : art, state, hue(), tiles.tile,
                     tiles.hue, tiles.x, tiles.y, 0, 0, shown.data(), shown.size()};
  return true;
}

size_t ElementLookHash::operator()(const ElementLook& k) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (int32_t v : {k.kind, k.x, k.y, k.width, k.height, k.art, k.state, k.hue, k.tile, k.tileHue, k.tileX, k.tileY,
                    k.colour}) {
    mix(static_cast<uint32_t>(v));
  }
  mix(k.flags);
  mix(reinterpret_cast<uintptr_t>(k.text));
  mix(k.textSize);
  return static_cast<size_t>(h);
}

void GenericGumpElement::track(int px, int py, GenericGump& gump) {
  const bool inside = !(px == -1 && py == -1);
  if (inside && !mouseInside) onEnter(gump);
  if (!inside && mouseInside) onLeave(gump);
  mouseInside = inside;
}

void GenericGumpElement::onEnter(GenericGump& gump) {
  if (virtue) static_cast<VirtueGumpItem*>(this)->onEnter(gump);
}

void GenericGumpElement::onLeave(GenericGump& gump) {
  if (virtue) static_cast<VirtueGumpItem*>(this)->onLeave(gump);
}

bool GenericGumpElement::press(int px, int py, GenericGump& gump) {
  if (virtue) return static_cast<VirtueGumpItem*>(this)->press(px, py, gump);
  switch (kind) {
    case ElementKind::Button:
    case ElementKind::TileButton:
      gump.pressedElement = this;
      state = 1;
      gump.requestLayout();
      break;
    case ElementKind::CheckBox:
    case ElementKind::Radio:
      gump.pressedElement = this;
      break;
    case ElementKind::TextEntry:
      ReleaseKeyboardFocus();
      SetKeyboardFocus(&gump);
      gump.activeEntry = this;
      state = 1;
      cutToLimit();
      gump.requestLayout();
      break;
    default:
      break;
  }
  return true;
}

bool GenericGumpElement::release(int px, int py, GenericGump& gump) {
  if (virtue) return static_cast<VirtueGumpItem*>(this)->release(px, py, gump);
  gump.pressedElement = nullptr;
  const bool inside = contains(px, py);
  switch (kind) {
    case ElementKind::Button:
    case ElementKind::TileButton:
      if (inside && (flags & kButtonReplies)) {
        gump.sendReply(static_cast<uint32_t>(id));
        gump.destroy();
        return false;
      }
      if (inside && (flags & kButtonSwitchesPage)) {
        if (GroupElement* group = parent()) group->shownPage = param();
        else gump.currentPage = param();
      }
      state = 0;
      gump.requestLayout();
      break;
    case ElementKind::CheckBox:
      if (inside) {
        state = state ? 0 : 1;
        gump.requestLayout();
      }
      break;
    case ElementKind::Radio:
      if (inside) {
        if (!state) gump.switchRadioOn(*this);
        gump.requestLayout();
      }
      break;
    default:
      break;
  }
  return true;
}

int VirtueNameOffset(int32_t art, int32_t hue) {
  for (int row = 0; row < 8; ++row) {
    if (kVirtues[row].art != art) continue;
    for (int degree = 0; degree < 3; ++degree) {
      if (kVirtues[row].hues[degree] == hue) return row + 8 * (degree + 1);
    }
    return row;
  }
  return -1;
}

void VirtueGumpItem::onEnter(GenericGump& gump) {
  const int offset = VirtueNameOffset(art, hueNumber);
  std::u16string name = u"INVALID";
  if (offset >= 0) {
    // The leading space goes in as one character (an insert of a text here draws a false overlap warning).
    name = GetCliloc(static_cast<uint32_t>(1051000 + offset));
    name.insert(name.begin(), u' ');
  }
  if (!label) {
    ElementSpec described;
    described.kind = ElementKind::Text;
    described.art = -1;
    label = static_cast<TextElement*>(gump.emplaceElement<TextElement>(0, described));
    if (!label) return;
    label->highlight = 1;
  }
  int width = 0, height = 0, extra = 0;
  MeasureUnicodeTextLine(name.c_str(), &width, &height, &extra);
  label->content = std::move(name);
  label->width = ElementSizeOf(int64_t{width} + 8);
  label->height = ElementSizeOf(int64_t{height} + 4);
  label->x = 155 - label->width / 2;
  label->y = 165 - label->height / 2;
  label->art = hueNumber;
  gump.requestLayout();
}

void VirtueGumpItem::onLeave(GenericGump& gump) {
  if (!label) return;
  label->content = ElementText();
  label->width = 0;
  label->height = 0;
  gump.requestLayout();
}

bool VirtueGumpItem::press(int, int, GenericGump&) {
  const uint32_t now = g_getTickCount();
  if (lastClickTime != 0xFFFFFFFF && now - lastClickTime <= GetDoubleClickTime()) {
    SendVirtueRequest(static_cast<uint32_t>(art));
    lastClickTime = 0xFFFFFFFF;
  } else {
    lastClickTime = now;
  }
  return false;
}

HtmlGumpElement::HtmlGumpElement(const ElementSpec& described, bool background, bool scrollBar, int colour)
    : TextElement(described) {
  m_flags = background ? 0x2002 : 0x2082;
  if (!scrollBar) m_flags |= kHtmlNoScrollBar;
  m_colour = colour == 0 ? ((background || !scrollBar) ? 1 : 0x7BDE) : colour;
}

HtmlGumpElement::~HtmlGumpElement() { DestroyGump(control); }

namespace {

// The part of an HTML area's control the screen (in the window's points) shows, in the control's
// points: the screen may lie anywhere in 64 bits and the area anywhere in 32, and the part is at most
// the control's size (the area's, at least 1 x 1).
Rect SeenPartOf(const GenericGumpElement& e, const WideRect& screen) {
  const int64_t x = e.x, y = e.y;
  const int64_t w = std::max<int64_t>(e.width, 1), h = std::max<int64_t>(e.height, 1);
  const int64_t left = std::max(screen.left, x) - x, top = std::max(screen.top, y) - y;
  const int64_t right = std::min(screen.right, x + w) - x, bottom = std::min(screen.bottom, y + h) - y;
  if (left >= right || top >= bottom) return Rect{0, 0, 0, 0};
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

}  // namespace

DrawCost HtmlGumpElement::drawCost(const GumpCanvas& canvas) const {
  // Without a text there is no control. The control keeps its picture, and its scroll bar one as high
  // as the area. Its text is read as far as what it shows needs: the characters read and laid out are
  // known once the control has drawn (laidOutCost), and so is the picture of an area without a frame,
  // which keeps only the rows its text writes; the first read is counted here.
  if (content.empty()) return DrawCost{};
  const Rect part = SeenPartOf(*this, canvas.screen);
  const int64_t scrollBar = (m_flags & kHtmlNoScrollBar) ? 0 : int64_t{GumpArtWidth(252)} * height;
  const int64_t area = (m_flags & kHtmlNoFrame) ? 0 : int64_t{part.right - part.left} * (part.bottom - part.top);
  return DrawCost{area + scrollBar, area + scrollBar, firstRead(part) * kHtmlReadWeight, 1};
}

int64_t HtmlGumpElement::firstRead(const Rect& part) const {
  const std::shared_ptr<const std::u16string> line = content.line();
  if (!line) return static_cast<int64_t>(content.size());
  // Areas naming one line alike draw it from one picture: one whose part a picture already holds
  // reads none of it (until the player scrolls it or follows a link in it).
  const bool ownText = IsValidObject(control, __FILE__, __LINE__) && !control->drawsSharedPicture();
  if (!ownText && HtmlSharedPictureHolds(line, width, height, m_flags, m_colour, part)) return 0;
  return std::min<int64_t>(static_cast<int64_t>(content.size()), kHtmlFirstRead);
}

DrawCost HtmlGumpElement::laidOutCost() const {
  if (!IsValidObject(control, __FILE__, __LINE__)) return DrawCost{};
  // Drawing from a picture shared with the areas alike, it keeps none but draws its part of it; a
  // see-through text's picture keeps only the pixels it writes, but its drawing went over its rows.
  const int64_t picture = (m_flags & kHtmlNoFrame) ? control->keptPixels() : 0;
  const int64_t drawn =
      (m_flags & kHtmlNoFrame) ? std::max({picture, control->drawnPixels(), control->sharedPixelsShown()}) : 0;
  return DrawCost{drawn, picture,
                  int64_t{control->laidOutCharacters()} * kHtmlLayOutWeight + control->charactersRead() * kHtmlReadWeight,
                  0};
}

int64_t HtmlGumpElement::mostCharacters() const {
  return static_cast<int64_t>(content.size()) * (kHtmlReadWeight + kHtmlLayOutWeight);
}

size_t HtmlGumpElement::readAllowance(int64_t characters) {
  // Each character read may be laid out too.
  return static_cast<size_t>(std::max<int64_t>(characters, 0) / (kHtmlReadWeight + kHtmlLayOutWeight));
}

bool HtmlGumpElement::show(GenericGump& gump, const WideRect& seen, Gump*& inFront, size_t readLimit) {
  // Without a text there is no control: nothing is drawn and the element takes no point.
  if (content.empty()) return true;
  const Rect part = SeenPartOf(*this, seen);
  if (!IsValidObject(control, __FILE__, __LINE__)) {
    control = new HtmlTextControl(&gump, 0, m_flags, 0, 0);
    // Controls stand in the order their areas were declared, the last in front.
    if (inFront) AddGumpBehind(control, inFront);
    else AddGump(control, &gump);
    // Nothing is drawn until the control has its text, its size and its part: then once.
    control->keepPart(Rect{0, 0, 0, 0});
    control->readAtMost(readLimit);
    // Read only as far as what it shows: one line named by many areas costs each what it shows.
    if (std::shared_ptr<const std::u16string> line = content.line()) {
      SetHtmlTextReadAsNeeded(control, line, gump.htmlHead(line, m_flags), m_colour);
    } else {
      std::u16string copy;
      SetHtmlText(control, content.whole(copy), m_colour);
    }
    control->setBounds(x, y, width, height);
  }
  control->readAtMost(readLimit);
  control->keepPart(part);
  const bool whole = !control->readCutShort();
  control->readAtMost(SIZE_MAX);
  control->active = true;
  inFront = control;
  return whole;
}

void HtmlGumpElement::hide() {
  if (!IsValidObject(control, __FILE__, __LINE__)) return;
  control->active = false;
  control->keepPart(Rect{0, 0, 0, 0});
}

WideRect HtmlGumpElement::footprint() const {
  // The control is at least 1 x 1, and the pieces of its scroll bar may stand past it: with a text
  // area the bar stands at its right edge, its down arrow as far above its bottom as the arrow is
  // high (above its top when the area is lower than that) and its thumb below the up arrow (below its
  // bottom when the area is lower than both); without one (an area too small for its frame) the bar's
  // pieces stand at its corner. An area zero-sized or off the screen may so show a piece of its bar.
  const int64_t left = x, top = y;
  const int64_t w = std::max<int64_t>(width, 1), h = std::max<int64_t>(height, 1);
  WideRect reach{left, top, left + w, top + h};
  if (m_flags & kHtmlNoScrollBar) return reach;
  int64_t pieceWidth = 0, pieceHeight = 0;
  for (int art = 250; art <= 256; ++art) {
    const GumpSize size = GumpArtSize(art);
    pieceWidth = std::max<int64_t>(pieceWidth, size.w);
    pieceHeight = std::max<int64_t>(pieceHeight, size.h);
  }
  reach.left = std::min(reach.left, left + w - pieceWidth);
  reach.right = left + w + pieceWidth;
  reach.top = std::min(reach.top, top + h - pieceHeight);
  reach.bottom = std::max(reach.bottom, top + 2 * pieceHeight);
  return reach;
}

bool HtmlGumpElement::takesPoint(int px, int py) const {
  // An area with a text has a control over its whole rectangle whenever it is shown, and the window's
  // walks ask only the elements shown now: the answer must not wait for the control, which the next
  // layout makes or shows (a page button's release switches pages in the middle of the walk, and the
  // layout comes once the input is handled).
  return !content.empty() && contains(px, py);
}

bool HtmlGumpElement::coveredRect(WideRect& rect) const {
  if (!control || !IsValidObject(control, __FILE__, __LINE__) || !control->active) return false;
  const Rect part = control->opaquePart();
  if (part.left >= part.right || part.top >= part.bottom) return false;
  rect = WideRect{int64_t{x} + part.left, int64_t{y} + part.top, int64_t{x} + part.right, int64_t{y} + part.bottom};
  return true;
}

bool HtmlGumpElement::look(ElementLook& look) const {
  // A control the player scrolled shows another part of its text than one that was not.
  if (control && IsValidObject(control, __FILE__, __LINE__) && control->scrollPosition != 0) return false;
  plainLook(look);
  look.flags = m_flags;
  look.colour = m_colour;
  return true;
}
