// What was learnt about an art record's bytes, kept by entry number. Checking a record walks every
// one of its runs, and the same records are fetched many times a frame: a container window asks for
// the picture of each item it holds at every move of the pointer over it, and each window's art is
// drawn and hit-tested again and again. What was learnt holds while the entry's record stays the
// same bytes: the same place, length and size word, within one generation of the art cache (an art
// patch starts a new one). Entries share a slot by their number modulo the slot count; an entry
// that finds its slot taken by another is checked again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/art_cache.h"

template <typename Facts, size_t Slots>
class CheckedRecords {
 public:
  // The facts kept about the record the holder has for the entry; `learn` () gives them when the
  // slot holds nothing about that record yet.
  template <typename Learn>
  Facts& of(uint32_t entry, const ArtRecordHolder& holder, Learn learn) {
    Slot& slot = m_slots[entry % Slots];
    const uint32_t generation = GetArtCache().generation();
    if (!slot.filled || slot.entry != entry || slot.data != holder.data || slot.length != holder.length ||
        slot.extra != holder.extra || slot.generation != generation) {
      slot = Slot{true, entry, holder.data, holder.length, holder.extra, generation, learn()};
    }
    return slot.facts;
  }

 private:
  struct Slot {
    bool filled = false;
    uint32_t entry = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t extra = 0;
    uint32_t generation = 0;
    Facts facts{};
  };
  std::array<Slot, Slots> m_slots{};
};
