/*
 * Turns multi records, from the data files or from a custom design, into static objects held in a
 * list on the multi's item, and puts those objects into the world around it. Record 0 dresses the
 * item itself and later records become pieces, so entry i of a list built whole from a design
 * comes from record i + 1. Building leaves a list unplaced; a separate step then enters the pieces
 * at the item's position plus their offsets and redraws the radar. Rebuilding from a design first
 * takes matching pieces out of the old list, because replacing the list releases whatever is still
 * in it.
 */
#include "world/multi_components.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "base/data_files.h"
#include "world/object_gumps.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr int kMultiIndexRow = 13;
constexpr int kMultiDataRow = 14;
constexpr int kComponentRecordBytes = 12;

uint16_t LeU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t LeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t BeU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t BeU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Clearing the pointer makes a second release of the same node do nothing, and a node whose
// pointer was taken out beforehand is passed over. The taking of standing pieces relies on this.
void ReleaseNode(MultiComponentNode& node) {
  if (node.object != nullptr && KZ_IS_VALID(node.object)) node.object->release();
  node.object = nullptr;
}

int OffsetDistance(int x, int y) { return WrapDistance({x, y, 0}, {0, 0, 0}); }

// A new list for the item, its old one cleared and deleted first.
MultiComponentList* FreshList(Item* item, int multiNumber) {
  // Until the next line assigns the new list, the item points at freed memory, so nothing may read
  // it in between. Anything needed from the old list must be taken before this call.
  DeleteMultiComponentList(item->multiComponents);
  item->multiComponents = new MultiComponentList();
  item->multiComponents->multiNumber = multiNumber;
  item->multiComponents->owner = item;
  return item->multiComponents;
}

}  // namespace

void MultiComponentList::place(int x, int y, int z) {
  for (MultiComponentNode& node : components) {
    StaticItem* object = node.object;
    if (object == nullptr) continue;
    // A piece already in the world leaves its old place first, so placing an already placed list
    // again moves it.
    if (!object->outOfWorld) object->leaveWorld();
    object->enterWorld(x + node.x, y + node.y, z + node.z);
  }
  placed = true;
  RenderRadar();
}

void MultiComponentList::clear() {
  // With the flag set the number, the placed mark and the nodes all stay, which lets the deletion
  // below still walk the nodes.
  if (leaveComponents) return;
  for (MultiComponentNode& node : components) ReleaseNode(node);
  components.clear();
  multiNumber = -1;
  placed = false;
}

// Hue is not compared, and a node without an object never matches. The pointer leads into the
// vector, so adding or removing components can invalidate it.
const MultiComponentNode* MultiComponentList::find(int x, int y, int z, uint16_t graphic) const {
  for (const MultiComponentNode& node : components) {
    if (node.x == x && node.y == y && node.z == z && node.object != nullptr && node.object->graphic == graphic) {
      return &node;
    }
  }
  return nullptr;
}

void MultiComponentList::removeAt(int x, int y, int z) {
  auto at = [&](MultiComponentNode& node) { return node.x == x && node.y == y && node.z == z; };
  for (MultiComponentNode& node : components) {
    if (at(node)) ReleaseNode(node);
  }
  // The test looks at offsets alone, so it still matches the nodes just released, and it also
  // drops nodes there that had no object.
  std::erase_if(components, at);
}

std::vector<DesignComponent> MultiComponentList::removeIf(const std::function<bool(const MultiComponentNode&)>& pick) {
  std::vector<DesignComponent> removed;
  size_t kept = 0;
  for (MultiComponentNode& node : components) {
    // The record is copied before the release, while the object can still be read. A node without
    // an object is kept and never reaches the test.
    if (node.object != nullptr && pick(node)) {
      removed.push_back({node.object->graphic, node.object->hue, node.x, node.y, node.z});
      ReleaseNode(node);
    } else {
      // Survivors slide down over removed entries; kept never passes the entry being read, so
      // nothing unread is overwritten. With entries A, B, C and B picked, C moves to slot 1 and
      // the resize drops the stale copy in slot 2.
      components[kept++] = node;
    }
  }
  components.resize(kept);
  return removed;
}

bool MultiComponentList::remove(const DesignComponent& c) {
  for (auto it = components.begin(); it != components.end(); ++it) {
    if (it->x == c.x && it->y == c.y && it->z == c.z && it->object != nullptr && it->object->graphic == c.graphic &&
        it->object->hue == c.hue) {
      ReleaseNode(*it);
      // Erasing invalidates the iterator, so the loop must end here. Of several equal components
      // only the first goes.
      components.erase(it);
      return true;
    }
  }
  return false;
}

void DeleteMultiComponentList(MultiComponentList* list) {
  if (list == nullptr) return;
  list->clear();
  // Pieces the list was told to leave outlive it: they no longer belong to it.
  for (MultiComponentNode& node : list->components)
    if (node.object != nullptr && KZ_IS_VALID(node.object) && node.object->componentOf == list) node.object->componentOf = nullptr;
  delete list;
}

std::vector<MultiRecord> GetMultiData(int multiNumber) {
  uint32_t length = 0;
  const uint8_t* data = GetIndexedData(kMultiIndexRow, kMultiDataRow, multiNumber, &length, nullptr);
  std::vector<MultiRecord> records;
  if (data == nullptr) return records;
  records.reserve(length / kComponentRecordBytes);
  // Trailing bytes short of a whole record are ignored: a length of 30 gives two records and
  // leaves 6 bytes unread.
  for (uint32_t i = 0; i + kComponentRecordBytes <= length; i += kComponentRecordBytes) {
    const uint8_t* p = data + i;
    // Offsets are read unsigned and then cast to signed, so the bytes FE FF become 0xFFFE and then
    // -2.
    records.push_back({LeU16(p), static_cast<int16_t>(LeU16(p + 2)), static_cast<int16_t>(LeU16(p + 4)),
                       static_cast<int16_t>(LeU16(p + 6)), LeU32(p + 8)});
  }
  return records;
}

bool GetMultiBaseBounds(int multiNumber, int& minX, int& minY, int& maxX, int& maxY) {
  std::vector<MultiRecord> records = GetMultiData(multiNumber);
  if (records.empty()) return false;
  // Starting from the first record rather than zero keeps the origin out of the bounds unless a
  // record lies there: x offsets 2 to 5 give 2 and 5. Records count whatever their flags, and
  // without data the outputs are left untouched.
  minX = maxX = records[0].x;
  minY = maxY = records[0].y;
  for (const MultiRecord& r : records) {
    minX = std::min<int>(minX, r.x);
    maxX = std::max<int>(maxX, r.x);
    minY = std::min<int>(minY, r.y);
    maxY = std::max<int>(maxY, r.y);
  }
  return true;
}

std::vector<MultiRecord> ConvertMultiRecords(const uint8_t* data, int length) {
  std::vector<MultiRecord> records;
  if (data == nullptr || length < kComponentRecordBytes) return records;
  records.reserve(static_cast<size_t>(length / kComponentRecordBytes));
  for (int i = 0; i + kComponentRecordBytes <= length; i += kComponentRecordBytes) {
    const uint8_t* p = data + i;
    records.push_back({BeU16(p), static_cast<int16_t>(BeU16(p + 2)), static_cast<int16_t>(BeU16(p + 4)),
                       static_cast<int16_t>(BeU16(p + 6)), BeU32(p + 8)});
  }
  return records;
}

void AddMultiComponent(Item* item, int x, int y, int z, uint16_t graphic, int& extent, bool first, uint32_t flags,
                       uint16_t hue) {
  MultiComponentList* list = item->multiComponents;
  // The first record returns before the flags are looked at, so it dresses the item whatever its
  // flags, and its offsets are not used.
  if (first) {
    item->graphic = graphic;
    item->displayGraphic = DisplayGraphicOf(graphic);
    item->hue = hue;
    item->displayHue = hue;
    if (list != nullptr) list->owner = item;
    return;
  }
  if (flags != 1 || list == nullptr) return;
  auto* component = new StaticItem();
  component->graphic = graphic;
  component->displayGraphic = DisplayGraphicOf(graphic);
  component->hue = hue;
  component->displayHue = hue;
  component->markMultiComponent();
  component->componentOf = list;
  list->components.push_back({component, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
  // The piece is now in the global component list but not yet in the world; placing the list
  // enters it there.
  g_multiComponentList.pushFront(component);
  // The extent only grows here, so a caller building a whole list starts it at 0 and stores the
  // result afterwards.
  extent = std::max(extent, OffsetDistance(x, y));
}

bool LoadMultiComponents(int multiNumber, Item* item) {
  std::vector<MultiRecord> records = GetMultiData(multiNumber);
  // Returning before the list is replaced leaves an item's existing components as they were when
  // the id has no data.
  if (records.empty()) return false;
  MultiComponentList* list = FreshList(item, multiNumber);
  int extent = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const MultiRecord& r = records[i];
    AddMultiComponent(item, r.x, r.y, r.z, r.graphic, extent, i == 0, r.flags, 0);
  }
  list->extent = extent;
  list->placed = false;
  return true;
}

namespace {

// Whether a standing piece is what building the record at its offsets would make: the same graphic and
// hue, dressed plainly, with no label over it.
bool BuiltAs(const MultiComponentNode& node, const MultiComponentList* list, const DesignComponent& r) {
  const StaticItem* piece = node.object;
  return piece != nullptr && node.x == r.x && node.y == r.y && node.z == r.z && KZ_IS_VALID(piece) &&
         piece->componentOf == list && piece->graphic == r.graphic && piece->hue == r.hue &&
         piece->displayHue == r.hue && piece->displayGraphic == DisplayGraphicOf(r.graphic) &&
         piece->overheadTexts == nullptr;
}

struct RecordKey {
  uint64_t fields;
  int16_t z;
  bool operator==(const RecordKey&) const = default;
};
struct RecordKeyHash {
  size_t operator()(const RecordKey& k) const {
    return std::hash<uint64_t>()(k.fields ^ (uint64_t{static_cast<uint16_t>(k.z)} * 0x9E3779B97F4A7C15ull));
  }
};
// Graphic, hue, x and y fill the 64 bits from the top down, 16 bits each, which leaves z a field
// of its own. The casts to 16 bits stop a negative offset from spreading its sign over the higher
// fields: x = -1 and y = 2 give low bits 0xFFFF0002.
RecordKey KeyOfRecord(uint16_t graphic, uint16_t hue, int x, int y, int z) {
  return {uint64_t{graphic} << 48 | uint64_t{hue} << 32 | uint64_t{static_cast<uint16_t>(x)} << 16 |
              static_cast<uint16_t>(y),
          static_cast<int16_t>(z)};
}

// The pieces of the standing list that the new design has too, taken out of it (a piece for each record,
// null where a new one is made). A server sends a house's whole design again for each revision, most of it
// as it stands: the pieces that stay are kept rather than released and made again.
std::vector<StaticItem*> TakeStandingPieces(MultiComponentList* standing, const DesignComponent* records, int count) {
  // Slot 0 stays null, so the caller sends record 0 down the path that dresses the item.
  std::vector<StaticItem*> kept(static_cast<size_t>(std::max(count, 0)), nullptr);
  if (standing == nullptr || standing->leaveComponents || count <= 1) return kept;
  std::vector<MultiComponentNode>& nodes = standing->components;
  // The same pieces in the same order, the usual case, match without a look-up.
  std::vector<int> unmatched;
  for (int i = 1; i < count; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (at < nodes.size() && BuiltAs(nodes[at], standing, records[i])) {
      kept[static_cast<size_t>(i)] = nodes[at].object;
      // Emptying the node hands the piece over: deleting the old list then skips it instead of
      // releasing it, and the second pass cannot take it again.
      nodes[at].object = nullptr;
    } else {
      unmatched.push_back(i);
    }
  }
  if (unmatched.empty()) return kept;
  std::unordered_map<RecordKey, std::vector<size_t>, RecordKeyHash> byRecord;
  // Walking backwards puts the lowest index last in each vector, where pop_back reaches it first.
  // Equal pieces at 2 and 5 are stored as 5, 2, so 2 is taken first.
  for (size_t at = nodes.size(); at-- > 0;) {
    const StaticItem* piece = nodes[at].object;
    if (piece == nullptr) continue;
    byRecord[KeyOfRecord(piece->graphic, piece->hue, nodes[at].x, nodes[at].y, nodes[at].z)].push_back(at);
  }
  for (int i : unmatched) {
    const DesignComponent& r = records[i];
    auto found = byRecord.find(KeyOfRecord(r.graphic, r.hue, r.x, r.y, r.z));
    if (found == byRecord.end()) continue;
    std::vector<size_t>& at = found->second;
    // The first standing piece of the record that no earlier record took.
    while (!at.empty()) {
      MultiComponentNode& node = nodes[at.back()];
      at.pop_back();
      // The key covers only graphic, hue and offsets, so the full test is still needed to turn
      // away a piece with a label or a different display look.
      if (!BuiltAs(node, standing, r)) continue;
      kept[static_cast<size_t>(i)] = node.object;
      node.object = nullptr;
      break;
    }
  }
  return kept;
}

// A kept piece joins the new list as a new one would: drawn plainly (the floor views are applied again
// after a revision), last in the lists a new piece enters, and in the world at its place.
void KeepPiece(StaticItem* piece, MultiComponentList* list) {
  // The piece still points at the old list, which has been deleted by now, so this must be set
  // before anything follows it.
  piece->componentOf = list;
  g_multiComponentList.unlink(piece);
  g_multiComponentList.pushFront(piece);
  if (piece->extraDrawFlags != 0) {
    piece->extraDrawFlags = 0;
    if (!piece->outOfWorld) InvalidateObjectRect(piece);
  }
}

// A piece in the list moves to its front, where entering the world again would put it.
template <typename List>
void ToFrontOf(List& list, StaticItem* piece) {
  // A piece that is not in the list is not added to it.
  if (!list.contains(piece)) return;
  list.unlink(piece);
  list.pushFront(piece);
}

bool StandsInPlace(const StaticItem& piece, int x, int y, int z) {
  return !piece.outOfWorld && piece.inCell && piece.x == x && piece.y == y && piece.z == z;
}

// As placing the list puts each piece: a kept one already standing at its place stays in its cell and only
// moves in the world's lists where entering it again would put it; every other one enters the world at its
// place.
void PlaceBuilt(MultiComponentList* list, const std::vector<bool>& kept, int x, int y, int z) {
  // The kept flags run parallel to the list's components, one for each entry, and are indexed
  // without a bounds check.
  for (size_t i = 0; i < list->components.size(); ++i) {
    const MultiComponentNode& node = list->components[i];
    StaticItem* piece = node.object;
    if (piece == nullptr) continue;
    if (kept[i] && StandsInPlace(*piece, x + node.x, y + node.y, z + node.z)) {
      ToFrontOf(g_animatedObjectList, piece);
      ToFrontOf(g_canopyList, piece);
      ToFrontOf(g_lightSourceList, piece);
      // Moving each piece to the back in turn leaves the pieces in the world list in design order,
      // kept and new alike, provided entering the world appends there too.
      g_worldList.unlink(piece);
      g_worldList.pushBack(piece);
      continue;
    }
    if (!piece->outOfWorld) piece->leaveWorld();
    piece->enterWorld(x + node.x, y + node.y, z + node.z);
  }
  list->placed = true;
  RenderRadar();
}

}  // namespace

void BuildMultiFromRecords(Item* item, const DesignComponent* records, int count) {
  if (item == nullptr) return;
  // Read before the old list is deleted. Carrying the number over lets a later placing under the
  // same multi id keep this design instead of reloading the data files.
  const int multiNumber = item->multiComponents != nullptr ? item->multiComponents->multiNumber : -1;
  // Must run before the new list is made, since that releases every piece still in the old one.
  std::vector<StaticItem*> kept = TakeStandingPieces(item->multiComponents, records, count);
  MultiComponentList* list = FreshList(item, multiNumber);
  // Which entries of the new list hold a kept piece.
  std::vector<bool> keptAt;
  keptAt.reserve(static_cast<size_t>(std::max(count, 0)));
  int extent = 0;
  for (int i = 0; i < count; ++i) {
    const DesignComponent& r = records[i];
    StaticItem* piece = kept[static_cast<size_t>(i)];
    if (piece == nullptr) {
      AddMultiComponent(item, r.x, r.y, r.z, r.graphic, extent, i == 0, 1, r.hue);
      // Growing to the list's size adds a false only if a component was really added. Record 0
      // adds none, so with record 1 kept and record 2 new the flags end as true, false.
      keptAt.resize(list->components.size(), false);
      continue;
    }
    list->components.push_back({piece, r.x, r.y, r.z});
    keptAt.push_back(true);
    KeepPiece(piece, list);
    // Kept pieces bypass the function that makes new ones, so their distance has to be counted
    // here.
    extent = std::max(extent, OffsetDistance(r.x, r.y));
  }
  list->extent = extent;
  item->moveTo(item->x, item->y, item->z);
  PlaceBuilt(list, keptAt, item->x, item->y, item->z);
}

// Needs an item that already has a component list.
void RefileMultiAfterEdit(Item* item, bool added) {
  MultiComponentList* list = item->multiComponents;
  if (!list->placed) {
    list->place(item->x, item->y, item->z);
    return;
  }
  // Only the last node is looked at, so an edit that adds several components before this call
  // would have just the last one entered.
  if (added && !list->components.empty()) {
    MultiComponentNode& node = list->components.back();
    if (node.object != nullptr && node.object->outOfWorld)
      node.object->enterWorld(item->x + node.x, item->y + node.y, item->z + node.z);
  }
  RenderRadar();
}

void PlaceMulti(Item* item, int multiNumber, int x, int y, int z) {
  if (item->multiComponents != nullptr && item->multiComponents->multiNumber != multiNumber) {
    DeleteMultiComponentList(item->multiComponents);
    // The pointer must be cleared: it makes the next line load the new multi, and if that id has
    // no data the item is simply moved without components.
    item->multiComponents = nullptr;
  }
  if (item->multiComponents == nullptr) LoadMultiComponents(multiNumber, item);
  MultiComponentList* list = item->multiComponents;
  if (list == nullptr) {
    item->moveTo(x, y, z);
    return;
  }
  // Nothing would change, so the pieces are spared leaving and entering the world. A list just
  // loaded is not marked placed and so goes on to be placed.
  if (list->placed && item->inCell && !item->outOfWorld && item->x == x && item->y == y && item->z == z) return;
  item->moveTo(x, y, z);
  list->place(x, y, z);
}
