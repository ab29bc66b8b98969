#include "world/house_designer.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/system_text.h"
#include "net/connection.h"
#include "net/encoded_command.h"
#include "world/house/design_grid.h"
#include "world/house/house_rules.h"
#include "world/house/house_tables.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

struct DesignerState {
  std::unique_ptr<HouseDesignGrid> grid;
  // Constructed empty: the designer exists before the program knows its data folder; start reads
  // the tables.
  HouseComponentTables tables;
  int tool = -1;
  int selected = -1;
  int base = kUnknownFloorBase;
  uint32_t serial = 0;
  int components = 0, fixtures = 0;
  int roofOffset = 0;
  bool roofMode = false;
  int bounds[4] = {0, 0, 0, 0};
  int views[4] = {0, 0, 0, 0};
  // The highlight hue of each marked piece, by its graphic and map position (PlaceKey).
  std::unordered_map<uint64_t, uint16_t> marks;
  int shownComponents = -1, shownFixtures = -1;
  // The placeholders of empty upper-floor cells; the highlighted one (null for none) and the hue it
  // had before.
  std::vector<DesignPreviewObject*> placeholders;
  DesignPreviewObject* highlighted = nullptr;
  uint16_t highlightedHue = 81;
  bool pageRebuild = false;
};

DesignerState& Designer() {
  static DesignerState state;
  return state;
}

// Graphics 0 and 1 show nothing (1 marks the multi's own record): they are no pieces of the count.
bool CountsAsPiece(int graphic) { return graphic > 1; }

// A graphic at a map position, as one key.
uint64_t PlaceKey(int graphic, int x, int y, int z) {
  return uint64_t{static_cast<uint16_t>(graphic)} << 48 | uint64_t{static_cast<uint16_t>(x)} << 32 |
         uint64_t{static_cast<uint16_t>(y)} << 16 | static_cast<uint16_t>(z);
}

Item* DesignedHouse() {
  Item* house = Designer().serial != 0 ? FindItemBySerial(Designer().serial) : nullptr;
  return house != nullptr && house->multiComponents != nullptr ? house : nullptr;
}

void SendDesignCommand(uint16_t subcommand, std::initializer_list<EncodedArgument> arguments = {}) {
  if (g_player == nullptr) return;
  uint8_t message[64];
  BuildEncodedCommand(message, g_player->serial, subcommand, arguments);
  SendGameMessage(message);
}

// Every deletion of a placeholder goes through here, so the highlight never outlives its object.
void DeletePlaceholder(DesignPreviewObject* placeholder) {
  DesignerState& s = Designer();
  if (s.highlighted == placeholder) s.highlighted = nullptr;
  if (!placeholder->outOfWorld) InvalidateObjectRect(placeholder);
  placeholder->release();
}

void DeleteAllPlaceholders() {
  std::vector<DesignPreviewObject*> all;
  all.swap(Designer().placeholders);
  for (DesignPreviewObject* p : all) DeletePlaceholder(p);
}

// The floor base, taken from the designed house while unknown.
int FloorBase() {
  DesignerState& s = Designer();
  if (s.base == kUnknownFloorBase && s.serial != 0) {
    Item* house = FindItemBySerial(s.serial);
    if (house != nullptr) s.base = house->z;
  }
  return s.base;
}

bool HouseSize(int& w, int& h) {
  int minX, minY, maxX, maxY;
  if (!HouseDesigner::getHouseBounds(minX, minY, maxX, maxY)) return false;
  w = std::abs(maxX - minX) + 1;
  h = std::abs(maxY - minY);
  return true;
}

// The hue of a placeholder at a height: its floor's.
uint16_t PlaceholderHue(int z, int base) {
  if (z >= base + 67 && z <= base + 86) return 91;
  if (z >= base + 47 && z <= base + 66) return 86;
  if (z >= base + 27 && z <= base + 46) return 81;
  return 0;
}

// Whether making a placeholder at its place again would leave it as it stands: its floor's hue, plainly
// drawn, and in its cell when the player stands as high, else out of the world.
bool MadeAgainAsItStands(const DesignPreviewObject& p, int base) {
  // Floors 0 and 1 stand on the house's own ground: none is made there.
  if (base == kUnknownFloorBase || p.z < base + 27) return false;
  const uint16_t hue = PlaceholderHue(p.z, base);
  if (p.hue != hue || p.displayHue != hue || p.overheadTexts != nullptr || p.extraDrawFlags != 0) return false;
  if (g_player != nullptr && g_player->z >= p.z) return !p.outOfWorld && p.inCell;
  return p.outOfWorld != 0;
}

}  // namespace

int HouseDesigner::getMode() { return Designer().tool; }

int HouseDesigner::getFloorPixelOffset() {
  if (g_player == nullptr || Designer().serial == 0) return 0;
  currentFloor();  // takes the base from the house when unknown
  if (Designer().base == kUnknownFloorBase) return 0;
  return 4 * (g_player->z - Designer().base);
}

bool HouseDesigner::isActive() {
  if (Designer().tool == -1 || DesignedHouse() == nullptr) return false;
  int minX, minY, maxX, maxY;
  if (g_player != nullptr && getHouseBounds(minX, minY, maxX, maxY))
    return g_player->x >= minX && g_player->x <= maxX && g_player->y >= minY && g_player->y <= maxY;
  return true;
}

bool HouseDesigner::hidesObject(const WorldObject* object) {
  if (object == nullptr || g_player == nullptr || !isActive()) return false;
  const auto* item = dynamic_cast<const StaticItem*>(object);
  if (item != nullptr && item->isPreview()) return false;
  Item* house = DesignedHouse();
  if (house == nullptr) return false;
  // The house's own pieces know their list: asked for every object at every draw, this walks nothing.
  if (item != nullptr && item->componentOf == house->multiComponents) return false;
  return object->z > g_player->z + 5;
}

bool HouseDesigner::isDesignerRoofGraphic(int graphic) { return IsDeepRoofPiece(graphic); }
bool HouseDesigner::isDeepRoofPiece(int graphic) { return IsDeepRoofPiece(graphic); }

int HouseDesigner::getHueOverride(const WorldObject* object) {
  const auto* item = dynamic_cast<const StaticItem*>(object);
  if (item == nullptr || !item->isMultiComponent() || !isActive()) return -1;
  if (Designer().grid == nullptr && Designer().marks.empty()) return -1;
  const auto mark = Designer().marks.find(PlaceKey(item->graphic, item->x, item->y, item->z));
  if (mark != Designer().marks.end()) return mark->second;
  DesignComponent c{item->graphic, 0, item->x, item->y, item->z};
  return Designer().grid == nullptr || Designer().grid->isComponentSupported(c) ? -1 : 43;
}

void HouseDesigner::start(uint32_t serial) {
  // A second opening while the tool is open closes the first properly before setting up.
  if (Designer().serial != 0 || Designer().tool != -1) {
    setMode(-1);
    exitTool();
  }
  Designer().tables.read();
  setUpDesign(serial);
}

void HouseDesigner::setMode(int tool) {
  DesignerState& s = Designer();
  if (tool == -1) {
    setFloorView(0, 0, true);
    clearMarks();
    unhighlightPlaceholder();
  }
  s.tool = tool;
  if (tool == -1) {
    for (int& v : s.views) v = 0;
    s.base = kUnknownFloorBase;
    s.selected = -1;
    s.serial = 0;
  }
}

void HouseDesigner::exitTool(bool tellServer) {
  DesignerState& s = Designer();
  s.serial = 0;
  s.components = s.fixtures = 0;
  s.shownComponents = s.shownFixtures = -1;
  for (int& b : s.bounds) b = 0;
  s.grid.reset();
  // Always, log-out included: the world-wide releases leave placeholders to the designer, so kept
  // ones would live on into the next session.
  DeleteAllPlaceholders();
  InvalidateScreen();
  if (tellServer) SendDesignCommand(kEncodedDesignClosed);
}

void HouseDesigner::end() {
  if (Designer().tool == -1 && Designer().serial == 0) return;
  setMode(-1);
  exitTool(false);
}

uint32_t HouseDesigner::designedHouse() { return Designer().serial; }
int HouseDesigner::selected() { return Designer().selected; }
void HouseDesigner::select(int graphicOrMulti) { Designer().selected = graphicOrMulti; }
HouseComponentTables& HouseDesigner::tables() { return Designer().tables; }
HouseDesignGrid* HouseDesigner::grid() { return Designer().grid.get(); }
bool HouseDesigner::hasGrid() { return Designer().grid != nullptr; }
int HouseDesigner::componentCount() { return Designer().components; }
int HouseDesigner::fixtureCount() { return Designer().fixtures; }
bool HouseDesigner::isFixture(int graphic) { return Designer().tables.isFixture(graphic); }
int HouseDesigner::roofOffset() { return Designer().roofOffset; }
void HouseDesigner::setRoofMode(bool on) { Designer().roofMode = on; }
bool HouseDesigner::roofMode() { return Designer().roofMode; }

bool HouseDesigner::getHouseBounds(int& minX, int& minY, int& maxX, int& maxY, uint32_t serial) {
  DesignerState& s = Designer();
  bool designed = serial == 0 || serial == s.serial;
  if (designed && (s.bounds[0] | s.bounds[1] | s.bounds[2] | s.bounds[3]) != 0) {
    minX = s.bounds[0];
    minY = s.bounds[1];
    maxX = s.bounds[2];
    maxY = s.bounds[3];
    return true;
  }
  Item* house = FindItemBySerial(designed ? s.serial : serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  if (!GetMultiBaseBounds(house->multiComponents->multiNumber, minX, minY, maxX, maxY)) return false;
  minX += house->x;
  maxX += house->x;
  minY += house->y;
  maxY += house->y + 1;
  if (designed) {
    s.bounds[0] = minX;
    s.bounds[1] = minY;
    s.bounds[2] = maxX;
    s.bounds[3] = maxY;
  }
  return true;
}

int HouseDesigner::floorCount() {
  int w, h;
  return HouseSize(w, h) ? HouseFloorCount(w, h) : 3;
}

int HouseDesigner::maxComponents() {
  int w, h;
  return HouseSize(w, h) ? HouseMaxComponents(w, h, HouseFloorCount(w, h)) : 0;
}

int HouseDesigner::maxFixtures() { return HouseMaxFixtures(maxComponents()); }

int HouseDesigner::currentFloor() {
  if (g_player == nullptr || !isActive()) return 0;
  if (Designer().base == kUnknownFloorBase) {
    if (Item* house = DesignedHouse()) Designer().base = house->z;
  }
  if (Designer().base == kUnknownFloorBase) return 0;
  return FloorOfHeight(g_player->z - Designer().base);
}

void HouseDesigner::floorZRange(int floor, int& low, int& high) {
  // The base is taken from the house the first time a floor is asked for.
  int f = currentFloor();
  if (floor != -1) f = floor;
  FloorZRange(f, Designer().base, low, high);
}

int HouseDesigner::floorLowZ(int floor) {
  int low, high;
  floorZRange(floor, low, high);
  return low;
}

bool HouseDesigner::addComponent(uint32_t serial, const DesignComponent& component) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  if (house->multiComponents->find(component.x, component.y, component.z, component.graphic) != nullptr) return false;
  // No house holds more than the largest one's pieces: the server's additions stop there too.
  if (house->multiComponents->components.size() >= static_cast<size_t>(MostHousePieces())) return false;
  DesignComponent c = component;
  // In roof mode the piece stands at the roof height.
  if (Designer().roofMode) c.z = static_cast<int16_t>(c.z + Designer().roofOffset - (IsDeepRoofPiece(c.graphic) ? 3 : 0));
  int extent = house->multiComponents->extent;
  AddMultiComponent(house, c.x, c.y, c.z, c.graphic, extent, false, 1, c.hue);
  house->multiComponents->extent = extent;
  g_multiCache.addComponent(serial, c);
  // The placeholder a flat piece covers is the one at its own offsets, before the roof raised it.
  if (serial == Designer().serial && !IsTallPiece(component.graphic))
    removePlaceholdersAt(house->x + component.x, house->y + component.y, house->z + component.z);
  RefileMultiAfterEdit(house, true);
  if (serial == Designer().serial && CountsAsPiece(c.graphic)) {
    ++Designer().components;
    if (isFixture(c.graphic)) ++Designer().fixtures;
  }
  ValidateHouseDesign(serial);
  return true;
}

namespace {

// What removing each of the pieces in turn does after the list let go of them, done once for all:
// the cached design loses them, a flat one leaves a placeholder, the house is filed again, the counts
// drop and the design is judged again.
void AfterRemoval(Item* house, uint32_t serial, const std::vector<DesignComponent>& removed) {
  g_multiCache.removeComponents(serial, removed);
  const bool designed = serial == Designer().serial;
  for (const DesignComponent& c : removed)
    if (designed && Designer().grid != nullptr && !IsTallPiece(c.graphic))
      HouseDesigner::createPlaceholder(house->x + c.x, house->y + c.y, house->z + c.z);
  RefileMultiAfterEdit(house, false);
  for (const DesignComponent& c : removed) {
    if (!designed || !CountsAsPiece(c.graphic)) continue;
    --Designer().components;
    if (HouseDesigner::isFixture(c.graphic)) --Designer().fixtures;
  }
  ValidateHouseDesign(serial);
}

// Removes every piece of the house the test picks, as removing them one by one from the first does,
// without walking the house again for each; false when none was picked.
bool RemovePieces(uint32_t serial, const std::function<bool(const MultiComponentNode&)>& pick) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  const std::vector<DesignComponent> removed = house->multiComponents->removeIf(pick);
  if (removed.empty()) return false;
  AfterRemoval(house, serial, removed);
  return true;
}

}  // namespace

bool HouseDesigner::removeComponent(uint32_t serial, const DesignComponent& c) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  if (!house->multiComponents->remove(c)) return false;
  AfterRemoval(house, serial, {c});
  return true;
}

bool HouseDesigner::countsChanged() {
  DesignerState& s = Designer();
  bool changed = s.components != s.shownComponents || s.fixtures != s.shownFixtures;
  s.shownComponents = s.components;
  s.shownFixtures = s.fixtures;
  return changed;
}

void HouseDesigner::recountComponents() {
  DesignerState& s = Designer();
  s.components = s.fixtures = 0;
  s.shownComponents = s.shownFixtures = -1;
  Item* house = DesignedHouse();
  if (house == nullptr) return;
  // A design repeats a few graphics thousands of times: each is looked up in the tables once.
  std::unordered_map<uint16_t, bool> fixture;
  for (const MultiComponentNode& node : house->multiComponents->components) {
    if (node.object == nullptr || !CountsAsPiece(node.object->graphic)) continue;
    ++s.components;
    const uint16_t graphic = node.object->graphic;
    auto known = fixture.find(graphic);
    if (known == fixture.end()) known = fixture.emplace(graphic, isFixture(graphic)).first;
    if (known->second) ++s.fixtures;
  }
}

namespace {

// Sets the view of a floor's pieces, each drawn again.
// The drawing flags a view gives a piece, tall or flat.
uint32_t ViewFlags(int mode, bool tall) {
  uint32_t flags = 0;
  if (tall ? (mode == 1 || mode == 5) : (mode == 3 || mode == 5)) flags = 8;
  if (tall ? (mode == 2 || mode == 6) : (mode == 4 || mode == 6)) flags = 4;
  return flags;
}

void ApplyFloorView(int floor, int mode, bool force) {
  if (mode < 0 || mode > 6 || (!force && (floor < 1 || floor > 4))) return;
  Item* house = DesignedHouse();
  if (house == nullptr) return;
  int low, high;
  HouseDesigner::floorZRange(floor, low, high);
  for (const MultiComponentNode& node : house->multiComponents->components) {
    StaticItem* item = node.object;
    if (item == nullptr) continue;
    if (!force) {
      const int drop = RoofDrop(item->graphic);
      const int z = house->z + node.z;
      if (z < low - drop || z > high - drop) continue;
    }
    item->extraDrawFlags = ViewFlags(mode, IsTallPiece(item->graphic));
    InvalidateObjectRect(item);
  }
}

}  // namespace

void HouseDesigner::setFloorView(int floor, int mode, bool force) { ApplyFloorView(floor, mode, force); }

void HouseDesigner::cycleFloorView(int floor) {
  if (floor < 1 || floor > 4) return;
  int& mode = Designer().views[floor - 1];
  mode = mode >= 6 ? 0 : mode + 1;
  setFloorView(floor, mode, false);
}

int HouseDesigner::floorView(int floor) { return floor >= 1 && floor <= 4 ? Designer().views[floor - 1] : 0; }

void HouseDesigner::refreshFloors() {
  Item* house = DesignedHouse();
  if (house == nullptr) return;
  int low[4], high[4];
  for (int f = 1; f <= 4; ++f) floorZRange(f, low[f - 1], high[f - 1]);
  // Each piece takes the view of every floor it stands on in turn, as setting each floor's view would
  // leave it, in one walk of the house; a piece already drawn in its view stays as it is drawn.
  for (const MultiComponentNode& node : house->multiComponents->components) {
    StaticItem* item = node.object;
    if (item == nullptr) continue;
    const int drop = RoofDrop(item->graphic);
    const int z = house->z + node.z;
    const bool tall = IsTallPiece(item->graphic);
    uint32_t flags = item->extraDrawFlags;
    for (int f = 0; f < 4; ++f) {
      const int mode = Designer().views[f];
      if (mode < 0 || mode > 6 || z < low[f] - drop || z > high[f] - drop) continue;
      flags = ViewFlags(mode, tall);
    }
    if (item->extraDrawFlags == flags) continue;
    item->extraDrawFlags = flags;
    InvalidateObjectRect(item);
  }
}

void HouseDesigner::rebuildPlaceholders() {
  DesignerState& s = Designer();
  // The placeholders standing, by place: one that would be made again just as it stands is kept (a design
  // sent again leaves most cells as they were), the others go.
  std::unordered_map<uint64_t, std::vector<DesignPreviewObject*>> standing;
  {
    std::vector<DesignPreviewObject*> all;
    all.swap(s.placeholders);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      DesignPreviewObject* p = *it;
      if (p == s.highlighted) DeletePlaceholder(p);
      else standing[PlaceKey(0, p->x, p->y, p->z)].push_back(p);
    }
  }
  const auto deleteStanding = [&] {
    for (auto& [place, list] : standing)
      for (auto it = list.rbegin(); it != list.rend(); ++it) DeletePlaceholder(*it);
    standing.clear();
  };
  Item* house = DesignedHouse();
  int minX, minY, maxX, maxY;
  // Without a grid the bounds are unknown or wider than any house: no placeholders by the billion.
  if (house == nullptr || s.grid == nullptr || !getHouseBounds(minX, minY, maxX, maxY)) {
    deleteStanding();
    return;
  }
  // A cell a flat piece covers gets none: the same as making one there and deleting it again.
  std::unordered_set<uint64_t> covered;
  for (const MultiComponentNode& node : house->multiComponents->components)
    if (node.object != nullptr && !IsTallPiece(node.object->graphic))
      covered.insert(PlaceKey(0, house->x + node.x, house->y + node.y, house->z + node.z));
  const int base = FloorBase();
  std::vector<std::pair<uint64_t, int>> wanted;
  for (int floor = 2; floor <= floorCount(); ++floor) {
    const int z = base + 20 * floor - 13;
    for (int x = minX + 1; x <= maxX; ++x)
      for (int y = minY + 1; y <= maxY - 1; ++y)
        if (covered.count(PlaceKey(0, x, y, z)) == 0) wanted.push_back({PlaceKey(0, x, y, z), z});
  }
  // Which of the wanted are kept, decided before any is made; the rest go first, as deleting all would.
  std::vector<DesignPreviewObject*> keep(wanted.size(), nullptr);
  for (size_t i = 0; i < wanted.size(); ++i) {
    auto found = standing.find(wanted[i].first);
    if (found == standing.end() || found->second.empty()) continue;
    DesignPreviewObject* p = found->second.back();
    if (!MadeAgainAsItStands(*p, base)) continue;
    keep[i] = p;
    found->second.pop_back();
  }
  deleteStanding();
  for (size_t i = 0; i < wanted.size(); ++i) {
    DesignPreviewObject* p = keep[i];
    if (p == nullptr) {
      const uint64_t place = wanted[i].first;
      createPlaceholder(static_cast<int16_t>(place >> 32), static_cast<int16_t>(place >> 16), wanted[i].second);
      continue;
    }
    s.placeholders.push_back(p);
    if (!p->outOfWorld) {
      g_worldList.unlink(p);
      g_worldList.pushBack(p);
    }
  }
}

void HouseDesigner::createPlaceholder(int x, int y, int z) {
  DesignerState& s = Designer();
  const int base = FloorBase();
  // Floors 0 and 1 stand on the house's own ground: no placeholders there.
  if (base == kUnknownFloorBase || z < base + 27) return;
  auto* placeholder = new DesignPreviewObject(x, y, z, PlaceholderHue(z, base));
  s.placeholders.push_back(placeholder);
  if (g_player != nullptr && g_player->z >= z) InvalidateObjectRect(placeholder);
  else placeholder->leaveWorld();
}

void HouseDesigner::removePlaceholdersAt(int x, int y, int z) {
  // One pass: the others close up once, not after each deletion.
  std::vector<DesignPreviewObject*>& list = Designer().placeholders;
  std::vector<DesignPreviewObject*> gone;
  size_t kept = 0;
  for (DesignPreviewObject* p : list) {
    if (p->x == x && p->y == y && p->z == z) gone.push_back(p);
    else list[kept++] = p;
  }
  list.resize(kept);
  for (DesignPreviewObject* p : gone) DeletePlaceholder(p);
}

void HouseDesigner::syncPlaceholdersToPlayer() {
  if (g_player == nullptr) return;
  for (DesignPreviewObject* p : Designer().placeholders) {
    if (p->z > g_player->z) {
      if (!p->outOfWorld) {
        InvalidateObjectRect(p);
        p->leaveWorld();
      }
    } else if (p->outOfWorld) {
      p->enterWorld(p->x, p->y, p->z);
      InvalidateObjectRect(p);
    }
  }
}

const std::vector<DesignPreviewObject*>& HouseDesigner::placeholders() { return Designer().placeholders; }

void HouseDesigner::dropPlaceholders() { DeleteAllPlaceholders(); }

void HouseDesigner::playerStepped() {
  syncPlaceholdersToPlayer();
  Designer().pageRebuild = true;
}

bool HouseDesigner::takePageRebuild() {
  const bool pending = Designer().pageRebuild;
  Designer().pageRebuild = false;
  return pending;
}

void HouseDesigner::unhighlightPlaceholder() {
  DesignerState& s = Designer();
  if (s.highlighted == nullptr) return;
  s.highlighted->displayHue = s.highlightedHue;
  InvalidateObjectRect(s.highlighted);
  s.highlighted = nullptr;
}

void HouseDesigner::highlightPlaceholder(int x, int y) {
  DesignerState& s = Designer();
  unhighlightPlaceholder();
  const int z = floorLowZ(-1);
  for (DesignPreviewObject* p : s.placeholders) {
    if (p->x != x || p->y != y || p->z != z) continue;
    s.highlighted = p;
    s.highlightedHue = p->displayHue;
    p->displayHue = 52;
    InvalidateObjectRect(p);
    return;
  }
}

int HouseDesigner::placeholderHueAt(int x, int y, int z) {
  for (const DesignPreviewObject* p : Designer().placeholders)
    if (p->x == x && p->y == y && p->z == z) return p->outOfWorld ? -2 : p->displayHue;
  return -1;
}

uint32_t HouseDesigner::findHouseAt(int x, int y) {
  for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext) {
    if (item->multiComponents == nullptr || !item->multiComponents->owner) continue;
    int minX, minY, maxX, maxY;
    if (!getHouseBounds(minX, minY, maxX, maxY, item->serial)) continue;
    if (x >= minX && x <= maxX && y >= minY && y <= maxY) return item->serial;
  }
  return 0;
}

void HouseDesigner::takeHouse(uint32_t serial) {
  if (serial == Designer().serial) return;
  // The house under the player is designed as if opened for it: its own grid, counts and judgement.
  setUpDesign(serial);
}

void HouseDesigner::setUpDesign(uint32_t serial) {
  DesignerState& s = Designer();
  s.serial = serial;
  s.components = s.fixtures = 0;
  for (int& b : s.bounds) b = 0;
  s.grid.reset();
  int minX, minY, maxX, maxY;
  if (serial != 0 && getHouseBounds(minX, minY, maxX, maxY)) {
    int w = std::abs(maxX - minX) + 1, h = std::abs(maxY - minY);
    // A house wider than the grid gets none: its cells could not be judged.
    if (w <= HouseDesignGrid::kSize && h + 1 <= HouseDesignGrid::kSize) {
      Item* house = FindItemBySerial(serial);
      int hx = house != nullptr ? house->x : 0, hy = house != nullptr ? house->y : 0, hz = house != nullptr ? house->z : 0;
      s.grid = std::make_unique<HouseDesignGrid>(hx, hy, hz, minX, maxX, minY, maxY, HouseFloorCount(w, h));
    }
  }
  recountComponents();
  ValidateHouseDesign(serial);
}

bool HouseDesigner::canPlaceAt(int x, int y) {
  DesignerState& s = Designer();
  Item* house = DesignedHouse();
  PlacementQuery q;
  q.tool = s.tool;
  q.x = x;
  q.y = y;
  q.boundsKnown = house != nullptr && getHouseBounds(q.minX, q.minY, q.maxX, q.maxY);
  if (!q.boundsKnown) return false;
  q.selected = s.selected;
  q.currentFloor = currentFloor();
  q.floorCount = floorCount();
  q.floorBase = s.base;
  q.playerZ = g_player != nullptr ? g_player->z : 0;
  q.componentCount = s.components;
  q.fixtureCount = s.fixtures;
  q.maxComponents = maxComponents();
  q.maxFixtures = maxFixtures();
  for (const MultiComponentNode& node : house->multiComponents->components)
    if (node.object != nullptr)
      q.components.push_back({node.object->graphic, house->x + node.x, house->y + node.y, house->z + node.z});
  if (s.tool == 3 && s.selected >= 0)
    for (const MultiRecord& r : GetMultiData(s.selected)) q.stairRecords.push_back({r.graphic, r.x, r.y, r.z});
  return CanPlace(q, s.tables);
}

bool HouseDesigner::placeAt(int x, int y) {
  DesignerState& s = Designer();
  Item* house = DesignedHouse();
  if (house == nullptr) {
    s.serial = 0;
    return false;
  }
  if (s.tool != 0 && s.tool != 2 && s.tool != 4) return false;
  if (s.selected < 0 || !canPlaceAt(x, y)) return false;
  int z = s.tool == 4 ? floorLowZ(0) : floorLowZ(-1);
  int dx = x - house->x, dy = y - house->y, dz = z - house->z;
  if (!s.roofMode && house->multiComponents->find(dx, dy, dz, static_cast<uint16_t>(s.selected)) != nullptr) return true;
  if (s.roofMode)
    SendDesignCommand(kEncodedAddRoof, {EncodedInt(s.selected), EncodedInt(dx), EncodedInt(dy),
                                        EncodedInt(s.roofOffset - (IsDeepRoofPiece(s.selected) ? 3 : 0))});
  else
    SendDesignCommand(kEncodedAddPiece, {EncodedInt(s.selected), EncodedInt(dx), EncodedInt(dy)});
  replaceAt(s.serial, dx, dy, dz, s.selected, 0, 20);
  return true;
}

void HouseDesigner::setMark(const DesignComponent& absolute, int hue) {
  Designer().marks[PlaceKey(absolute.graphic, absolute.x, absolute.y, absolute.z)] = static_cast<uint16_t>(hue);
}

void HouseDesigner::removeMark(const DesignComponent& absolute) {
  Designer().marks.erase(PlaceKey(absolute.graphic, absolute.x, absolute.y, absolute.z));
}

void HouseDesigner::clearMarks() { Designer().marks.clear(); }
int HouseDesigner::markCount() { return static_cast<int>(Designer().marks.size()); }

bool HouseDesigner::placeStairsAt(int x, int y) {
  DesignerState& s = Designer();
  Item* house = DesignedHouse();
  if (house == nullptr || s.tool != 3 || s.selected < 0 || !canPlaceAt(x, y)) return false;
  int dx = x - house->x, dy = y - house->y, dz = floorLowZ(-1) - house->z;
  SendDesignCommand(kEncodedAddStairs, {EncodedInt(s.selected), EncodedInt(dx), EncodedInt(dy)});
  for (const MultiRecord& r : GetMultiData(s.selected)) replaceAt(s.serial, dx + r.x, dy + r.y, dz + r.z, r.graphic, 0, 20);
  return true;
}

void HouseDesigner::removeStairRun(const DesignComponent& c) {
  DesignerState& s = Designer();
  Item* house = DesignedHouse();
  int column = s.tables.stairColumn(c.graphic);
  if (house == nullptr || column == -1) return;
  int floor = currentFloor();
  int low, high;
  floorZRange(floor, low, high);
  low -= house->z;
  high -= house->z;
  int k = (c.z - low) / 5;
  auto tallAt = [&](int x, int y, int z) -> int {
    for (const MultiComponentNode& node : house->multiComponents->components)
      if (node.object != nullptr && node.x == x && node.y == y && node.z == z && IsTallPiece(node.object->graphic))
        return node.object->graphic;
    return 0;
  };
  // From the block piece, climb to the first directional piece above it.
  while (column == 0 && k < 3) {
    int above = tallAt(c.x, c.y, low + 5 * (k + 1));
    if (above == 0 || !s.tables.isStairPiece(above)) return;
    ++k;
    column = s.tables.stairColumn(above);
  }
  int x = c.x, y = c.y, stepX = 0, stepY = 0;
  switch (column) {
    case 1: y = c.y + k; stepY = -1; break;
    case 3: y = c.y - k; stepY = 1; break;
    case 2: x = c.x - k; stepX = 1; break;
    case 4: x = c.x + k; stepX = -1; break;
    default: return;
  }
  for (int i = 0; i < 4; ++i, x += stepX, y += stepY) {
    RemovePieces(s.serial, [&](const MultiComponentNode& node) {
      return node.x == x && node.y == y && node.z >= low && node.z <= high && IsTallPiece(node.object->graphic);
    });
    if (floor == 1)
      addComponent(s.serial, DesignComponent{12788, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(low)});
  }
}

void HouseDesigner::replaceAt(uint32_t serial, int dx, int dy, int dz, int graphic, int hue, int window) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return;
  if (Designer().tool == 3) window += 20;
  RemovePieces(serial, [&](const MultiComponentNode& node) {
    const int old = node.object->graphic;
    const int low = IsRoofPiece(old) ? dz - 3 : dz;
    return node.x == dx && node.y == dy && node.z >= low && node.z <= dz + window - 1 && IsSameKind(graphic, old);
  });
  addComponent(serial, DesignComponent{static_cast<uint16_t>(graphic), static_cast<uint16_t>(hue), static_cast<int16_t>(dx),
                                       static_cast<int16_t>(dy), static_cast<int16_t>(dz)});
}

bool HouseDesigner::deleteComponent(const WorldObject* object) {
  constexpr int kBlankFloor = 12788;
  const auto* item = dynamic_cast<const StaticItem*>(object);
  Item* house = DesignedHouse();
  if (item == nullptr || house == nullptr || Designer().tool != 1) return false;
  int floor = currentFloor();
  int low, high;
  floorZRange(floor, low, high);
  if (floor <= 1) {
    int ignored;
    floorZRange(0, low, ignored);
    floorZRange(1, ignored, high);
  }
  int g = item->graphic;
  bool roof = IsRoofPiece(g);
  int drop = RoofDrop(g);
  if (item->z < low - drop || item->z > high - drop || g == kBlankFloor) return false;
  const MultiComponentNode* found = nullptr;
  for (const MultiComponentNode& node : house->multiComponents->components)
    if (node.object == item) found = &node;
  if (found == nullptr) return false;
  DesignComponent c{item->graphic, item->hue, found->x, found->y, found->z};
  SendDesignCommand(roof ? kEncodedDeleteRoof : kEncodedDeletePiece,
                    {EncodedInt(c.graphic), EncodedInt(c.x), EncodedInt(c.y), EncodedInt(c.z)});
  uint32_t serial = Designer().serial;
  removeComponent(serial, c);
  if (Designer().tables.isStairPiece(c.graphic)) {
    int minX, minY, maxX, maxY;
    bool stepRow = getHouseBounds(minX, minY, maxX, maxY) && house->y + c.y == maxY;
    if (!(floor <= 1 && stepRow)) removeStairRun(c);
  }
  if (floor == 1 && !IsTallPiece(c.graphic) && !roof)
    addComponent(serial, DesignComponent{kBlankFloor, 0, c.x, c.y, c.z});
  return true;
}

void HouseDesigner::adjustRoofHeight(int delta) { Designer().roofOffset = ClampRoofOffset(Designer().roofOffset + delta); }

void HouseDesigner::selectFloor(int floor) {
  if (floor < 1 || floor > 4) return;
  SendDesignCommand(kEncodedFloor, {EncodedInt(floor)});
  for (int& v : Designer().views) v = 0;
  setFloorView(0, 0, true);
}

void HouseDesigner::commit() {
  const HouseDesignGrid* grid = Designer().grid.get();
  if (grid != nullptr && grid->isLegal()) {
    SendDesignCommand(kEncodedCommit);
    return;
  }
  // Without a grid the house's bounds are unknown: nothing can be judged, so nothing is committed.
  const char* message = grid != nullptr ? grid->legalityMessage() : nullptr;
  if (message != nullptr && *message != 0) ShowSystemMessage(946, 1, message);
  ShowSystemMessage(946, 1, "House not legal, not committing!");
}

void HouseDesigner::backup() { SendDesignCommand(kEncodedBackup); }
void HouseDesigner::restore() { SendDesignCommand(kEncodedRestore); }
void HouseDesigner::revert() { SendDesignCommand(kEncodedRevert); }
void HouseDesigner::clearDesign() { SendDesignCommand(kEncodedClear); }
void HouseDesigner::synch() { SendDesignCommand(kEncodedSynch); }

void ValidateHouseDesign(uint32_t serial) {
  HouseDesignGrid* grid = HouseDesigner::grid();
  if (grid == nullptr || serial == 0 || serial != HouseDesigner::designedHouse()) return;
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return;
  grid->clear();
  for (const MultiComponentNode& node : house->multiComponents->components)
    if (node.object != nullptr) grid->place(node.x, node.y, node.z, node.object->graphic);
  grid->validate();
}
