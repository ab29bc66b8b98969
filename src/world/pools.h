// The pools of the four most frequent world object classes. Objects come from blocks constructed in
// place; a released object goes back onto its pool's free list (blocks are never freed) and is
// invalid until it is handed out again. A pool takes back only objects it handed out.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "world/world_objects.h"

template <typename T, int N>
class ObjectPool {
 public:
  T* take() {
    if (m_free.empty()) grow();
    T* object = m_free.back();
    m_free.pop_back();
    // An object handed out again starts as a new one: nothing of the object it was (hue, amount,
    // flags) carries over.
    object->~T();
    object = new (object) T(typename T::PoolConstruction{});
    object->poolState = PoolState::InUse;
    object->enterPoolUse();
    ++live;
    return object;
  }

  // False (and nothing done) for an object this pool did not hand out or already has back.
  bool give(T* object) {
    if (object->poolState != PoolState::InUse) return false;
    object->poolState = PoolState::Free;
    object->leavePoolUse();
    --live;
    m_free.push_back(object);
    return true;
  }

  int32_t live = 0;
  int32_t capacity = 0;
  bool growing = false;

 private:
  void grow() {
    growing = true;
    auto* block = static_cast<T*>(::operator new(sizeof(T) * N));
    m_blocks.push_back(block);
    capacity += N;
    m_free.reserve(static_cast<size_t>(capacity));
    for (int i = N - 1; i >= 0; --i) {
      T* object = new (block + i) T(typename T::PoolConstruction{});
      object->poolState = PoolState::Free;
      object->leavePoolUse();
      m_free.push_back(object);
    }
    growing = false;
  }

  std::vector<T*> m_free;
  std::vector<T*> m_blocks;
};

StaticItem* AllocStaticItem(uint16_t graphic);
Item* AllocItem(Serial serial, uint16_t graphic, int8_t increment);
LandTile* AllocLandTile(uint16_t graphic, int x, int y, int z);
StretchedLandTile* AllocStretchedLandTile(uint16_t graphic, int x, int y, const int8_t corners[4]);

// Live and capacity counts, for tests and the benchmark.
struct PoolCounts {
  int32_t live;
  int32_t capacity;
};
PoolCounts LandTilePoolCounts();
PoolCounts StretchedLandTilePoolCounts();
PoolCounts StaticItemPoolCounts();
PoolCounts ItemPoolCounts();

// Pool-side release of the pooled classes (their release operations call these).
bool GiveLandTileToPool(LandTile* tile);
bool GiveStretchedLandTileToPool(StretchedLandTile* tile);
bool GiveStaticItemToPool(StaticItem* item);
bool GiveItemToPool(Item* item);
