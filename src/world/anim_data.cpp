/*
 * Keeps one table of animation state per item graphic, plus the tick that drives it. Loading first
 * resets the table to defaults, then copies in file records until the bytes run out, so a missing
 * or short file still leaves a usable table. Each world update raises the tick, asks whether a
 * graphic is due and then advances it; the state sits with the graphic, not the object, so objects
 * sharing one stay in step.
 */
#include "world/anim_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/file_manager.h"

namespace {

constexpr size_t kGroupHeaderBytes = 4;
constexpr size_t kAnimDataRecordBytes = 68;
constexpr int kRecordsPerGroup = 8;

std::unique_ptr<AnimEntry[]> g_animTable;
int32_t g_animationTick = 0;

void ResetTable() {
  g_animTable = std::make_unique<AnimEntry[]>(kAnimEntryCount);
  std::memset(g_animTable.get(), 0, sizeof(AnimEntry) * kAnimEntryCount);
  for (int i = 0; i < kAnimEntryCount; ++i) g_animTable[i].interval = kDefaultAnimInterval;
  g_animationTick = 0;
}

// The frames used: a count above 64 would step past the offsets.
int CycleLength(const AnimEntry& entry) { return std::min<int>(entry.frameCount, kAnimFrameSlots); }

AnimEntry* EntryOf(uint32_t graphic) {
  if (!g_animTable || graphic >= static_cast<uint32_t>(kAnimEntryCount)) return nullptr;
  return &g_animTable[graphic];
}

}  // namespace

void LoadAnimDataFrom(const uint8_t* bytes, size_t size) {
  ResetTable();
  size_t at = 0;
  for (int i = 0; i < kAnimEntryCount; ++i) {
    // A header precedes every eight records, so record 8 starts at 4 + 8 * 68 + 4 = 552.
    if (i % kRecordsPerGroup == 0) at += kGroupHeaderBytes;
    if (!bytes || at + kAnimDataRecordBytes > size) return;
    AnimEntry& entry = g_animTable[i];
    std::memcpy(entry.frames, bytes + at, kAnimFrameSlots);
    entry.current = bytes[at + 64];
    entry.frameCount = bytes[at + 65];
    entry.interval = bytes[at + 66];
    entry.startDelay = bytes[at + 67];
    // A start at or past the cycle's end would show an offset outside the cycle.
    const int cycle = CycleLength(entry);
    // With 4 frames a start of 9 becomes 3; with no frames it becomes 0.
    if (entry.current >= cycle) entry.current = static_cast<uint8_t>(cycle > 0 ? cycle - 1 : 0);
    at += kAnimDataRecordBytes;
  }
}

void LoadAnimData() {
  ResetTable();
  FILE* file = FileManager::openFile("animdata.mul", "rb");
  if (!file) return;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const size_t got = FileManager::readFile(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short read means end of file or a read error; either way what was read so far is used.
    if (got < sizeof chunk) break;
  }
  FileManager::closeFile(file);
  LoadAnimDataFrom(bytes.data(), bytes.size());
}

void FreeAnimData() { g_animTable.reset(); }

const AnimEntry* GetAnimEntry(uint32_t graphic) { return EntryOf(graphic); }

int32_t GetTileAnimationTick() { return g_animationTick; }

int32_t NextTileAnimationTick() { return ++g_animationTick; }

bool IsTileAnimationDue(uint32_t graphic, int32_t tick) {
  const AnimEntry* entry = EntryOf(graphic);
  if (!entry || entry->interval == 0) return false;
  // The sum is 64-bit so a large tick cannot overflow. Interval 8 with delay 3 is due at ticks 5,
  // 13 and 21.
  return (int64_t{tick} + entry->startDelay) % entry->interval == 0;
}

int8_t AdvanceTileAnimation(uint32_t graphic, int32_t tick) {
  AnimEntry* entry = EntryOf(graphic);
  if (!entry) return 0;
  // Later objects with this graphic on the same tick skip the advance and get the same offset.
  if (entry->lastStep != tick) {
    if (++entry->current >= CycleLength(*entry)) entry->current = 0;
    entry->lastStep = tick;
  }
  return entry->frames[std::min<int>(entry->current, kAnimFrameSlots - 1)];
}
