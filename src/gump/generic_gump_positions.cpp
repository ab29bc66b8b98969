/*
 * Saving and looking up both turn a type into its master's id first, so types with one master
 * share one entry.
 */
#include "gump/generic_gump_positions.h"

#include <map>

namespace {
std::map<uint32_t, uint32_t> g_masters;
std::map<uint32_t, GenericGumpPosition> g_positions;

// Takes one step only: with 1 mapped to 2 and 2 to 3, type 1 gives 2.
uint32_t KeyOf(uint32_t typeId) {
  const auto master = g_masters.find(typeId);
  return master == g_masters.end() ? typeId : master->second;
}
}  // namespace

void SetGenericGumpMaster(uint32_t typeId, uint32_t masterTypeId) { g_masters[typeId] = masterTypeId; }

void RememberGenericGumpPosition(uint32_t typeId, int16_t x, int16_t y) {
  g_positions[KeyOf(typeId)] = GenericGumpPosition{x, y, -1};
}

GenericGumpPosition LookupGenericGumpPosition(uint32_t typeId) {
  const auto found = g_positions.find(KeyOf(typeId));
  return found == g_positions.end() ? GenericGumpPosition{} : found->second;
}

void ClearGenericGumpPositions() {
  g_masters.clear();
  g_positions.clear();
}
