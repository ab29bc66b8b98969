// Mouse buttons to the gump under the cursor, the per-step drag, hover and leave work, and the
// object-help hover over the world.
#include <cstdint>

#include "gump/choice_list.h"
#include "gump/gump.h"
#include "gump/panel_gump.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "settings/options.h"
#include "shell/client_step.h"
#include "shell/input_owners.h"
#include "shell/main_window.h"
#include "text/popup_help.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "windows/status_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_object.h"

ObjectHelpState g_objectHelpState = {0, nullptr, 0, 0, 0, 0, 0};

namespace {

constexpr uint32_t kObjectHelpAnswerWaitMs = 1999;

// Hot spot of the previous hover pass, and whether the pointer was over the window then.
ScreenPoint g_previousHotSpot = {0, 0};
bool g_previousOverWindow = false;

// The picture sits where the pointer is; the routing works with its hot spot.
ScreenPoint HotSpotFor(int x, int y) {
  UpdateCursorPosition(x, y);
  ScreenPoint hot;
  GetCursorPosition(hot.x, hot.y);
  return hot;
}

// False when the pointer is off the window: a point outside the client area, under which there is
// neither a gump nor a world object. The hot spot then stays where it was last seen.
bool PointerHotSpot(ScreenPoint& hot) {
  int x = 0, y = 0;
  const bool over = platform::GetMouseClientPosition(x, y);
  if (!over) GetCursorPosition(x, y);
  hot = HotSpotFor(x, y);
  return over;
}

void CloseContextMenuOutside(ScreenPoint hot) {
  if (IsContextMenuOpen() && !ContextMenuContainsPoint(hot.x, hot.y)) CloseContextMenu();
}

// A press outside an open menu or drop-down list ends it before the press goes where it points. A
// release does not end a drop-down list: the press that opens one is released over its field.
void ClosePopupsOutside(ScreenPoint hot) {
  CloseContextMenuOutside(hot);
  EndDropDownListsOutside(hot.x, hot.y);
}

ScreenPoint LocalPoint(const Gump* gump, ScreenPoint hot) {
  ToGumpLocalPosition(gump, hot.x, hot.y);
  return hot;
}

// Strictly inside: the popup's own edge pixels do not count.
bool StrictlyInsidePopup(ScreenPoint hot) {
  int left = 0, top = 0;
  GetGumpAbsolutePosition(g_popupGump, left, top);
  return left < hot.x && hot.x < left + g_popupGump->width && top < hot.y && hot.y < top + g_popupGump->height;
}

bool CapturedIsPopupChild() {
  return KZ_IS_VALID(g_popupGump) && KZ_IS_VALID(g_mouseCaptureGump) && g_mouseCaptureGump->parent == g_popupGump;
}

void DestroyPopup() {
  DestroyGump(g_popupGump);
  g_popupGump = nullptr;
}

// The gump a right press goes to: never an overhead text over the world, except an item label, nor
// a gump that lets the press through.
Gump* FindRightClickGump(ScreenPoint hot) {
  if (g_modalGump) {
    if (!KZ_IS_VALID(g_modalGump)) return nullptr;
    ScreenPoint local = LocalPoint(g_modalGump, hot);
    return g_modalGump->hitTest(local.x, local.y) ? g_modalGump->childAt(local.x, local.y, nullptr) : nullptr;
  }
  for (Gump* gump = g_gumpListHead; gump; gump = gump->next) {
    if (!KZ_IS_VALID(gump)) return nullptr;
    if (!gump->active) continue;
    ScreenPoint local = LocalPoint(gump, hot);
    if (!gump->hitTest(local.x, local.y) || !gump->takesPress(local.x, local.y, true)) continue;
    return gump->childAt(local.x, local.y, nullptr);
  }
  return nullptr;
}

void SendObjectHelpRequest(WorldObject* object) {
  uint8_t message[9] = {};
  BuildObjectHelpRequest(message, object->serial, GetLanguageCode());
  SendGameMessage(message);
}

// What the pointer rests on at the hot spot: an object only where the world shows it, since a window
// in front of the world (a shop over its vendor, a container over the grass) is what the pointer
// rests on there. The help box's text pane, which lets presses through to the object it explains,
// does not stand in front of it here either.
WorldObject* ObjectUnderPointer(ScreenPoint hot, bool overWindow) {
  if (!overWindow) return nullptr;
  if (KZ_IS_VALID(g_worldViewGump) && GumpUnderPoint(hot.x, hot.y, nullptr, true) != g_worldViewGump) return nullptr;
  ScreenPoint local = KZ_IS_VALID(g_worldViewGump) ? LocalPoint(g_worldViewGump, hot) : hot;
  WorldObject* object = PickObjectAt(local.x, local.y, 1);
  return KZ_IS_VALID(object) ? object : nullptr;
}

bool HasHelp(const WorldObject* object) { return object && object->isObject() && object->isDynamic(); }

// A button held on an object is no rest: the pointer clicks, uses or lifts it. The hover starts
// again, and neither asks about that object nor shows help already asked for it until the pointer
// has left it: the answer would open over the second click of a double click or the lifted item.
void ObjectHelpMetByPress(WorldObject* object, uint32_t now) {
  ObjectHelpState& s = g_objectHelpState;
  s.state = 0;
  s.hoverStart = now;
  s.pressed = object ? object->serial : 0;
  if (object) s.object = object;
  g_helpHoverSerial = 0;
}

// A press the help box lets through acts on what the box covers, and closes the box: what it
// brings (a window, a lifted item, a name over the object) would stand under it.
void PressEndsObjectHelp(ScreenPoint hot) {
  if (KZ_IS_VALID(g_popupGump) && StrictlyInsidePopup(hot)) {
    ScreenPoint local = LocalPoint(g_popupGump, hot);
    if (!g_popupGump->takesPress(local.x, local.y, false)) DestroyPopup();
  }
  WorldObject* object = ObjectUnderPointer(hot, true);
  ObjectHelpMetByPress(HasHelp(object) ? object : nullptr, GetClockMs());
}

// The hover's states while no button is held: a new object, the rest on it, the question, the wait
// for the answer and the box's life.
void AdvanceObjectHelp(WorldObject* object, ScreenPoint hot, uint32_t now) {
  ObjectHelpState& s = g_objectHelpState;
  switch (s.state) {
    case 0:
      s.hoverStart = now;
      if (object && object != s.object) {
        s.object = object;
        s.state = 1;
      }
      break;
    case 1:
      if (hot.x == s.lastX && hot.y == s.lastY && now - s.hoverStart >= static_cast<uint32_t>(g_optPopupHelpPreDelay)) {
        s.state = 2;
      }
      s.lastX = hot.x;
      s.lastY = hot.y;
      break;
    case 2:
      if (s.object && g_optPopupHelpEnabled) {
        if (KZ_IS_VALID(s.object)) {
          SendObjectHelpRequest(s.object);
        } else {
          s.object = nullptr;
        }
      }
      s.requestTime = now;
      s.state = 3;
      break;
    case 3:
      if (KZ_IS_VALID(g_popupGump) || now - s.requestTime > kObjectHelpAnswerWaitMs) s.state = 4;
      break;
    case 4:
      if (!g_optPopupHelpPersistant || !KZ_IS_VALID(g_popupGump)) s.state = 0;
      break;
    default:
      s.state = 0;
      break;
  }
}

}  // namespace

void StepObjectHelpHover(WorldObject* object, int hotX, int hotY, uint32_t now) {
  ObjectHelpState& s = g_objectHelpState;
  ScreenPoint hot = {hotX, hotY};
  // Only server items and mobiles have help; anything else makes the hover forget its object.
  if (object && !HasHelp(object)) {
    s.object = nullptr;
    object = nullptr;
  }
  if (g_leftButtonDown || g_rightButtonDown) {
    ObjectHelpMetByPress(object, now);
  } else {
    if (!object || object->serial != s.pressed) s.pressed = 0;
    g_helpHoverSerial = object && object->serial != s.pressed ? object->serial : 0;
    AdvanceObjectHelp(object, hot, now);
  }
  if (KZ_IS_VALID(g_popupGump)) {
    bool keep = StrictlyInsidePopup(hot) || g_optPopupHelpSticky || CapturedIsPopupChild();
    if (!keep) DestroyPopup();
  }
}

void OnLeftButtonDown(int x, int y) {
  InputEvent event("a left press");
  ScreenPoint hot = HotSpotFor(x, y);
  ClosePopupsOutside(hot);
  PressEndsObjectHelp(hot);
  g_mouseDownSerial = 0;
  g_leftButtonDown = true;
  // A window hidden, folded or closed since it took the mouse gives it up: the press goes where the
  // player points.
  ReleaseHiddenCapture();
  if (!g_mouseCaptureGump) g_mouseCaptureGump = GumpUnderPoint(hot.x, hot.y, nullptr, true);
  ScreenPoint local = hot;
  if (KZ_IS_VALID(g_mouseCaptureGump)) {
    local = LocalPoint(g_mouseCaptureGump, hot);
    g_mouseCaptureGump->onMouseDown(local.x, local.y);
  } else {
    g_mouseCaptureGump = nullptr;
  }
  g_mouseDownPosition = hot;
  if (KZ_IS_VALID(g_mouseCaptureGump)) {
    if (g_mouseCaptureGump->isContainerGump()) {
      WorldObject* item = static_cast<ContainerGump*>(g_mouseCaptureGump)->itemAt(local.x, local.y);
      if (KZ_IS_VALID(item)) g_mouseDownSerial = item->serial;
    }
  } else if (!g_mouseCaptureGump) {
    WorldObject* object = FindObjectAtScreenPoint(hot.x, hot.y);
    if (KZ_IS_VALID(object) && object->isDynamic()) g_mouseDownSerial = object->serial;
  }
}

void OnLeftButtonUp(int x, int y) {
  InputEvent event("a left release");
  ScreenPoint hot = HotSpotFor(x, y);
  CloseContextMenuOutside(hot);
  g_leftButtonDown = false;
  g_shiftAtLeftRelease = platform::GetKeyModifiers().shift;
  ReleaseHiddenCapture();
  if (g_mouseCaptureGump) {
    if (!KZ_IS_VALID(g_mouseCaptureGump)) {
      g_mouseCaptureGump = nullptr;
    } else if (CapturedIsPopupChild()) {
      g_mouseCaptureGump->onMouseUp(hot.x, hot.y);
      g_mouseCaptureGump = nullptr;
    } else {
      ScreenPoint local = LocalPoint(g_mouseCaptureGump, hot);
      g_mouseCaptureGump->onMouseUp(local.x, local.y);
    }
  }
  // The press ends with its release, whether or not its holder gave the mouse up: the next press
  // goes where the player points, unless the holder carries a drag on (or the right button still
  // holds the mouse for its own press).
  LetGoOfHiddenHolders();
  LetGoOfUnpressedHolder();
}

void OnRightButtonDown(int x, int y) {
  InputEvent event("a right press");
  ScreenPoint hot = HotSpotFor(x, y);
  ClosePopupsOutside(hot);
  PressEndsObjectHelp(hot);
  g_rightButtonDown = true;
  ReleaseHiddenCapture();
  NoteRightPressHolder(nullptr);
  if (!g_mouseCaptureGump) {
    g_mouseCaptureGump = FindRightClickGump(hot);
    if (!g_mouseCaptureGump) return;
  }
  if (KZ_IS_VALID(g_mouseCaptureGump)) {
    ScreenPoint local = LocalPoint(g_mouseCaptureGump, hot);
    NoteRightPressHolder(g_mouseCaptureGump);
    g_mouseCaptureGump->onRightMouseDown(local.x, local.y);
  } else {
    g_mouseCaptureGump = nullptr;
  }
}

void OnRightButtonUp(int x, int y) {
  InputEvent event("a right release");
  ScreenPoint hot = HotSpotFor(x, y);
  CloseContextMenuOutside(hot);
  g_rightButtonDown = false;
  ReleaseHiddenCapture();
  const Gump* releasedTo = nullptr;
  if (g_mouseCaptureGump) {
    if (CapturedIsPopupChild()) {
      g_mouseCaptureGump = nullptr;
    } else if (KZ_IS_VALID(g_mouseCaptureGump)) {
      ScreenPoint local = LocalPoint(g_mouseCaptureGump, hot);
      releasedTo = g_mouseCaptureGump;
      g_mouseCaptureGump->onRightMouseUp(local.x, local.y);
    } else {
      g_mouseCaptureGump = nullptr;
    }
  }
  // The gump the press went to may have lost the mouse meanwhile (a left release it took gave it up,
  // a drag it began gave it to a pulled-out bar): it hears that the press is over all the same.
  EndRightPress(releasedTo);
  if (KZ_IS_VALID(g_popupGump) && StrictlyInsidePopup(hot)) DestroyPopup();
  // A right click that folded or hid its window leaves the mouse with nobody; one on a part whose
  // window ignores right clicks ends with its release too, unless a left press holds the mouse: the
  // part would otherwise take the player's next left press, wherever it is made.
  LetGoOfHiddenHolders();
  LetGoOfUnpressedHolder();
}

void OnFocusLost() {
  // A button held now is released where the focus went: the right press, and a walk it drives, ends
  // here, and its holder lets go of the mouse unless a left press or a drag keeps it.
  if (!g_rightButtonDown) return;
  g_rightButtonDown = false;
  EndRightPress(nullptr);
  LetGoOfUnpressedHolder();
}

void UpdateHover() {
  InputEvent event("the hover tick");
  UpdateObjectHelpHover();
  ScreenPoint hot;
  const bool over = PointerHotSpot(hot);
  ReleaseHiddenCapture();
  if (g_mouseCaptureGump) {
    if (KZ_IS_VALID(g_mouseCaptureGump)) {
      ScreenPoint local = LocalPoint(g_mouseCaptureGump, hot);
      g_mouseCaptureGump->onMouseDrag(local.x, local.y);
    } else {
      g_mouseCaptureGump = nullptr;
    }
  }
  Gump* current = over ? GumpUnderPoint(hot.x, hot.y, nullptr, false) : nullptr;
  Gump* previous =
      g_previousOverWindow ? GumpUnderPoint(g_previousHotSpot.x, g_previousHotSpot.y, nullptr, true) : nullptr;
  if (previous && previous != current && previous->isGenericGump()) previous->onMouseOver(-1, -1);
  g_previousHotSpot = hot;
  g_previousOverWindow = over;

  if (g_playerStatusHighlightGump && g_playerStatusHighlightSerial && current != g_playerStatusHighlightGump) {
    InvalidateObjectRect(FindObjectBySerial(g_playerStatusHighlightSerial));
    if (g_player != nullptr && g_player->highlightingGump == g_playerStatusHighlightGump) {
      g_player->hoveredSerial = 0;
      g_player->highlightingGump = nullptr;
    }
    g_playerStatusHighlightGump = nullptr;
    g_playerStatusHighlightSerial = 0;
  }

  if (!KZ_IS_VALID(current)) current = nullptr;
  if (KZ_IS_VALID(g_hoverGump) && g_hoverGump != current) g_hoverGump->onMouseLeave();
  if (!KZ_IS_VALID(current)) current = nullptr;  // the leave may have closed it
  g_hoverGump = current;
  if (current) {
    ScreenPoint local = LocalPoint(current, hot);
    current->onMouseOver(local.x, local.y);
    if (KZ_IS_VALID(current)) current->onMouseTick();
  }
  ReleaseHiddenCapture();
  if (g_mouseCaptureGump) {
    if (KZ_IS_VALID(g_mouseCaptureGump)) {
      g_mouseCaptureGump->onMouseTick();
    } else {
      g_mouseCaptureGump = nullptr;
    }
  }
}

void UpdateObjectHelpHover() {
  ScreenPoint hot;
  const bool over = PointerHotSpot(hot);
  StepObjectHelpHover(ObjectUnderPointer(hot, over), hot.x, hot.y, GetClockMs());
}

void GetMouseDownPosition(int& x, int& y) {
  x = g_mouseDownPosition.x;
  y = g_mouseDownPosition.y;
}

uint32_t GetMouseDownSerial() { return g_mouseDownSerial; }
