// A hash table with open addressing and linear probing for integer keys. Removal shifts the later
// entries of a probe run back instead of leaving tombstones, so a table that only sees inserts and
// removals of a steady number of keys never allocates again once it has grown to fit them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

template <typename Key, typename Value>
class OpenHashTable {
 public:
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
    size_t oldCapacity = m_capacity;
    std::unique_ptr<Key[]> oldKeys = std::move(m_keys);
    std::unique_ptr<Value[]> oldValues = std::move(m_values);
    std::unique_ptr<uint8_t[]> oldUsed = std::move(m_used);
    m_capacity = oldCapacity ? oldCapacity * 2 : 64;
    m_keys = std::make_unique<Key[]>(m_capacity);
    m_values = std::make_unique<Value[]>(m_capacity);
    m_used = std::make_unique<uint8_t[]>(m_capacity);
    m_count = 0;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (oldUsed[i]) insert(oldKeys[i]) = oldValues[i];
    }
  }

  std::unique_ptr<Key[]> m_keys;
  std::unique_ptr<Value[]> m_values;
  std::unique_ptr<uint8_t[]> m_used;
  size_t m_capacity = 0;
  size_t m_count = 0;
};
