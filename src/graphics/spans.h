// Span functions: how one run of source pixels lands on the destination (copy, transparent copy,
// hue, partial hue, translucent blends). They are the innermost loops of all drawing: no allocation
// and no tests beyond the count. All compute in 555.
#pragma once

#include <cstdint>

using SpanFunc = int32_t (*)(uint16_t* destination, const uint16_t* source, int32_t count);

// Hue entry index (hue number - 1) the hued spans apply; each caller sets it first. An index that
// LookupHue refuses means no hue: the span then draws as its unhued form.
extern int32_t g_currentHue;
// The translucency table chosen by SelectBlendTable: entry (destination channel * 32 + source
// channel) is the blended channel.
extern const uint16_t* g_blendTable;
// Inverted by every StippleSpan call.
extern int32_t g_stipplePhase;

int32_t CopySpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t CopySpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t StippleSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count);
int32_t PartialHueSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t PartialHueSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t TranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t FaintSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t TranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t BlendSpanHalf(uint16_t* d, const uint16_t* s, int32_t count);
// Half the source over half the destination, for a back buffer packed 555 or 565.
int32_t BlendSpan555(uint16_t* d, const uint16_t* s, int32_t count);
int32_t BlendSpan565(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueTranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t PartialHueTranslucentSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t PartialHueTranslucentSpanTransparent(uint16_t* d, const uint16_t* s, int32_t count);
int32_t TintSpan(uint16_t* d, const uint16_t* s, int32_t count);
int32_t BlendSpanByTable(uint16_t* d, const uint16_t* s, int32_t count);
int32_t HueBlendSpanByGreen(uint16_t* d, const uint16_t* s, int32_t count);
int32_t NoOperation(uint16_t* d, const uint16_t* s, int32_t count);

// The partial-hue span of the ASCII fonts: grey source pixels take colour (pixel >> 10) of the hue
// entry index; other pixels are copied; 0 leaves the destination.
int32_t PartialHueSpan565(uint16_t* d, const uint16_t* s, int32_t count, int32_t hue);

// Stores the translucency table of the mode in g_blendTable; returns mode & 15.
int SelectBlendTable(int mode);
bool IsPlainBlendMode(int mode);

// The span of a world item by its selection value (tile flags & 0x60008, 0x2 hued, 0x10 censored
// blood, 0x20 omitted blood, and its own drawing flags); null when bit 0x4 hides it.
SpanFunc SelectItemSpan(uint32_t selection);
