// Per-connection traffic statistics: message counts by id, totals, and a one-minute byte-rate window.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>

class MessageStats {
 public:
  struct Entry {
    uint32_t count = 0;
    uint32_t bytes = 0;
  };
  void record(uint32_t id, uint32_t length);
  const std::map<uint32_t, Entry>& entries() const { return m_entries; }
  const std::set<uint32_t>& ids() const { return m_ids; }

 private:
  std::map<uint32_t, Entry> m_entries;
  std::set<uint32_t> m_ids;
};

struct TrafficTotals {
  uint32_t firstTick = 0;  // 0 until the first message
  uint32_t count = 0;
  uint32_t bytes = 0;
  void add(uint32_t length);
};

// Bytes per unit (1 s) over the last 60 units.
class TrafficRateMeter {
 public:
  static constexpr uint32_t kUnitMs = 1000;
  static constexpr uint32_t kWindowUnits = 60;
  void add(uint32_t n);
  uint32_t firstUnit() const { return m_firstUnit; }
  uint32_t nextUnit() const { return m_nextUnit; }
  const std::deque<uint32_t>& counts() const { return m_counts; }

 private:
  uint32_t m_firstUnit = 0;
  uint32_t m_nextUnit = 0;
  std::deque<uint32_t> m_counts;
};
