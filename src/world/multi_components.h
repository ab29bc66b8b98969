// The statics a multi (a house or a boat) is built from, owned by the multi's item: built from the
// multi data files or from a custom design, placed around the item and moved with it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class StaticItem;
class Item;

// One record of the multi data file (12 bytes, little-endian).
struct MultiRecord {
  uint16_t graphic = 0;
  int16_t x = 0, y = 0, z = 0;
  uint32_t flags = 0;  // 1: a visible component
};

// One piece of a custom design; entry 0 of a design describes the multi item itself.
struct DesignComponent {
  uint16_t graphic = 0;
  uint16_t hue = 0;
  int16_t x = 0, y = 0, z = 0;
};

struct MultiComponentNode {
  StaticItem* object = nullptr;
  int16_t x = 0, y = 0, z = 0;
};

struct MultiComponentList {
  int multiNumber = -1;
  std::vector<MultiComponentNode> components;
  // The largest distance of a component from the multi's own cell.
  int extent = 0;
  // Set by the world-wide releases, which release the components themselves.
  bool leaveComponents = false;
  bool placed = false;
  Item* owner = nullptr;

  // Every component leaves the world (when in it) and enters it at position + its offsets.
  void place(int x, int y, int z);
  // Unless the list was told to leave them, releases every component; then empties the list.
  void clear();
  void setKeepObjects(bool flag) { leaveComponents = flag; }
  const MultiComponentNode* find(int x, int y, int z, uint16_t graphic) const;
  // Releases every component with these offsets, whatever its graphic.
  void removeAt(int x, int y, int z);
  // Releases the first component equal to the record in offsets, graphic and hue.
  bool remove(const DesignComponent& component);
  // Releases every component the test picks, in one pass; their records (offsets, graphic, hue) in
  // list order.
  std::vector<DesignComponent> removeIf(const std::function<bool(const MultiComponentNode&)>& pick);
};

// Releases the components unless the list was told to leave them, then frees the list.
void DeleteMultiComponentList(MultiComponentList* list);

// The records of a multi id; empty when it has no data.
std::vector<MultiRecord> GetMultiData(int multiNumber);
// The least and greatest x and y offsets of the multi's records; false when it has no data.
bool GetMultiBaseBounds(int multiNumber, int& minX, int& minY, int& maxX, int& maxY);
// Records of the edit server's multi patch: big-endian fields, length / 12 of them.
std::vector<MultiRecord> ConvertMultiRecords(const uint8_t* data, int length);

// Replaces the item's component list with one built from the multi data; false without data.
bool LoadMultiComponents(int multiNumber, Item* item);
// One record: the first sets the item's own graphic and hue, a later one with flags 1 becomes a
// component, any other is skipped.
void AddMultiComponent(Item* item, int x, int y, int z, uint16_t graphic, int& extent, bool first, uint32_t flags,
                       uint16_t hue);
// Replaces the item's component list with one built from design records and re-places the item.
void BuildMultiFromRecords(Item* item, const DesignComponent* records, int count);
// The item re-placed at its own position after one edit of its list. Where the list stands placed,
// its other components keep their places: only one added at the end enters the world (a removed one
// left it with its release) and the radar is drawn again. A list not yet placed is placed whole.
void RefileMultiAfterEdit(Item* item, bool added);
// Called when a multi item is created or moved: builds its components when missing and places them.
void PlaceMulti(Item* item, int multiNumber, int x, int y, int z);
