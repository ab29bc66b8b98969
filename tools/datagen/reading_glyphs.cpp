/*
 * Draws text in a small pixel font and finds it again in a picture by its pixels. The picture
 * table is parsed once into a shared glyph list, and both printing and measuring step by
 * AdvanceOf, so they agree on where each glyph falls. FindReadingText prints the wanted text into
 * a mask with the same printer, slides the mask over a rectangle and takes the first place where
 * strokes and ground each hold one colour. A change to a glyph thus alters the printed and the
 * sought shape together.
 */
#include "datagen/reading_glyphs.h"

#include <algorithm>

#include "datagen/contrast.h"

namespace datagen {

namespace {

// The width is not stored: SplitRows takes it from the longest row, so widening a single row
// widens the glyph and shifts whatever is printed after it.
struct ReadingPicture {
  char code;
  const char* rows;  // top to bottom, '|' between rows; rows left out at the bottom are empty
};

// Seven rows reach the reference row; the eighth and ninth hang below it.
constexpr ReadingPicture kPictures[] = {
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".####|#....|#....|.###.|....#|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|####.|#...#|#...#|#...#|####."},
    {'c', ".....|.....|.###.|#....|#....|#....|.###."},
    {'d', "....#|....#|.####|#...#|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', "..##|.#..|####|.#..|.#..|.#..|.#.."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###."},
    {'h', "#....|#....|####.|#...#|#...#|#...#|#...#"},
    {'i', "#|.|#|#|#|#|#"},
    {'j', "..#|...|..#|..#|..#|..#|..#|#.#|.#."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "#.|#.|#.|#.|#.|#.|.#"},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', ".....|.....|####.|#...#|#...#|#...#|#...#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#"},
    {'r', ".....|.....|#.##.|##..#|#....|#....|#...."},
    {'s', ".....|.....|.####|#....|.###.|....#|####."},
    {'t', ".#..|.#..|####|.#..|.#..|.#..|..##"},
    {'u', ".....|.....|#...#|#...#|#...#|#..##|.##.#"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###."},
    {'z', ".....|.....|#####|...#.|..#..|.#...|#####"},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', "####.|....#|....#|.###.|....#|....#|####."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', ".###.|#....|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|....#|.###."},
    {'.', ".|.|.|.|.|.|#"},
    {',', "..|..|..|..|..|..|.#|#."},
    {'!', "#|#|#|#|#|.|#"},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {':', ".|.|#|.|.|.|#"},
    {';', "..|..|.#|..|..|..|.#|#."},
    {'\'', "#|#|.|.|.|.|."},
    {'"', "#.#|#.#|...|...|...|...|..."},
    {'`', "#.|.#|..|..|..|..|.."},
    {'-', "....|....|....|####|....|....|...."},
    {'+', ".....|..#..|..#..|#####|..#..|..#..|....."},
    {'=', ".....|.....|#####|.....|#####|.....|....."},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####"},
    {'(', "..#|.#.|#..|#..|#..|.#.|..#"},
    {')', "#..|.#.|..#|..#|..#|.#.|#.."},
    {'[', "###|#..|#..|#..|#..|#..|###"},
    {']', "###|..#|..#|..#|..#|..#|###"},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'<', "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'>', "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'/', "....#|....#|...#.|..#..|.#...|#....|#...."},
    {'\\', "#....|#....|.#...|..#..|...#.|....#|....#"},
    {'|', "#|#|#|#|#|#|#|#|#"},
    {'^', "..#..|.#.#.|#...#|.....|.....|.....|....."},
    {'~', ".....|.....|.#...|#.#.#|...#.|.....|....."},
    {'%', "##..#|##..#|...#.|..#..|.#...|#..##|#..##"},
    {'*', ".....|#.#.#|.###.|#####|.###.|#.#.#|....."},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.###."},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
};

// Turns a picture into exactly kReadingGlyphRows rows of equal width. The 'i', seven rows of one
// column, gains two rows of "." at the bottom. Equal widths matter because AdvanceOf measures row
// 0 alone.
std::vector<std::string> SplitRows(const char* text) {
  // One empty row exists from the start, so back() is valid before the first '|' is met.
  std::vector<std::string> rows(1);
  for (const char* at = text; *at; ++at) {
    if (*at == '|') rows.emplace_back();
    else rows.back().push_back(*at);
  }
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  rows.resize(kReadingGlyphRows);
  for (std::string& row : rows) row.resize(width, '.');
  return rows;
}

// Searches the list from its start and returns null for the space and for characters without a
// picture. The pointer leads into the static list and stays valid after the call.
const ReadingGlyph* GlyphOf(char code) {
  for (const ReadingGlyph& glyph : ReadingGlyphs())
    if (glyph.code == code) return &glyph;
  return nullptr;
}

// The glyph's width plus one blank column: 6 for 'A', 2 for 'i'. A character without a glyph
// advances like a space, so unknown characters leave a gap instead of vanishing.
int AdvanceOf(char code) {
  const ReadingGlyph* glyph = GlyphOf(code);
  return glyph ? static_cast<int>(glyph->rows[0].size()) + 1 : kReadingSpaceWidth;
}

}  // namespace

int ReadingTextWidth(const std::string& text) {
  int width = 0;
  for (char c : text) width += AdvanceOf(c);
  // The last character's blank column is taken off: "Ai" is 6 + 2 - 1 = 7. Empty text has no such
  // column and would otherwise give -1. A trailing space still counts, less that one column.
  return text.empty() ? 0 : width - 1;
}

// Writes the strokes alone, so the pixels between them keep what the picture held. Clipping is
// done pixel by pixel against each row's own length, so a negative x or top cuts the text and the
// rows may differ in length.
void PrintReadingText(std::vector<std::string>& rows, int x, int top, const std::string& text, char ink) {
  for (char c : text) {
    if (const ReadingGlyph* glyph = GlyphOf(c)) {
      for (int r = 0; r < kReadingGlyphRows; ++r) {
        const int y = top + r;
        if (y < 0 || y >= static_cast<int>(rows.size())) continue;
        std::string& row = rows[static_cast<size_t>(y)];
        for (size_t col = 0; col < glyph->rows[static_cast<size_t>(r)].size(); ++col) {
          const int at = x + static_cast<int>(col);
          if (glyph->rows[static_cast<size_t>(r)][col] == '#' && at >= 0 && at < static_cast<int>(row.size()))
            row[static_cast<size_t>(at)] = ink;
        }
      }
    }
    // Advances even when the character had no glyph or was wholly clipped, which keeps the
    // following characters in their places.
    x += AdvanceOf(c);
  }
}

const std::vector<ReadingGlyph>& ReadingGlyphs() {
  // Built on the first call and never changed afterwards, which is what lets GlyphOf hand out
  // pointers into it.
  static const std::vector<ReadingGlyph> glyphs = [] {
    std::vector<ReadingGlyph> out;
    for (const ReadingPicture& p : kPictures) out.push_back({p.code, SplitRows(p.rows)});
    return out;
  }();
  return glyphs;
}

// Tries positions row by row from the top, left to right, and returns the first that passes three
// tests: one colour under all strokes, another under all the rest, and no ink close on either
// side. The whole text must fit inside the rectangle. When nothing matches, or the text is empty,
// the result keeps found false.
ReadingTextSeen FindReadingText(const std::function<uint16_t(int, int)>& pixel, int left, int top, int right, int bottom,
                                const std::string& text) {
  ReadingTextSeen seen;
  if (text.empty()) return seen;
  const int width = ReadingTextWidth(text);
  std::vector<std::string> rows(static_cast<size_t>(kReadingGlyphRows), std::string(static_cast<size_t>(width), '.'));
  PrintReadingText(rows, 0, 0, text, '#');
  // Rows below the capitals with no tail in them may lie on the picture's edge.
  while (rows.size() > 1 && rows.back().find('#') == std::string::npos) rows.pop_back();
  // Capitals leave 7 rows, a text with a 'g' 9, and a lone '-' only 4. Spaces alone keep one empty
  // row, which has no ink and so never matches.
  const int height = static_cast<int>(rows.size());
  const auto inkAt = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
  };
  // A 555 colour needs 15 bits, so 0xFFFF can stand both for an unreadable pixel and for a colour
  // not yet learned.
  constexpr uint16_t kNone = 0xFFFF;
  for (int oy = top; oy + height <= bottom; ++oy)
    for (int ox = left; ox + width <= right; ++ox) {
      uint16_t ink = kNone, ground = kNone;
      bool match = true;
      for (int y = 0; y < height && match; ++y)
        for (int x = 0; x < width && match; ++x) {
          const uint16_t shown = pixel(ox + x, oy + y);
          // The first pixel of each kind sets the colour that the later ones must equal. An
          // unreadable pixel anywhere under the mask rejects the position, so partly covered text
          // is not found.
          uint16_t& want = inkAt(x, y) ? ink : ground;
          if (shown == kNone || (want != kNone && want != shown)) match = false;
          want = shown;
          // Strokes and ground of one colour are no text (a plain face fails here at once).
          if (ink != kNone && ink == ground) match = false;
        }
      // Both colours must have been seen. A mask that is all ink, such as a lone '|', has no
      // ground to compare with and is never reported.
      if (!match || ink == kNone || ground == kNone || ink == ground) continue;
      // Letters of one word stand one blank column apart, so a neighbour's stroke falls within
      // these two columns and "Map" is not read inside "Maps". A space leaves five blank columns,
      // so a whole word within a sentence is still found. Columns outside the rectangle are not
      // looked at.
      for (int y = oy; y < oy + height && match; ++y)
        for (int x : {ox - 2, ox - 1, ox + width, ox + width + 1})
          if (x >= left && x < right && pixel(x, y) == ink) match = false;
      if (!match) continue;
      // 21 is the highest contrast ratio WCAG allows, so it serves as the starting value for the
      // minimum taken below.
      seen = {true, ox, oy, ink, ground, 21};
      // The scan goes one pixel beyond the mask on each side, because strokes on its border also
      // touch the colours outside. It can thus ask for points just outside the searched rectangle,
      // which pixel must be able to answer.
      for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
          bool beside = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) beside = beside || inkAt(x + dx, y + dy);
          // Ink pixels are given kNone so that they are skipped like unreadable ones; otherwise
          // the ink would be compared with itself and bring the minimum down to 1.
          const uint16_t shown = inkAt(x, y) ? kNone : pixel(ox + x, oy + y);
          if (beside && shown != kNone) seen.contrast = std::min(seen.contrast, Contrast555(ink, shown));
        }
      return seen;
    }
  return seen;
}

}  // namespace datagen
