// The circle of transparency: static art drawn over a circle around the player fades towards what
// lies behind it, see-through at the centre and opaque at the rim, so walls, roofs and trees do not
// hide the player's character.
#pragma once

#include "settings/display_settings.h"

#include <cstdint>

#include "graphics/rect.h"
#include "graphics/spans.h"
#include "view/world_inputs.h"


class TransparencyCircle {
 public:
  // Radius 2..256 (smaller values give 2, larger 256); then recompute.
  static void setRadius(int32_t radius);
  // Centre in game-window pixels, each kept inside the game window; then recompute.
  static void setCentre(int x, int y);
  // The squared radius, the blend and the bounding box from radius and centre.
  static void recompute();

  static int centreX();
  static int centreY();
  static int32_t radius();
  static int32_t radiusSquared();
  // log2 of the squared radius when that is a power of two (the blend then shifts), else 0.
  static int32_t shift();
  // Centre +- (radius + 1).
  static Rect bounds();
  // The art pixel a over the background b at squared distance s from the centre: b at the centre,
  // a on the rim.
  static uint16_t blend(uint16_t a, uint16_t b, int32_t s);
};

// What the circle test reads of a world object.
struct CircleTestObject {
  bool dynamic = false;   // an item or mobile the server sent
  uint16_t graphic = 0;
  int32_t z = 0;
  int32_t height = 0;     // its tile height
  Rect screenRect{};      // world pixels
};
// True when the object is drawn through the circle: a static (not 6038..6066) whose top lies more
// than 5 above the player's z and whose rectangle meets the circle. Without a player nothing is.
bool IsInTransparencyCircle(const CircleTestObject& object, const ViewPlayer& player);
bool IsInTransparencyCircle(const CircleTestObject& object);

// The clipped run-length blit (same clipping and target as BlitRleImageClipped), each run fading
// through the circle. The blit target's coordinates are game-window pixels, whatever the ring start.
void DrawArtThroughTransparencyCircle(SpanFunc span, const uint16_t* record, const Rect& clip, int x, int y);

// The item graphics that are never drawn: 1, 8600..8612 and 8636.
bool IsNoDrawGraphic(uint16_t graphic);
