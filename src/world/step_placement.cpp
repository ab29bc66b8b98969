#include "world/step_placement.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "world/movement.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

struct Offsets {
  int x, y;
};
// Pixels of a whole step per direction: x - y runs right, x + y runs down, 22 pixels each.
constexpr Offsets kStepPixels[8] = {{22, -22}, {44, 0}, {22, 22}, {0, 44}, {-22, 22}, {-44, 0}, {-22, -22}, {0, -44}};

// The draw height at frame f of a fall from `from` to `to` over F frames. With two frames or fewer
// there is no in-between frame to spread the fall over: the height stays where it began.
int FallHeight(int from, int to, int f, int frames) {
  if (f <= 1 || frames <= 2) return from;
  return from + (to - from) * (f - 2) / (frames - 2);
}

const WorldObject* FindItemAtSurface(int x, int y, int z) {
  for (const WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext)
    if (o->isObject() && o->getSurfaceZ() == z) return o;
  return nullptr;
}

// The draw height over the chosen cell, or `fallZ` while a fall is recorded (-1000: none).
int DrawHeight(int x, int y, int z, int direction, int phase, bool falling, int fallZ) {
  const WorldObject* o = FindItemAtSurface(x, y, z);
  if (o == nullptr) return falling ? fallZ : z;
  const uint32_t flags = o->getTileFlags();
  if (flags & kTileBridge) {
    const auto* item = static_cast<const StaticItem*>(o);
    return GetStairHeight(item->z, item->getHeight(), GetStairRotation(flags), direction, phase);
  }
  return falling ? fallZ : o->getSurfaceZ();
}

}  // namespace

void SetStepScrollOffset(int direction, int frame) {
  const int frames = std::max(1, g_stepFrames);
  const Offsets& step = kStepPixels[direction & 7];
  g_stepOffset.x = step.x * frame / frames;
  g_stepOffset.y = step.y * frame / frames;
}

int GetStairRotation(unsigned tileFlags) {
  constexpr int kRotations[4] = {0, 2, 6, 4};
  return kRotations[(tileFlags >> 30) & 3];
}

int GetStairHeight(int z0, int height, int rotation, int direction, int phase) {
  const int k = ((direction - rotation) % 8 + 8) % 8;
  const int half = z0 + (height >> 1);
  if (k == 2 || k == 6) return half;
  const bool rising = k == 0 || k == 1 || k == 7;
  if (phase == 1) return rising ? z0 + height - (height >> 2) : z0 + (height >> 2);
  if (phase == 2) return rising ? z0 + height : z0;
  return half;
}

void PlacePlayerForStep() {
  PlayerMobile* player = g_player;
  if (player == nullptr) return;
  const int f = g_stepFrame;
  g_viewOffset.x = (player->x - player->y + g_terrain.width) * 22 + g_stepOffset.x - GetGameWindowHalfWidth() + 1;
  int x = player->x, y = player->y, z = player->z, direction = player->direction & 7, phase = f;
  if (f >= 3 && g_walkQueue.executed < g_walkQueue.length) {
    const WalkEntry& entry = g_walkQueue.entries[g_walkQueue.executed];
    x += kDirectionDx[entry.direction & 7];
    y += kDirectionDy[entry.direction & 7];
    z = entry.z;
    direction = (direction + 4) & 7;
    phase = 4 - f;
  }
  const int fallZ = FallHeight(g_fall.zBefore, g_fall.zAfter, f, g_stepFrames);
  player->drawZ = DrawHeight(x, y, z, direction, phase, g_fall.active, fallZ);
  g_viewOffset.y = (player->x + player->y) * 22 + g_stepOffset.y - 4 * player->drawZ - GetGameWindowHalfHeight() + 23;
}

void PlaceMobileForStep(Mobile* mobile) {
  if (mobile == nullptr) return;
  // The step's own length: running steps are shorter, falls longer.
  const int frames = std::max(mobile->getStepLength(), 1);
  const int left = mobile->stepFramesLeft, done = frames - left;
  int x = mobile->x, y = mobile->y, z = mobile->z, direction = mobile->direction & 7, phase = 0;
  if (left > (frames >> 1)) {
    x = mobile->previousX;
    y = mobile->previousY;
    z = mobile->previousZ;
    phase = done;
  } else if (left > 0) {
    direction = (direction + 4) & 7;
    phase = left;
  }
  const int h = mobile->fallDistance;
  const int fallZ = (done <= 1 || frames <= 2) ? mobile->z + h : mobile->z + h - h * (done - 2) / (frames - 2);
  mobile->drawZ = DrawHeight(x, y, z, direction, phase, mobile->falling != 0, fallZ);
}

void Mobile::moveToward() { PlaceMobileForStep(this); }
void PlayerMobile::moveToward() { PlacePlayerForStep(); }
