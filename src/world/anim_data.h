// Item graphics animated in place. "animdata.mul" gives each item graphic a short cycle of frame
// offsets, its frame count, its speed and its phase; once per world update the ticker advances the
// frame of each graphic and gives every visible animated object showing it that frame's offset, so
// all objects of one graphic show the same frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/validity.h"

constexpr int kAnimEntryCount = 16384;  // one per item graphic
constexpr int kAnimFrameSlots = 64;
constexpr uint8_t kDefaultAnimInterval = 8;

struct AnimEntry {
  int8_t frames[kAnimFrameSlots];  // frame i shows graphic + frames[i]
  uint8_t current;                 // the frame shown now; the file's value is the start frame
  uint8_t frameCount;              // the cycle wraps at min(frameCount, 64)
  uint8_t interval;                // world updates per frame; 0: not animated
  uint8_t startDelay;              // phase of the cycle
  int32_t lastStep;                // the tick at which the entry last advanced
};

// Start-up: every entry at its defaults (interval 8, nothing else), then "animdata.mul" over them.
void LoadAnimData();
void FreeAnimData();
// The loader over the file's bytes: whole records only; a short file leaves the rest at the defaults.
void LoadAnimDataFrom(const uint8_t* bytes, size_t size);

// The entry of an item graphic; null past 16383 or before LoadAnimData.
const AnimEntry* GetAnimEntry(uint32_t graphic);

// The ticker's count: StepTileAnimations raises it once per call.
int32_t GetTileAnimationTick();
int32_t NextTileAnimationTick();
// True when the graphic's entry moves on this tick: a non-zero interval dividing tick + startDelay.
bool IsTileAnimationDue(uint32_t graphic, int32_t tick);
// Advances the graphic's frame once per tick however many objects share it, and answers the offset
// of the frame now shown.
int8_t AdvanceTileAnimation(uint32_t graphic, int32_t tick);

// One tick over the animated-object list from its head: stops at the first object that is no longer
// valid, leaves hidden objects alone (they keep their offset), and re-places each object whose graphic
// is due with the new offset. Access gives next(o), graphic(o) and setIncrement(o, offset); Object has
// isHidden(), removeFromCell() and addToCell(). The world model's StepTileAnimations is
//   StepAnimatedObjects(head, NextTileAnimationTick(), access)
// over its animated-object list, at the end of each world update.
template <typename Object, typename Access>
void StepAnimatedObjects(Object* head, int32_t tick, const Access& access) {
  for (Object* object = head; object; object = access.next(object)) {
    if (!IsValidObject(object, __FILE__, __LINE__)) break;
    if (object->isHidden()) continue;
    const uint32_t graphic = access.graphic(object);
    if (!IsTileAnimationDue(graphic, tick)) continue;
    object->removeFromCell();
    access.setIncrement(object, AdvanceTileAnimation(graphic, tick));
    object->addToCell();
  }
}
