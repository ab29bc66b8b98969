/*
 * Sorts raw presses, moves and releases over the game area into single clicks, double clicks,
 * drags and walking. A left press only opens a pending click; a second press, the tick's timeout,
 * a move beyond the drag distance or the pointer leaving decides what it becomes. Clicks end in
 * singleClick or DoubleClickObject, drags in beginDrag, which may hand the mouse over to a status
 * bar. The right button keeps its own state beside this, for steps and pathfinding. Hovering
 * maintains two highlighted objects, which are checked for validity whenever they are read.
 */
#include "windows/world_view_gump.h"

#include <cstdlib>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "windows/context_menu.h"
#include "windows/game_area_edges.h"
#include "windows/house/house_tool.h"
#include "windows/item_prop_gump.h"
#include "windows/object_actions.h"
#include "windows/party.h"
#include "windows/status_gump.h"
#include "world/house_designer.h"
#include "world/item_drawing.h"
#include "world/movement.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/path_following.h"
#include "world/pathfinding.h"
#include "world/property_lists.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

WorldViewGump* g_worldViewGump = nullptr;

namespace {

constexpr int kTargetCursorKind = 19;
constexpr int kPathNodeLimit = 500;
constexpr uint16_t kPlayerTextHue = 0x3B2;
constexpr uint16_t kPlayerTextFont = 3;

void SayOverPlayer(const char* text) {
  if (g_player != nullptr) g_player->addOverheadText(text, kPlayerTextHue, kPlayerTextFont);
}

// Objects whose properties the hover shows: movable items, mobiles, corpses and the few that always
// show theirs.
bool ShowsProperties(const WorldObject* object) {
  // The dynamic test comes first, so fixed map objects never reach the cast below, and isObject
  // guards that cast.
  if (!KZ_IS_VALID(object) || !object->isDynamic()) return false;
  if (object->isMobile() || object->isCorpse() || AlwaysShowsPropertyList(object)) return true;
  return object->isObject() && static_cast<const StaticItem*>(object)->isMovable();
}

// House design painting: while the designer's placement target is up with a piece tool (0, 2 or 4),
// its callback places the piece at the cell under the pointer.
void PaintHouseDesign() {
  // Runs on the press and again on each move of a drag that began over nothing, so holding the
  // button paints cell after cell.
  const int mode = HouseDesigner::getMode();
  if (g_targeting && g_targetCallback == HouseDesignTool::onTarget && (mode == 0 || mode == 2 || mode == 4)) {
    g_targetCallback(nullptr);
  }
}

bool IsMovableItem(const WorldObject* object) {
  return KZ_IS_VALID(object) && object->isObject() && object->isDynamic() && !object->isMobile() &&
         static_cast<const StaticItem*>(object)->isMovable();
}

}  // namespace

WorldViewGump::WorldViewGump() : Gump(0, 0, 0, nullptr, 1, GetGameWindowWidth(), GetGameWindowHeight()) {
  m_typeName = "map gump";
  if (g_optAllowWindowResize) CreateGameAreaEdges();
}

void WorldViewGump::onDestroy() {
  // Clearing through the setters also empties the global pointers that other code reads, so none
  // of them keeps an object after this gump is gone.
  setHighlightedMobile(nullptr);
  setHighlightedItem(nullptr);
  if (g_worldViewGump == this) g_worldViewGump = nullptr;
}

bool WorldViewGump::hitTest(int localX, int localY) {
  return localX >= 0 && localY >= 0 && localX < GetGameWindowWidth() && localY < GetGameWindowHeight();
}

WorldObject* WorldViewGump::highlightedMobile() const {
  return KZ_IS_VALID(m_highlightedMobile) ? m_highlightedMobile : nullptr;
}

WorldObject* WorldViewGump::highlightedItem() const { return KZ_IS_VALID(m_highlightedItem) ? m_highlightedItem : nullptr; }

void WorldViewGump::setHighlightedMobile(WorldObject* object) {
  WorldObject* old = highlightedMobile();
  // The drawing's pointer never outlives the mobile: it is renewed even when nothing changed.
  g_highlightedMobile = object;
  // A mobile that has gone reads as null in old, so its screen rectangle is never asked for.
  if (old == object) return;
  if (old != nullptr) InvalidateObjectRect(old);
  m_highlightedMobile = object;
  if (KZ_IS_VALID(object)) InvalidateObjectRect(object);
}

void WorldViewGump::setHighlightedItem(WorldObject* object) {
  WorldObject* old = highlightedItem();
  // The hovered object is a shared global that can go stale or differ from this gump's own
  // pointer. Both must match before the early return below, or the global would keep a wrong
  // object.
  if (!KZ_IS_VALID(g_hoveredWorldObject)) g_hoveredWorldObject = nullptr;
  if (old == object && g_hoveredWorldObject == object) return;
  if (old != nullptr) InvalidateObjectRect(old);
  m_highlightedItem = object;
  g_hoveredWorldObject = object;
  if (KZ_IS_VALID(object)) InvalidateObjectRect(object);
}

void WorldViewGump::onMouseDown(int px, int py) {
  // A press ends the placement preview and goes on, so the click that answers the target is whole.
  if (g_multiPreview != nullptr) g_multiPreview->cancel();
  ReleaseKeyboardFocus();
  m_leftHeld = 1;
  // A second press while the first click is still pending makes a double click. It keeps the time
  // and serial of the first press.
  if (m_clickState == 1) {
    m_clickState = 2;
  } else {
    m_clickState = 1;
    m_clickTime = CurrentTick();
    WorldObject* object = FindObjectAtScreenPoint(px, py);
    // The serial is kept instead of the pointer, because the object may be deleted before the
    // click is decided. Zero stands for nothing or for a fixed map object.
    m_pressedSerial = KZ_IS_VALID(object) && object->isDynamic() ? object->serial : 0;
  }
  pressX = px;
  pressY = py;
  PaintHouseDesign();
}

// Ends a drag, completes a double click or makes a single click. An ordinary first release matches
// none of these: the state stays 1 and onMouseTick makes the single click once the double-click
// time has passed.
void WorldViewGump::onMouseUp(int px, int py) {
  m_leftHeld = 0;
  // The release that ends a drag must not click as well, so all click state is cleared here.
  if (m_dragStarted) {
    m_dragStarted = 0;
    m_clickState = 0;
    m_clickSuppressed = 0;
    if (g_mouseCaptureGump == this) SetCapturedGump(nullptr);
    return;
  }
  if (m_clickState == 2) {
    m_clickState = 0;
    // The object of the first press wins over the one now under the pointer, so a mobile that
    // walked on between the clicks is still the one used.
    WorldObject* object = m_pressedSerial != 0 ? FindObjectBySerial(m_pressedSerial) : nullptr;
    if (object == nullptr) object = FindObjectAtScreenPoint(px, py);
    m_pressedSerial = 0;
    DoubleClickObject(object);
  } else if ((m_clickSuppressed == 0 && m_clickState == 0) || GetCursorKind() == kTargetCursorKind || g_targeting) {
    // With the target cursor up a click acts at once and never waits for a double click.
    m_clickState = 0;
    singleClick(px, py);
  }
  m_clickSuppressed = 0;
  if (g_mouseCaptureGump == this) SetCapturedGump(nullptr);
}

// Both flags are set before beginDrag, which clears m_dragStarted again where the drag ends at
// once, as after lifting an item. m_clickSuppressed then still keeps the coming release from
// clicking.
void WorldViewGump::dragPressedObject() {
  m_dragStarted = 1;
  m_clickSuppressed = 1;
  WorldObject* object = g_mouseDownSerial != 0 ? FindObjectBySerial(g_mouseDownSerial) : nullptr;
  // Looks at the pressed point, since the pointer may have moved off the object by now.
  if (object == nullptr) object = FindObjectAtScreenPoint(pressX, pressY);
  beginDrag(object);
}

void WorldViewGump::onMouseTick() {
  // The pending flag lets a right press that was released before this tick still give one step.
  if (m_rightHeld || m_walkPending) {
    m_walkPending = 0;
    WalkWhenIdle(GetCursorDirection(1), -1);
  }
  // Unsigned subtraction keeps the waiting time right when the tick counter wraps: from 0xFFFFFFF0
  // to 0x10 gives 32.
  const uint32_t now = CurrentTick();
  const uint32_t doubleClickTime = GetDoubleClickTime();
  if (m_rightClickState == 1 && now - m_rightClickTime > doubleClickTime) m_rightClickState = 0;
  if (m_clickState == 1 && now - m_clickTime > doubleClickTime) {
    m_clickState = 0;
    m_pressedSerial = 0;
    // The time is up with no second press: a button still down means a drag, a released one a
    // single click at the pressed point.
    if (m_leftHeld) {
      dragPressedObject();
    } else {
      singleClick(pressX, pressY);
    }
  }
}

void WorldViewGump::onCaptureLost() {
  // Hidden under a held button (the world left): shown again, nothing walks, drags or clicks for it.
  m_leftHeld = m_rightHeld = m_walkPending = 0;
  m_dragStarted = m_clickSuppressed = 0;
  m_clickState = m_rightClickState = 0;
  m_pressedSerial = 0;
}

// Only the right button's state is dropped; a left click or drag in progress goes on.
void WorldViewGump::onRightPressLost() {
  m_rightHeld = m_walkPending = 0;
  m_rightClickState = 0;
}

void WorldViewGump::onMouseDrag(int px, int py) {
  if (m_dragStarted) PaintHouseDesign();
  // Moving more than kDragDistance on either axis cancels the right click, so steering a walk with
  // the button held never counts toward a pathfinding double click.
  if (m_rightHeld && m_rightClickState != 0 &&
      (std::abs(px - m_rightPressX) > kDragDistance || std::abs(py - m_rightPressY) > kDragDistance)) {
    m_rightClickState = 0;
  }
  if (m_leftHeld && m_clickState != 0 &&
      (std::abs(px - pressX) > kDragDistance || std::abs(py - pressY) > kDragDistance)) {
    // Cleared before the drag begins, or the tick could start the same drag again.
    m_clickState = 0;
    dragPressedObject();
  }
  m_hoverX = px;
  m_hoverY = py;
}

void WorldViewGump::onMouseLeave() {
  if (HouseDesigner::getMode() >= 0) HouseDesignTool::updateHover(false);
  // Read before the highlights are cleared, since afterwards it would be false every time.
  const bool hadItem = highlightedItem() != nullptr;
  setHighlightedMobile(nullptr);
  setHighlightedItem(nullptr);
  // A mobile's or a corpse's popup goes with the pointer as an item's does.
  if (hadItem) {
    HideItemProperties();
  } else {
    HideHoveredItemProperties();
  }
  // A pending click cannot wait for its timeout once the pointer is elsewhere, so it is settled
  // now by the same rule as in onMouseTick.
  if (m_clickState == 1) {
    m_clickState = 0;
    if (m_leftHeld) {
      dragPressedObject();
    } else {
      singleClick(pressX, pressY);
    }
  }
  m_clickState = 0;
}

void WorldViewGump::onMouseOver(int px, int py) {
  SetCursorKind(g_targeting ? kTargetCursorKind : 0);
  m_hoverX = px;
  m_hoverY = py;
  if (HouseDesigner::getMode() >= 0) HouseDesignTool::updateHover(false);
  WorldObject* object = FindObjectAtScreenPoint(px, py);
  const bool warMode = g_player != nullptr && g_player->warMode != 0;
  if (warMode || g_targeting) {
    // Mobiles light up only in war mode or while targeting, and the player's own figure never
    // does.
    setHighlightedMobile(KZ_IS_VALID(object) && object->isMobile() && object != g_player ? object : nullptr);
  } else {
    setHighlightedMobile(nullptr);
  }
  if (ShowsProperties(object)) {
    ShowHoveredItemProperties(object->serial, true);
    // Mobiles and fixed items may show properties too, but only a movable item is highlighted.
    setHighlightedItem(IsMovableItem(object) ? object : nullptr);
  } else {
    HideHoveredItemProperties();
    setHighlightedItem(nullptr);
  }
}

void WorldViewGump::singleClick(int px, int py) {
  // An open target takes the click before anything else, so neither following nor a look can
  // happen until it is answered.
  if (g_targeting && g_targetCallback != nullptr) {
    // The object under the original press is preferred; the point is picked again only when that
    // one no longer exists.
    WorldObject* object = g_mouseDownSerial != 0 ? FindObjectBySerial(g_mouseDownSerial) : nullptr;
    if (object == nullptr) object = PickObjectAt(px, py, g_targetType == 1 ? 0 : 1);
    TargetObject(object);
    return;
  }
  WorldObject* object = PickObjectAt(px, py, 1);
  if (!KZ_IS_VALID(object)) return;
  const platform::KeyModifiers keys = platform::GetKeyModifiers();
  if (keys.alt && !keys.ctrl && object->isMobile() && g_player != nullptr) {
    if (object == g_player) {
      // The text depends on the old flag, so it is said before the flag is cleared.
      SayOverPlayer(g_player->following ? "Stopped following." : "Not following.");
      g_player->following = 0;
      FreePathNodes();
    } else {
      SayOverPlayer("Now following.");
      g_player->following = 1;
      g_player->followedSerial = object->serial;
      // Keeps the player's offset from the mobile at the moment of the click: a player at (105,
      // 200) and a mobile at (100, 203) give 5 and -3.
      g_player->followDx = g_player->x - object->x;
      g_player->followDy = g_player->y - object->y;
    }
    return;
  }
  // Fixed map objects take this separate path and do not reach SingleClickObject.
  if (!object->isDynamic()) {
    ShowStaticName(object);
    return;
  }
  SingleClickObject(object);
}

void WorldViewGump::beginDrag(WorldObject* object) {
  // A drag over nothing goes on until the release, which then makes no click (house design painting
  // follows the pointer meanwhile).
  if (!KZ_IS_VALID(object)) {
    m_clickState = 0;
    return;
  }
  if (object->isMobile()) {
    const bool partyMember = g_partyList.isMember(object->serial);
    // A dead player may still pull out the bars of party members, but no others.
    if (g_player != nullptr && g_player->isDead() && !partyMember) {
      m_dragStarted = 0;
      m_clickState = 0;
      return;
    }
    // An existing gump of this mobile is reused, so pulling again moves its bar instead of adding
    // a second one.
    Gump* found = FindGumpForObject(object, false, false, g_gumpListHead, true);
    if (found == nullptr) {
      found = new StatusGump(object, true);
      AddGump(found, nullptr);
    }
    if (!found->isStatusGump()) return;
    auto* bar = static_cast<StatusGump*>(found);
    bar->moveToPartySlot();
    bar->active = true;
    ClampGumpToScreen(bar);
    bar->beginPull();
    // From here the bar receives the mouse moves and the release, not this gump.
    SetCapturedGump(bar);
    uint8_t request[16];
    BuildStatusRequest(request, 4, object->serial);
    SendGameMessage(request);
    // The bar takes the release that ends the pull: the world view's part ends here, or the next
    // release it gets would end this drag instead of making its click.
    m_dragStarted = 0;
    m_clickState = 0;
    m_clickSuppressed = 0;
    return;
  }
  if (g_player != nullptr && g_player->isDead()) {
    m_dragStarted = 0;
    m_clickState = 0;
    return;
  }
  // Nothing is lifted while another item is held. IsMovableItem also rules out mobiles and fixed
  // objects, which the cast to Item needs.
  if (g_itemHeld == 0 && IsMovableItem(object)) PickUpItem(static_cast<Item*>(object), 0);
  m_dragStarted = 0;
  m_clickState = 0;
}

void WorldViewGump::onRightMouseDown(int px, int py) {
  m_rightHeld = 1;
  if (m_rightClickState == 0) {
    m_rightClickState = 1;
    m_rightClickTime = CurrentTick();
  } else {
    // A second press before the timeout marks a double click; its release starts the pathfinding.
    m_rightClickState = 2;
  }
  m_rightPressX = px;
  m_rightPressY = py;
  m_walkPending = 1;
}

void WorldViewGump::onRightMouseUp(int px, int py) {
  m_rightHeld = 0;
  if (m_rightClickState == 2) {
    m_rightClickState = 0;
    StartPathfinding(px, py);
    return;
  }
  // State 0 means that the press timed out or moved too far. A step still owed is taken here only
  // if the walk queue is empty and not blocked.
  if (m_walkPending && m_rightClickState == 0 && !g_walkQueue.blocked && g_walkQueue.length == 0) {
    m_walkPending = 0;
    const int direction = GetCursorDirection(0);
    if (direction >= 0) WalkWhenIdle(direction, -1);
  }
  // A gump being dragged keeps the capture, so a right click does not interrupt it.
  if (g_mouseCaptureGump != nullptr && !g_mouseCaptureGump->isDragGump()) SetCapturedGump(nullptr);
}

void StartPathfinding(int x, int y) {
  if (!g_optAllowPathfind || g_walkQueue.blocked || g_player == nullptr) return;
  WorldObject* goal = PickObjectAt(x, y, 0);
  if (!KZ_IS_VALID(goal)) return;
  int startX = 0, startY = 0, startZ = 0;
  // The search starts from the predicted position instead of the player's stored one.
  PredictPlayerPosition(startX, startY, startZ);
  PathNode* found = FindPath(startX, startY, startZ, goal->x, goal->y, goal->z, kPathNodeLimit, 0);
  // A second search with the last argument set to 1 runs only if the first finds nothing. Each has
  // its own limit of 500, so an unreachable goal costs two searches.
  if (found == nullptr) found = FindPath(startX, startY, startZ, goal->x, goal->y, goal->z, kPathNodeLimit, 1);
  if (found == nullptr) {
    SayOverPlayer("Can't get there");
    EndPathFollowing();
    return;
  }
  BeginPathFollowing(found, CurrentFacing());
  SayOverPlayer("Pathfinding!");
  SetCapturedGump(nullptr);
}
