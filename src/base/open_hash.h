// A hash table with open addressing and linear probing for integer keys. Removal shifts the later
// entries of a probe run back instead of leaving tombstones, so a table that only sees inserts and
// removals of a steady number of keys never allocates again once it has grown to fit them.
//
// A large table's slots are a mapped block of fresh zeroed memory on huge pages: the world's indexes
// hold tens of thousands of keys, and the insert that doubles one touches every page of the new table
// at once, inside one server message; on ordinary pages that is a page fault for every 4 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/memory_map.h"

// Zeroed memory for a table's slots: the heap's while small (or while the address checker watches
// the heap), a mapped block past half a huge page.
class TableMemory {
 public:
  TableMemory() = default;
  explicit TableMemory(size_t bytes) {
    if (!platform::kHeapAddressesChecked && bytes >= kMappedFrom) {
      m_block = platform::MapMemoryBlock(bytes);
      if (m_block.data != nullptr) return;
    }
    m_heap = std::make_unique<unsigned char[]>(bytes);
  }
  TableMemory(TableMemory&& other) noexcept
      : m_heap(std::move(other.m_heap)), m_block(std::exchange(other.m_block, platform::MemoryBlock{})) {}
  TableMemory& operator=(TableMemory&& other) noexcept {
    if (this != &other) {
      platform::UnmapMemoryBlock(m_block);
      m_heap = std::move(other.m_heap);
      m_block = std::exchange(other.m_block, platform::MemoryBlock{});
    }
    return *this;
  }
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;
  ~TableMemory() { platform::UnmapMemoryBlock(m_block); }

  unsigned char* data() const { return m_block.data != nullptr ? m_block.data : m_heap.get(); }

 private:
  static constexpr size_t kMappedFrom = size_t{1} << 20;
  std::unique_ptr<unsigned char[]> m_heap;
  platform::MemoryBlock m_block;
};

template <typename Key, typename Value>
class OpenHashTable {
  static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>,
                "slots live in zeroed memory and are copied as the table grows");

 public:
  OpenHashTable() = default;
  OpenHashTable(const OpenHashTable&) = delete;
  OpenHashTable& operator=(const OpenHashTable&) = delete;

  size_t size() const { return m_count; }
  size_t capacity() const { return m_capacity; }

  Value* find(Key key) {
    if (m_count == 0) return nullptr;
    for (size_t i = slotOf(key);; i = (i + 1) & (m_capacity - 1)) {
      if (!m_used[i]) return nullptr;
      if (m_keys[i] == key) return &m_values[i];
    }
  }
  const Value* find(Key key) const { return const_cast<OpenHashTable*>(this)->find(key); }

  // The value of the key, inserted as Value{} when absent.
  Value& insert(Key key) {
    if ((m_count + 1) * 2 > m_capacity) grow();
    size_t i = slotOf(key);
    while (m_used[i]) {
      if (m_keys[i] == key) return m_values[i];
      i = (i + 1) & (m_capacity - 1);
    }
    m_used[i] = 1;
    m_keys[i] = key;
    m_values[i] = Value{};
    ++m_count;
    return m_values[i];
  }

  bool erase(Key key) {
    if (m_count == 0) return false;
    size_t mask = m_capacity - 1;
    size_t i = slotOf(key);
    while (true) {
      if (!m_used[i]) return false;
      if (m_keys[i] == key) break;
      i = (i + 1) & mask;
    }
    // Backward shift: move each later entry of the run into the hole when its home slot allows it.
    size_t hole = i;
    for (size_t j = (hole + 1) & mask; m_used[j]; j = (j + 1) & mask) {
      size_t home = slotOf(m_keys[j]);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        m_keys[hole] = m_keys[j];
        m_values[hole] = m_values[j];
        hole = j;
      }
    }
    m_used[hole] = 0;
    --m_count;
    return true;
  }

  void clear() {
    for (size_t i = 0; i < m_capacity; ++i) m_used[i] = 0;
    m_count = 0;
  }

 private:
  size_t slotOf(Key key) const {
    uint64_t h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_capacity - 1);
  }

  void grow() {
    const size_t oldCapacity = m_capacity;
    const TableMemory oldMemory = std::move(m_memory);
    const Key* oldKeys = m_keys;
    const Value* oldValues = m_values;
    const uint8_t* oldUsed = m_used;
    m_capacity = oldCapacity ? oldCapacity * 2 : 64;
    // The keys, then the values, then the marks of the slots in use, in one block.
    const size_t valuesAt = (m_capacity * sizeof(Key) + alignof(Value) - 1) / alignof(Value) * alignof(Value);
    const size_t usedAt = valuesAt + m_capacity * sizeof(Value);
    m_memory = TableMemory(usedAt + m_capacity);
    m_keys = reinterpret_cast<Key*>(m_memory.data());
    m_values = reinterpret_cast<Value*>(m_memory.data() + valuesAt);
    m_used = m_memory.data() + usedAt;
    m_count = 0;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (oldUsed[i]) insert(oldKeys[i]) = oldValues[i];
    }
  }

  TableMemory m_memory;
  Key* m_keys = nullptr;
  Value* m_values = nullptr;
  uint8_t* m_used = nullptr;
  size_t m_capacity = 0;
  size_t m_count = 0;
};
