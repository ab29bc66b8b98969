// The one-pixel dark outline of Unicode texts, worked out 64 pixels at a time: every empty pixel (0)
// among the 8 neighbours of a glyph pixel (neither 0 nor the key) that does not lie on the picture's
// border becomes the key. Read as rows of bits, a picture's outline costs a few word operations a row
// and one look at each pixel, however much of it the glyphs fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GlyphOutline {
 public:
  // Reads a picture of `width` x `height` whose rows stand `pitch` pixels apart.
  void read(const uint16_t* pixels, int width, int height, int pitch, uint16_t key);
  // Reads the glyph pixels of such a picture given as rows of bits (`words` words apart), as words()
  // lays them out.
  void readGlyphs(const uint64_t* rows, int words, int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  // 64-bit words a row: bit i of word k stands for pixel 64k + i of the row.
  int words() const { return m_words; }
  // Row y's pixels that are not 0 once outlined (those not 0 before, and the outline).
  const uint64_t* written(int y) const { return m_written.data() + static_cast<size_t>(y) * m_words; }
  // Row y's outline: its pixels that become the key.
  const uint64_t* outline(int y) const { return m_outline.data() + static_cast<size_t>(y) * m_words; }

 private:
  void start(int width, int height);
  // The row's glyph pixels read (m_glyphs) widened, none on the border.
  void widenRow(int y);
  // The outline of the rows widened.
  void finish();
  int m_width = 0, m_height = 0, m_words = 0;
  std::vector<uint64_t> m_written, m_outline;
  // Each row's glyph pixels inside the border, widened by a pixel to the left and right; a row's
  // glyph pixels as it is read.
  std::vector<uint64_t> m_widened, m_glyphs;
};
