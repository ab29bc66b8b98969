/*
 * Turns a multi or a list of objects into components relative to a reference point, and makes one
 * ghost object for each of them around a given map cell. Loading replaces the component list as a
 * whole, drawing makes ghosts from it, and ReleasePreviewObjects empties the global ghost list
 * afterwards. Whether a list is present, not whether it has entries, decides if a preview is
 * active.
 */
#include "world/multi_preview.h"

#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/top_surface.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

MultiPreview* g_multiPreview = nullptr;

namespace {

// Wraps in 16 bits: value 5 with offset 0xFFFF gives 5 - 65535 = -65530, which is stored as 6.
int16_t Less(int value, int offset) {
  return static_cast<int16_t>(static_cast<uint16_t>(value) - static_cast<uint16_t>(offset));
}

// The ghost's neighbour below it in its cell is drawn over by it, or uncovered when it goes.
void InvalidateCellPredecessor(const WorldObject* ghost) {
  if (ghost->cellPrev != nullptr) InvalidateObjectRect(ghost->cellPrev);
}

}  // namespace

bool MultiPreview::loadMulti(int multiId, int xOffset, int yOffset, int zOffset) {
  std::vector<MultiRecord> records = GetMultiData(multiId);
  if (records.empty()) return false;
  std::vector<PreviewComponent> list;
  list.reserve(records.size());
  for (const MultiRecord& r : records) {
    list.push_back({Less(r.x, xOffset), Less(r.y, yOffset), Less(r.z, zOffset), r.graphic, 0});
  }
  m_components = std::move(list);
  return true;
}

// A count of zero or null entries still loads a list, an empty one, in place of the former.
bool MultiPreview::loadObjectList(int count, const uint32_t (*entries)[5], int xRef, int yRef, int zRef) {
  std::vector<PreviewComponent> list;
  for (int i = 0; i < count && entries != nullptr; ++i) {
    const uint32_t* e = entries[i];
    list.push_back({Less(static_cast<int>(e[2]), xRef), Less(static_cast<int>(e[3]), yRef),
                    Less(static_cast<int>(e[4]), zRef), static_cast<uint16_t>(e[0]), static_cast<uint16_t>(e[1])});
  }
  m_components = std::move(list);
  return true;
}

void MultiPreview::draw(int cellX, int cellY) {
  if (!m_components) return;
  int base = 0;
  int translucent = 0;
  switch (HouseDesigner::getMode()) {
    case 0:
    case 2:
    case 3: base = HouseDesigner::floorLowZ(-1); break;
    case 4: base = HouseDesigner::canPlaceAt(cellX, cellY) ? HouseDesigner::floorLowZ(0) : HouseDesigner::floorLowZ(-1); break;
    default:
      base = GetTopSurfaceZ(cellX, cellY);
      translucent = 1;
      break;
  }
  for (const PreviewComponent& c : *m_components) {
    // Set afresh before each ghost is constructed: base 10 with dz 5 gives 15.
    currentZ = base + c.dz;
    auto* ghost = new PreviewStaticItem(c.graphic, cellX + c.dx, cellY + c.dy, c.hue, translucent);
    InvalidateCellPredecessor(ghost);
  }
}

void MultiPreview::cancel() {
  if (!m_components) return;
  clear();
}

void MultiPreview::setHue(uint16_t hue) {
  if (!m_components) return;
  for (PreviewComponent& c : *m_components) c.hue = hue;
}

void MultiPreview::clear() {
  m_components.reset();
  currentZ = 0;
}

void CreateMultiPreview() {
  if (!g_multiPreview) g_multiPreview = new MultiPreview();
}

void DestroyMultiPreview() {
  if (g_multiPreview) g_multiPreview->clear();
  delete g_multiPreview;
  g_multiPreview = nullptr;
}

bool IsMultiPreviewActive() { return g_multiPreview && g_multiPreview->loaded(); }

void ReleasePreviewObjects() {
  // Ends only because deleting a ghost takes it off the list. The neighbour is read first, while
  // the ghost still exists.
  while (PreviewStaticItem* head = g_previewObjectList.head) {
    InvalidateCellPredecessor(head);
    delete head;
  }
}
