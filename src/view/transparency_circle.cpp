/*
 * Fades runs of art towards the background inside a circle whose state is shared by the whole
 * file. The setters clamp their input and then call recompute, which derives the squared radius,
 * shift and bounds that the blend and the object test rely on. IsInTransparencyCircle decides
 * whether an object takes part. For drawing, the art is clipped into runs, CircleSpan splits each
 * run at the circle's edge, and FadePixel blends the pixels inside.
 */
#include "view/transparency_circle.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "world/terrain.h"


namespace {

// The minimum keeps the squared radius at 4 or more, so DivisionBlend cannot divide by zero. The
// maximum gives 65536, and 31 times that still fits 32 bits.
constexpr int32_t kMinRadius = 2;
constexpr int32_t kMaxRadius = 256;

struct CircleState {
  int32_t radius = 64;
  int32_t radiusSquared = 64 * 64;
  // Matches the radius: 64 * 64 is 4096, which is 2 to the power 12.
  int32_t shift = 12;
  int32_t centreX = 320;  // the middle of the 640x480 window the client starts with
  int32_t centreY = 240;
  Rect bounds{320 - 65, 240 - 65, 320 + 65, 240 + 65};
};
CircleState g_circle;

// Needs a power-of-two squared radius and s from 0 to that square, or a weight turns negative.
// With radius 64 and s 1024, a weighs a quarter: red 31 over 0 gives 31744 >> 12, which is 7.
uint16_t ShiftBlend(uint16_t a, uint16_t b, int32_t s) {
  const int32_t rest = g_circle.radiusSquared - s;
  const int shift = g_circle.shift;
  const int32_t red = (s * ((a >> 10) & 31) + rest * ((b >> 10) & 31)) >> shift;
  const int32_t green = (s * ((a >> 5) & 31) + rest * ((b >> 5) & 31)) >> shift;
  const int32_t blue = (s * (a & 31) + rest * (b & 31)) >> shift;
  return static_cast<uint16_t>(red << 10 | green << 5 | blue);
}

// The same weighting for other radii: with radius 10 and s 25, red 31 over 0 gives 775 / 100,
// which is 7.
uint16_t DivisionBlend(uint16_t a, uint16_t b, int32_t s) {
  const int32_t r2 = g_circle.radiusSquared;
  const int32_t rest = r2 - s;
  const int32_t red = (s * ((a >> 10) & 31) + rest * ((b >> 10) & 31)) / r2;
  const int32_t green = (s * ((a >> 5) & 31) + rest * ((b >> 5) & 31)) / r2;
  const int32_t blue = (s * (a & 31) + rest * (b & 31)) / r2;
  return static_cast<uint16_t>(red << 10 | green << 5 | blue);
}

// The largest h with h * h <= value (value >= 0).
int32_t SquareRootFloor(int32_t value) {
  // The floating-point root is only an estimate; the loops settle it exactly, so 4095 gives 63 and
  // 4096 gives 64.
  int32_t h = static_cast<int32_t>(std::sqrt(static_cast<double>(value)));
  while (h > 0 && h * h > value) --h;
  while ((h + 1) * (h + 1) <= value) ++h;
  return h;
}

// Fades one pixel through the circle: the span's result over the background, weighted by distance.
void FadePixel(SpanFunc span, uint16_t* d, const uint16_t* s, int32_t distanceSquared) {
  // A plain copy yields the source pixel itself, so no scratch pixel is needed.
  if (span == CopySpan) {
    *d = TransparencyCircle::blend(*s, *d, distanceSquared);
    return;
  }
  // The span works on a copy of the background, leaving *d unchanged as the second input of the
  // blend.
  uint16_t t = *d;
  span(&t, s, 1);
  *d = TransparencyCircle::blend(t, *d, distanceSquared);
}

// One run whose first pixel is game-window pixel (column, row).
void CircleSpan(SpanFunc span, uint16_t* d, const uint16_t* s, int32_t count, int32_t column, int32_t row) {
  const int64_t dy = int64_t{row} - g_circle.centreY;
  const int64_t r2 = g_circle.radiusSquared;
  // The whole row misses the circle; returning here also keeps the square root's argument from
  // being negative.
  if (dy * dy > r2) {
    span(d, s, count);
    return;
  }
  // The columns of this row inside the circle; the pixels either side go to the span as they are.
  const int32_t half = SquareRootFloor(static_cast<int32_t>(r2 - dy * dy));
  // With centre column 320, half 64, and a run of 20 from column 250, the first 6 pixels are drawn
  // plain and the other 14 faded. A run wholly to the left clamps both limits to count, so the
  // first span draws it all.
  const int64_t insideFirst = std::clamp<int64_t>(int64_t{g_circle.centreX} - half - column, 0, count);
  const int64_t insideEnd = std::clamp<int64_t>(int64_t{g_circle.centreX} + half + 1 - column, insideFirst, count);
  if (insideFirst > 0) span(d, s, static_cast<int32_t>(insideFirst));
  for (int64_t i = insideFirst; i < insideEnd; ++i) {
    const int64_t dx = column + i - g_circle.centreX;
    // Inside these limits the squared distance cannot exceed the squared radius, as the blend
    // requires.
    FadePixel(span, d + i, s + i, static_cast<int32_t>(dy * dy + dx * dx));
  }
  if (insideEnd < count) span(d + insideEnd, s + insideEnd, static_cast<int32_t>(count - insideEnd));
}

}  // namespace

void TransparencyCircle::setRadius(int32_t radius) {
  g_circle.radius = std::clamp(radius, kMinRadius, kMaxRadius);
  // The setting receives the clamped radius, not the requested one.
  g_circleTransRadius = g_circle.radius;
  recompute();
}

void TransparencyCircle::setCentre(int x, int y) {
  // The inner max keeps the upper limit at 0 or more for an empty window, since std::clamp needs
  // ordered limits.
  g_circle.centreX = std::clamp(x, 0, std::max(0, GetGameWindowWidth() - 1));
  g_circle.centreY = std::clamp(y, 0, std::max(0, GetGameWindowHeight() - 1));
  recompute();
}

void TransparencyCircle::recompute() {
  const int32_t r = g_circle.radius;
  g_circle.radiusSquared = r * r;
  const uint32_t squared = static_cast<uint32_t>(g_circle.radiusSquared);
  // Radius 128 gives 16384 and shift 14. A 0 here marks the division case, which blend detects
  // from the squared radius itself.
  g_circle.shift = std::has_single_bit(squared) ? std::countr_zero(squared) : 0;
  g_circle.bounds = Rect{g_circle.centreX - r - 1, g_circle.centreY - r - 1, g_circle.centreX + r + 1,
                         g_circle.centreY + r + 1};
}

int TransparencyCircle::centreX() { return g_circle.centreX; }
int TransparencyCircle::centreY() { return g_circle.centreY; }
int32_t TransparencyCircle::radius() { return g_circle.radius; }
int32_t TransparencyCircle::radiusSquared() { return g_circle.radiusSquared; }
int32_t TransparencyCircle::shift() { return g_circle.shift; }
Rect TransparencyCircle::bounds() { return g_circle.bounds; }

uint16_t TransparencyCircle::blend(uint16_t a, uint16_t b, int32_t s) {
  return std::has_single_bit(static_cast<uint32_t>(g_circle.radiusSquared)) ? ShiftBlend(a, b, s)
                                                                           : DivisionBlend(a, b, s);
}

bool IsInTransparencyCircle(const CircleTestObject& object, const ViewPlayer& player) {
  if (object.dynamic) return false;
  if (object.graphic >= 6038 && object.graphic <= 6066) return false;
  if (!player.exists) return false;
  // With the player at z 0, an object at z 0 is left out at height 5 and can fade at height 6.
  if (int64_t{player.z} + 5 >= int64_t{object.z} + object.height) return false;
  // The object's rectangle is in world pixels and the circle's bounds in game-window pixels, so
  // the view offset comes off first.
  const Rect onScreen{object.screenRect.left - g_viewOffset.x, object.screenRect.top - g_viewOffset.y,
                      object.screenRect.right - g_viewOffset.x, object.screenRect.bottom - g_viewOffset.y};
  return onScreen.overlaps(g_circle.bounds);
}

bool IsInTransparencyCircle(const CircleTestObject& object) { return IsInTransparencyCircle(object, GetViewPlayer()); }

void DrawArtThroughTransparencyCircle(SpanFunc span, const uint16_t* record, const Rect& clip, int x, int y) {
  const BlitTarget& target = GetBlitTarget();
  if (!target.base) return;
  ForEachClippedRun(record, clip, x, y, [&](int column, int row, const uint16_t* pixels, int32_t count) {
    CircleSpan(span, target.pixelAt(column, row), pixels, count, column, row);
  });
}

bool IsNoDrawGraphic(uint16_t graphic) { return graphic == 1 || (graphic >= 8600 && graphic <= 8612) || graphic == 8636; }
