/*
 * Holds the per-run pixel loops and the choice between them. A caller first sets the shared state
 * a span reads, g_currentHue for the hued ones and g_blendTable through SelectBlendTable for the
 * table blends, then passes the span to a blitter, which calls it once per run. Some spans skip
 * source pixels of 0 and others write them, so the choice also decides whether 0 is transparent.
 */
#include "graphics/spans.h"

#include <cstring>

#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "settings/options.h"

int32_t g_currentHue = 0;
const uint16_t* g_blendTable = g_translucencyTables[0];
int32_t g_stipplePhase = 0;

namespace {

// Keeps the top three bits of each 5-bit channel, so that two right shifts move no bit into the
// channel below.
constexpr uint16_t kQuarter = 0x739C;
// Keeps the top four bits of each channel, enough for one right shift.
constexpr uint16_t kHalf = 0x7BDE;

inline int Red(uint16_t p) { return (p >> 10) & 31; }
inline int Green(uint16_t p) { return (p >> 5) & 31; }
inline int Blue(uint16_t p) { return p & 31; }
// Compares red and green with green and blue in one step, so it holds when all three channels are
// equal and bit 15 is clear: 0x4210 gives 0x210 on both sides.
inline bool IsGrey(uint16_t p) { return (p >> 5) == (p & 0x3FF); }

// Three quarters of the source, one quarter of the destination; bit 0 keeps it from becoming 0.
inline uint16_t ThreeQuarters(uint16_t d, uint16_t s) {
  // Adds a quarter of both pixels to half the source. For a channel with d = 8 and s = 24: (8 +
  // 24) / 2 = 16, plus 24 is 40, halved is 20. A carry lands in the cleared low bit of the next
  // channel and the shift brings it back.
  return static_cast<uint16_t>((((((d & kQuarter) + (s & kQuarter)) >> 1) + (s & kHalf)) >> 1) | 1);
}

// The entries are packed unmasked, so each must stay within 0 to 31 or it spills into the next
// channel.
inline uint16_t BlendByTable(const uint16_t* table, uint16_t d, uint16_t s) {
  return static_cast<uint16_t>(table[Red(d) * 32 + Red(s)] << 10 | table[Green(d) * 32 + Green(s)] << 5 |
                               table[Blue(d) * 32 + Blue(s)]);
}

}  // namespace

int32_t CopySpan(uint16_t* d, const uint16_t* s, int32_t count) {
  // A negative count would turn into a huge size_t, so it is stopped here.
  if (count > 0) std::memcpy(d, s, static_cast<size_t>(count) * 2);
  return 0;
}

int32_t CopySpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  // Eight pixels at a time: a mask of the opaque source pixels selects between source and
  // destination (window pictures are drawn with this span every frame).
  using Pixels = int16_t __attribute__((vector_size(16)));
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Pixels source, destination;
    // memcpy because a run may start at any pixel, not on a 16-byte boundary.
    std::memcpy(&source, s + i, sizeof source);
    std::memcpy(&destination, d + i, sizeof destination);
    // A vector comparison gives all ones in each lane that holds and zero in the others, which
    // makes it usable as a mask.
    const Pixels opaque = source != 0;
    destination = (source & opaque) | (destination & ~opaque);
    std::memcpy(d + i, &destination, sizeof destination);
  }
  // The pixels left over from the blocks of eight: a count of 19 leaves three.
  for (; i < count; ++i) {
    if (s[i]) d[i] = s[i];
  }
  return 0;
}

int32_t StippleSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  // The phase flips before drawing: starting from 0, the first call draws pixels 1, 3, 5 and the
  // next 0, 2, 4. It flips per run, not per row.
  g_stipplePhase = !g_stipplePhase;
  int32_t start = g_stipplePhase ? 1 : 0;
  for (int32_t i = start; i < count; i += 2) {
    if (s[i]) d[i] = s[i];
  }
  return 0;
}

int32_t HueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return CopySpan(d, s, count);
  // The red channel picks one of the 32 hue colours; a source of 0 is written too, as colour 0.
  for (int32_t i = 0; i < count; ++i) d[i] = hue->colors[s[i] >> 10 & 31];
  return 0;
}

int32_t HueSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return CopySpanTransparent(d, s, count);
  for (int32_t i = 0; i < count; ++i) {
    if (s[i] == 0) continue;
    // A source of 1 stays 1 instead of taking a hue colour.
    d[i] = s[i] == 1 ? 1 : hue->colors[s[i] >> 10 & 31];
  }
  return 0;
}

int32_t HueSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return CopySpan(d, s, count);
  for (int32_t i = 0; i < count; ++i) d[i] = hue->colors[Green(s[i])];
  return 0;
}

int32_t PartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return CopySpan(d, s, count);
  // A source of 0 counts as grey, so it becomes colour 0 of the hue.
  for (int32_t i = 0; i < count; ++i) d[i] = IsGrey(s[i]) ? hue->colors[Red(s[i])] : s[i];
  return 0;
}

int32_t PartialHueSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return CopySpanTransparent(d, s, count);
  for (int32_t i = 0; i < count; ++i) {
    if (s[i]) d[i] = IsGrey(s[i]) ? hue->colors[Red(s[i])] : s[i];
  }
  return 0;
}

int32_t TranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  // There is no test for 0, so such a pixel darkens the destination to about a quarter.
  for (int32_t i = 0; i < count; ++i) d[i] = ThreeQuarters(d[i], s[i]);
  return 0;
}

int32_t FaintSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  // The arguments are swapped: the destination keeps three quarters and the source adds one.
  for (int32_t i = 0; i < count; ++i) d[i] = ThreeQuarters(s[i], d[i]);
  return 0;
}

int32_t TranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (s[i]) d[i] = ThreeQuarters(d[i], s[i]);
  }
  return 0;
}

int32_t BlendSpanHalf(uint16_t* d, const uint16_t* s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Sums first and halves after, the cleared low bits taking the carries. Bit 0 is set so that
    // the result is never 0.
    if (s[i]) d[i] = static_cast<uint16_t>((((d[i] & kHalf) + (s[i] & kHalf)) >> 1) | 1);
  }
  return 0;
}

namespace {

// Each channel halved before the sum, the mask dropping what shifts in from the channel above; the
// low bit keeps a blend of dark pixels from reading as transparent.
int32_t BlendSpanMasked(uint16_t* d, const uint16_t* s, int32_t count, uint16_t mask) {
  for (int32_t i = 0; i < count; ++i) {
    if (s[i] == 0) continue;
    // Each half is at most 15 in a 5-bit channel, so the sum cannot carry: 31 and 20 give 15 + 10
    // = 25.
    d[i] = static_cast<uint16_t>((((s[i] >> 1) & mask) + ((d[i] >> 1) & mask)) | 1);
  }
  // Answers the count, where the other spans answer 0.
  return count;
}

}  // namespace

// The masks clear the top bit of each channel, where the shift leaves the low bit of its
// neighbour; they differ because green has 5 bits here and 6 in the 565 form.
int32_t BlendSpan555(uint16_t* d, const uint16_t* s, int32_t count) { return BlendSpanMasked(d, s, count, 0x3DEF); }
int32_t BlendSpan565(uint16_t* d, const uint16_t* s, int32_t count) { return BlendSpanMasked(d, s, count, 0x7BEF); }

int32_t HueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return TranslucentSpan(d, s, count);
  // The hue is applied first and its colour is then blended, so the destination itself is never
  // hued.
  for (int32_t i = 0; i < count; ++i) d[i] = ThreeQuarters(d[i], hue->colors[s[i] >> 10 & 31]);
  return 0;
}

int32_t HueTranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  if (!hue) return TranslucentSpanTransparent(d, s, count);
  for (int32_t i = 0; i < count; ++i) {
    if (s[i]) d[i] = ThreeQuarters(d[i], hue->colors[s[i] >> 10 & 31]);
  }
  return 0;
}

int32_t PartialHueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  for (int32_t i = 0; i < count; ++i) {
    if (!IsGrey(s[i])) {
      // Coloured pixels land opaque; only grey ones are blended. Without a hue the grey ones still
      // blend, so this does not fall back to TranslucentSpan.
      d[i] = s[i];
    } else {
      d[i] = ThreeQuarters(d[i], hue ? hue->colors[s[i] >> 10 & 31] : s[i]);
    }
  }
  return 0;
}

int32_t PartialHueTranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  for (int32_t i = 0; i < count; ++i) {
    if (s[i] == 0) continue;
    if (!IsGrey(s[i])) {
      d[i] = s[i];
    } else {
      d[i] = ThreeQuarters(d[i], hue ? hue->colors[s[i] >> 10 & 31] : s[i]);
    }
  }
  return 0;
}

int32_t TintSpan(uint16_t* d, const uint16_t* s, int32_t count) {
  const int tintRed = Red(static_cast<uint16_t>(g_optCensoredBloodColor));
  const int tintGreen = Green(static_cast<uint16_t>(g_optCensoredBloodColor));
  const int tintBlue = Blue(static_cast<uint16_t>(g_optCensoredBloodColor));
  for (int32_t i = 0; i < count; ++i) {
    int r = Red(s[i]);
    // Only pixels whose red exceeds green and blue together are tinted, which makes r at least 1.
    if (r > Green(s[i]) + Blue(s[i])) {
      // Brightness scales the tint from 2/32 up to the full colour at r = 31. With r = 15 the
      // scale is 16, and a tint channel of 20 becomes 10.
      int scale = r + 1;
      d[i] = static_cast<uint16_t>((tintRed * scale / 32) << 10 | (tintGreen * scale / 32) << 5 | (tintBlue * scale / 32));
    } else {
      d[i] = s[i];
    }
  }
  return 0;
}

int32_t BlendSpanByTable(uint16_t* d, const uint16_t* s, int32_t count) {
  const uint16_t* table = g_blendTable;
  for (int32_t i = 0; i < count; ++i) d[i] = BlendByTable(table, d[i], s[i]);
  return 0;
}

int32_t HueBlendSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count) {
  const HueEntry* hue = LookupHue(g_currentHue);
  const uint16_t* table = g_blendTable;
  for (int32_t i = 0; i < count; ++i) {
    // The hue colour is indexed by green, then mixed through the table; without a hue the source
    // is mixed as it is.
    uint16_t source = hue ? hue->colors[Green(s[i])] : s[i];
    d[i] = BlendByTable(table, d[i], source);
  }
  return 0;
}

int32_t NoOperation(uint16_t*, const uint16_t*, int32_t) { return 0; }

int32_t PartialHueSpan565(uint16_t* d, const uint16_t* s, int32_t count, int32_t hue) {
  const HueEntry* entry = LookupHue(hue);
  for (int32_t i = 0; i < count; ++i) {
    uint16_t p = s[i];
    if (p == 0) continue;
    // The hue is a parameter, so g_currentHue is neither read nor changed.
    d[i] = (entry && IsGrey(p)) ? entry->colors[p >> 10 & 31] : p;
  }
  return 0;
}

int SelectBlendTable(int mode) {
  g_blendTable = g_translucencyTables[BlendTableOfMode(mode)];
  // The answer is the low four bits of the mode, not the index of the table chosen.
  return mode & 15;
}

bool IsPlainBlendMode(int mode) { return (mode & 15) == 0; }

namespace {

struct ItemSpanRow {
  uint32_t selection;
  SpanFunc span;
};

// Values are matched whole, not bit by bit, so a combination needs its own row: 0xA is 0x2 with
// 0x8. NoOperation gives an omitted item a span that can still be called, unlike the null for bit
// 0x4.
constexpr ItemSpanRow kItemSpans[] = {
    {0x2, HueSpan},
    {0x20002, HueSpan},
    {0x8, TranslucentSpan},
    {0x40008, TranslucentSpan},
    {0xA, HueTranslucentSpan},
    {0x10, TintSpan},
    {0x20, NoOperation},
    {0x20008, FaintSpan},
    {0x60008, FaintSpan},
    {0x40002, PartialHueSpan},
    {0x60002, PartialHueSpan},
    {0x4000A, PartialHueTranslucentSpan},
};

}  // namespace

SpanFunc SelectItemSpan(uint32_t selection) {
  if (selection & 0x4) return nullptr;
  for (const ItemSpanRow& row : kItemSpans) {
    if (row.selection == selection) return row.span;
  }
  // A value with no row, 0 among them, draws as a plain copy.
  return CopySpan;
}
