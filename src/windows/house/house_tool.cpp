/*
 * Runs the pointer side of house editing: it arms the target cursor for the designer's current
 * mode, sends each click to the model and marks the pieces a click would affect. The customization
 * window sets the mode and the chosen piece in HouseDesigner first and then calls armTool, which
 * reads both back. From then on updateHover follows the pointer and onTarget handles the click,
 * re-arming so that several edits can follow one another. The last hover position is kept here,
 * while marks, mode and selection live in the model.
 */
#include "windows/house/house_tool.h"

#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "messages/target_request.h"
#include "settings/client_core.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "view/targeting.h"
#include "windows/house_customization.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

// What updateHover last handled. The object is only compared, not read through, and -1 cannot
// equal a cell that cursorCell accepts, so resetting these makes the next hover count as new.
int g_hoverX = -1, g_hoverY = -1;
const WorldObject* g_hoverObject = nullptr;

// Null unless the house is found and has its component list, so callers may use multiComponents
// without a check.
Item* DesignedHouse() {
  const uint32_t serial = HouseDesigner::designedHouse();
  Item* house = serial != 0 ? FindItemBySerial(serial) : nullptr;
  return house != nullptr && house->multiComponents != nullptr ? house : nullptr;
}

// The z range a delete reaches: the current floor's, floors 0 and 1 together.
void DeletableRange(int& low, int& high) {
  // On floors 0 and 1 the low end comes from floor 0 and the high end from floor 1: ranges of 0 to
  // 6 and 7 to 26 would give 0 to 26.
  const int floor = HouseDesigner::currentFloor();
  HouseDesigner::floorZRange(floor, low, high);
  if (floor <= 1) {
    int ignored;
    HouseDesigner::floorZRange(0, low, ignored);
    HouseDesigner::floorZRange(1, ignored, high);
  }
}

// Gives each house piece the mark hue the rule asks (0: none) and redraws those that changed.
template <typename Rule>
bool ApplyMarks(Item* house, Rule rule) {
  // Every piece passes through the rule, so one call sets the new marks and also removes those of
  // the previous hover. The result tells whether the rule wanted any mark, even if it was there
  // already.
  bool marked = false;
  for (const MultiComponentNode& node : house->multiComponents->components) {
    StaticItem* item = node.object;
    if (item == nullptr) continue;
    const DesignComponent at{item->graphic, 0, item->x, item->y, item->z};
    const int wanted = rule(*item);
    // Read before the mark changes, so that the comparison below redraws only pieces whose hue
    // really differs.
    const int before = HouseDesigner::getHueOverride(item);
    if (wanted != 0) {
      HouseDesigner::setMark(at, wanted);
      marked = true;
    } else {
      HouseDesigner::removeMark(at);
    }
    if (HouseDesigner::getHueOverride(item) != before) InvalidateObjectRect(item);
  }
  return marked;
}

// The pieces are unmarked one by one first because that redraws them; clearMarks then empties the
// model's list, also when the house cannot be found.
void ClearMarksShown() {
  if (Item* house = DesignedHouse()) ApplyMarks(house, [](const StaticItem&) { return 0; });
  HouseDesigner::clearMarks();
}

}  // namespace

void HouseDesignTool::start(uint32_t serial) {
  // The open window's destruction closes the tool (command 12) before the new design is set up.
  if (g_houseCustomizationGump != nullptr) DestroyGump(g_houseCustomizationGump);
  g_houseCustomizationGump = nullptr;
  // The model comes before the window, whose constructor already reads floors, counts and tables
  // from it. The constructor also stores the window in g_houseCustomizationGump, so the result of
  // new is not kept here.
  HouseDesigner::start(serial);
  new HouseCustomizationGump(50, 50);
  HouseDesigner::rebuildPlaceholders();
  InvalidateScreen();
}

// The window goes first, so closed() runs while the model still knows the house whose marks must
// be taken off.
void HouseDesignTool::end() {
  if (g_houseCustomizationGump != nullptr) DestroyGump(g_houseCustomizationGump);
  g_houseCustomizationGump = nullptr;
  HouseDesigner::end();
}

void HouseDesignTool::closed() {
  // Needs the designed house, so it comes before the tool is left.
  ClearMarksShown();
  HouseDesigner::setMode(-1);
  CancelTargeting();
  g_targetType = 0;
  g_hoverObject = nullptr;
  g_hoverX = g_hoverY = -1;
  HouseDesigner::exitTool(true);
}

void HouseDesignTool::armTool() {
  const int tool = HouseDesigner::getMode();
  const int selected = HouseDesigner::selected();
  const bool placing = tool == 0 || tool == 2 || tool == 3 || tool == 4;
  // Delete (1) and pick (5) need no chosen piece, the placing tools do. The idle modes -1 and 6
  // also end here, leaving the present targeting as it is.
  if (tool < 0 || tool > 5 || (placing && selected < 0)) return;
  CancelTargeting();
  g_targetType = 0;
  ClearMarksShown();
  BeginTargeting();
  // The client's own target: it answers no server request.
  g_targetRequest.cursorId = 0;
  g_targetRequest.cursorFlags = 0;
  g_targetCallback = onTarget;
  g_hoverObject = nullptr;
  g_hoverX = g_hoverY = -1;
  if (g_multiPreview == nullptr) return;
  if (tool == 3) {
    // For tool 3 the selection is the number of a multi; for the other placing tools it is the
    // graphic of a single piece.
    g_multiPreview->loadMulti(selected, 0, 0, 0);
  } else if (placing) {
    int z = 0;
    // A deep roof piece hangs 3 lower than the roof height: at offset 6 its ghost stands at z 3,
    // at offset 0 at -3, which the cast to unsigned below carries as its bit pattern.
    if (HouseDesigner::roofMode()) z = HouseDesigner::roofOffset() - (HouseDesigner::isDeepRoofPiece(selected) ? 3 : 0);
    const uint32_t ghost[1][5] = {{static_cast<uint32_t>(selected), 0, 0, 0, static_cast<uint32_t>(z)}};
    g_multiPreview->loadObjectList(1, ghost, 0, 0, 0);
  }
}

// Leaves the mode alone; callers set it themselves.
void HouseDesignTool::stopTool() {
  CancelTargeting();
  ClearMarksShown();
  HouseDesigner::unhighlightPlaceholder();
}

bool HouseDesignTool::cursorCell(int& x, int& y) {
  int px = 0, py = 0;
  GetCursorPosition(px, py);
  px -= g_gameAreaPosition.x;
  py -= g_gameAreaPosition.y;
  // The floor plane lies that many rows below the ground the view draws under the pointer.
  py += HouseDesigner::getFloorPixelOffset();
  GetMapPositionAt(px, py, x, y);
  return x >= 0 && y >= 0;
}

void HouseDesignTool::onTarget(WorldObject* clicked) {
  // The house may have gone while the cursor was armed; the model then lets go of it.
  if (DesignedHouse() == nullptr) {
    HouseDesigner::takeHouse(0);
    return;
  }
  const int tool = HouseDesigner::getMode();
  switch (tool) {
    case 0:
    case 2:
    case 4:
    case 3: {
      // Re-armed before placing, so the next click can place again. This also wipes the marks,
      // which is why a refused placement forces a fresh hover below.
      armTool();
      int x, y;
      const bool placed = cursorCell(x, y) && (tool == 3 ? HouseDesigner::placeStairsAt(x, y) : HouseDesigner::placeAt(x, y));
      if (!placed) updateHover(true);
      break;
    }
    case 1:
      // Validity is tested before the object is asked anything, since it may have been removed
      // since it was picked.
      if (clicked == nullptr || !IsValidObject(clicked, __FILE__, __LINE__) || clicked->isLand()) return;
      // Marks come off while the clicked piece is still in the house; the deletion follows.
      armTool();
      HouseDesigner::deleteComponent(clicked);
      break;
    case 5: {
      // The isObject test must precede the cast below, which reads the graphic.
      if (clicked == nullptr || !IsValidObject(clicked, __FILE__, __LINE__) || clicked->isLand() || !clicked->isObject()) return;
      HouseComponentTables::Found found;
      const int graphic = static_cast<const StaticItem*>(clicked)->graphic;
      if (!HouseDesigner::tables().findComponentCategory(graphic, found)) return;
      if (g_houseCustomizationGump != nullptr)
        g_houseCustomizationGump->selectPicked(graphic, found.category, found.style, found.row, found.alternate);
      break;
    }
    default: break;
  }
}

void HouseDesignTool::updateHover(bool force) {
  Item* house = DesignedHouse();
  if (house == nullptr || house->multiComponents->components.empty()) return;
  const int tool = HouseDesigner::getMode();
  const int selected = HouseDesigner::selected();
  if (tool == 1) {
    int px = 0, py = 0;
    GetCursorPosition(px, py);
    WorldObject* object = PickObjectAt(px - g_gameAreaPosition.x, py - g_gameAreaPosition.y, 1);
    // This tool follows the object rather than the cell, as several pieces can share one cell.
    if (!force && object == g_hoverObject) return;
    g_hoverObject = object;
    int low, high;
    DeletableRange(low, high);
    ApplyMarks(house, [&](const StaticItem& item) {
      if (&item != object) return 0;
      // The accepted range moves down by the piece's drop: with a range of 7 to 26 and a drop of
      // 3, a piece at z 4 to 23 is marked.
      const int drop = RoofDrop(item.graphic);
      return item.z >= low - drop && item.z <= high - drop ? 38 : 0;
    });
    return;
  }
  if (tool != 0 && tool != 2 && tool != 3 && tool != 4) return;
  int x, y;
  if (!cursorCell(x, y)) return;
  if (!force && x == g_hoverX && y == g_hoverY) return;
  g_hoverX = x;
  g_hoverY = y;
  int low, high;
  if (tool == 4 && HouseDesigner::currentFloor() == 1) {
    HouseDesigner::floorZRange(0, low, high);
  } else {
    HouseDesigner::floorZRange(-1, low, high);
  }
  // A staircase also reaches pieces above the range: 7 to 26 becomes 7 to 46.
  if (tool == 3) high += 20;
  bool marked = false;
  // A piece that is not tall marks nothing; the pass only removes old marks, and the placeholder
  // lights up instead.
  if (tool != 3 && selected >= 0 && !IsTallPiece(selected)) {
    ApplyMarks(house, [](const StaticItem&) { return 0; });
  } else if (tool == 3) {
    // Starts as an empty box, 0 to -1, so that no piece can lie inside it when the bounds are not
    // found.
    int fx0 = 0, fy0 = 0, fx1 = -1, fy1 = -1;
    if (selected >= 0 && GetMultiBaseBounds(selected, fx0, fy0, fx1, fy1)) {
      fx0 += x;
      fx1 += x;
      fy0 += y;
      fy1 += y;
    }
    marked = ApplyMarks(house, [&](const StaticItem& item) {
      if (item.x < fx0 || item.x > fx1 || item.y < fy0 || item.y > fy1 || item.z < low || item.z > high) return 0;
      return IsTallPiece(item.graphic) ? 38 : 52;
    });
  } else {
    marked = ApplyMarks(house, [&](const StaticItem& item) {
      const int drop = RoofDrop(item.graphic);
      if (item.x != x || item.y != y || item.z < low - drop || item.z > high - drop) return 0;
      // A piece with the chosen graphic already in the cell stays unmarked.
      return item.graphic != selected ? 52 : 0;
    });
  }
  if (marked) {
    HouseDesigner::unhighlightPlaceholder();
  } else {
    HouseDesigner::highlightPlaceholder(x, y);
  }
  if (g_multiPreview != nullptr && g_multiPreview->loaded()) g_multiPreview->setHue(HouseDesigner::canPlaceAt(x, y) ? 0 : 38);
}
