/*
 * Accumulates message counts, totals and bytes per second, with time taken from g_getTickCount.
 */
#include "net/traffic_stats.h"

#include "base/tick.h"

void MessageStats::record(uint32_t id, uint32_t length) {
  Entry& e = m_entries[id];
  ++e.count;
  e.bytes += length;
  m_ids.insert(id);
}

void TrafficTotals::add(uint32_t length) {
  if (count == 0 && firstTick == 0) firstTick = g_getTickCount();
  bytes += length;
  ++count;
}

void TrafficRateMeter::add(uint32_t n) {
  uint32_t tick = g_getTickCount();
  if (n == 0) return;
  uint32_t u = tick / kUnitMs;
  if (u < m_firstUnit) return;
  // After a gap this long no old unit would stay in the window, so it restarts at the current one.
  if (u >= m_nextUnit + kWindowUnits) {
    m_firstUnit = m_nextUnit = u;
    m_counts.clear();
  }
  if (u >= m_nextUnit) {
    if (m_firstUnit == m_nextUnit) m_firstUnit = m_nextUnit = u;
    for (uint32_t unit = m_nextUnit; unit <= u; ++unit) m_counts.push_back(0);
    m_nextUnit = u + 1;
  }
  m_counts[u - m_firstUnit] += n;
  // Keeps the newest 60 units: with first 40 and next 101, one is dropped, leaving 41 to 100. The
  // second test rejects the unsigned wrap while next is below 60.
  if (m_nextUnit - kWindowUnits > m_firstUnit && m_nextUnit > kWindowUnits) {
    uint32_t drop = m_nextUnit - kWindowUnits - m_firstUnit;
    for (uint32_t i = 0; i < drop; ++i) m_counts.pop_front();
    m_firstUnit += drop;
  }
}
