/*
 * Turns a picture, or ready-made rows of bits, into two masks a row: the pixels written and the
 * pixels the outline adds. Both ways in size the shared vectors with start, then load one row at a
 * time into m_glyphs and spread it sideways with widenRow. The finish step comes last, since it
 * joins each row with the widened rows above and below.
 */
#include "graphics/glyph_outline.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Bit i for each of 64 pixels that equals the value, sixteen at a time.
uint64_t Equal64(const uint16_t* pixels, __m128i value) {
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 16) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), value);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 8)), value);
    // Each compare leaves 0 or -1 in a 16-bit lane, and the signed pack keeps those values as
    // bytes, so the byte mask holds one bit a pixel with a's eight lowest.
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b))) & 0xFFFF) << i;
  }
  return bits;
}
#endif

// The pixels of a row's word that are not 0, and those that are glyph pixels (neither 0 nor the key),
// among `count` (at most 64). Eight empty pixels are passed over at once (a text's rows are mostly
// empty between its glyphs).
void ReadWord(const uint16_t* pixels, int count, uint16_t key, uint64_t& written, uint64_t& glyphs) {
#if defined(__SSE2__)
  if (count == 64) {
    written = ~Equal64(pixels, _mm_setzero_si128());
    glyphs = written == 0 ? 0 : written & ~Equal64(pixels, _mm_set1_epi16(static_cast<short>(key)));
    return;
  }
#endif
  written = glyphs = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t low, high;
    std::memcpy(&low, pixels + i, sizeof low);
    std::memcpy(&high, pixels + i + 4, sizeof high);
    if ((low | high) == 0) continue;
    for (int k = i; k < i + 8; ++k) {
      written |= uint64_t{pixels[k] != 0} << k;
      glyphs |= uint64_t{pixels[k] != 0 && pixels[k] != key} << k;
    }
  }
  for (; i < count; ++i) {
    written |= uint64_t{pixels[i] != 0} << i;
    glyphs |= uint64_t{pixels[i] != 0 && pixels[i] != key} << i;
  }
}

}  // namespace

// Negative sizes count as 0, and a width of 65 takes 2 words. Resizing keeps old contents, so a
// reused object relies on the readers overwriting every word.
void GlyphOutline::start(int width, int height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_words = (m_width + 63) / 64;
  const size_t count = static_cast<size_t>(m_words) * static_cast<size_t>(m_height);
  m_written.resize(count);
  m_outline.resize(count);
  m_widened.resize(count);
  m_glyphs.resize(static_cast<size_t>(m_words));
}

void GlyphOutline::widenRow(int y) {
  uint64_t* glyphs = m_glyphs.data();
  uint64_t* widened = m_widened.data() + static_cast<size_t>(y) * m_words;
  // Glyph pixels on the top and bottom rows give no outline, but the row must still be zeroed
  // because finish reads it as a neighbour.
  if (y == 0 || y == m_height - 1) {
    std::fill(widened, widened + m_words, 0);
    return;
  }
  // The border's columns give no outline.
  glyphs[0] &= ~uint64_t{1};
  // For a width of 70 this clears bit 5 of word 1, which is pixel 69.
  glyphs[m_words - 1] &= ~(uint64_t{1} << ((m_width - 1) % 64));
  for (int k = 0; k < m_words; ++k) {
    // Pixel 63 of one word touches pixel 0 of the next, so the edge bits are carried across.
    const uint64_t before = k > 0 ? glyphs[k - 1] >> 63 : 0;
    const uint64_t after = k + 1 < m_words ? glyphs[k + 1] << 63 : 0;
    widened[k] = glyphs[k] | glyphs[k] << 1 | before | glyphs[k] >> 1 | after;
  }
}

void GlyphOutline::finish() {
  // The last word's pixels past the row's end stay out of every mask.
  const uint64_t lastWord = m_width % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (m_width % 64)) - 1;
  for (int y = 0; y < m_height; ++y) {
    uint64_t* written = m_written.data() + static_cast<size_t>(y) * m_words;
    uint64_t* outline = m_outline.data() + static_cast<size_t>(y) * m_words;
    const uint64_t* widened = m_widened.data() + static_cast<size_t>(y) * m_words;
    const uint64_t* above = y > 0 ? widened - m_words : nullptr;
    const uint64_t* below = y + 1 < m_height ? widened + m_words : nullptr;
    for (int k = 0; k < m_words; ++k) {
      // A glyph pixel at column 5 of row 3 is widened to columns 4 to 6, and rows 2, 3 and 4 all
      // pick that up, diagonals included.
      uint64_t near = widened[k] | (above ? above[k] : 0) | (below ? below[k] : 0);
      if (k == m_words - 1) near &= lastWord;
      outline[k] = near & ~written[k];
      written[k] |= outline[k];
    }
  }
}

void GlyphOutline::read(const uint16_t* pixels, int width, int height, int pitch, uint16_t key) {
  start(width, height);
  // Without words widenRow would have no first or last word to mask.
  if (m_words == 0) return;
  for (int y = 0; y < m_height; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint64_t* written = m_written.data() + static_cast<size_t>(y) * m_words;
    for (int k = 0; k < m_words; ++k) {
      ReadWord(row + 64 * k, std::min(64, m_width - 64 * k), key, written[k], m_glyphs[static_cast<size_t>(k)]);
    }
    widenRow(y);
  }
  finish();
}

void GlyphOutline::readGlyphs(const uint64_t* rows, int words, int width, int height) {
  start(width, height);
  if (m_words == 0) return;
  const int kept = std::min(words, m_words);
  for (int y = 0; y < m_height; ++y) {
    const uint64_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(words);
    uint64_t* written = m_written.data() + static_cast<size_t>(y) * m_words;
    std::copy(row, row + kept, written);
    std::fill(written + kept, written + m_words, 0);
    // Stray bits past the width would otherwise count as written pixels and as glyph pixels.
    if (m_width % 64 != 0) written[m_words - 1] &= (uint64_t{1} << (m_width % 64)) - 1;
    std::copy(written, written + m_words, m_glyphs.begin());
    widenRow(y);
  }
  finish();
}
