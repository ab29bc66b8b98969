/*
 * Decides what a click on a world object means and sends the matching message. Double clicks
 * become a use, an attack or the paperdoll, target clicks go to g_targetCallback, and single
 * clicks ask for a context menu, a property popup or a look. An act that needs consent takes a
 * detour: its serial is stored in a global, a yes/no box opens, and the box's OK handler finishes
 * the work from that serial. Objects may vanish between these steps, which is why they are checked
 * or looked up again.
 */
#include "windows/object_actions.h"

#include <span>
#include <string>
#include <vector>

#include "login/confirm_boxes.h"
#include "messages/client_actions.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "view/cursor.h"
#include "world/notoriety_hue.h"
#include "view/targeting.h"
#include "windows/context_menu.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/world_view_gump.h"
#include "world/facets.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

// Serials are kept instead of pointers because the object can disappear while the box is open.
// Each must be set before its box opens, as the OK handler has no other way to know its target.
uint32_t g_confirmTargetSerial = 0;
uint32_t g_confirmAttackSerial = 0;

namespace {

constexpr int kInnocentHue = 89;
constexpr int kSingleClickPropsMode = 3;
constexpr char kCriminalText[] = "This may flag you criminal!";
constexpr char kLowerNotorietyText[] = "This will lower notoriety !";


// Suits only builders whose whole message is five bytes: an id and a four-byte serial.
void SendSerialMessage(void (*build)(std::span<uint8_t>, uint32_t), uint32_t serial) {
  uint8_t message[5];
  build(std::span<uint8_t>(message, sizeof message), serial);
  SendGameMessage(message);
}

void OpenQuestion(const char* text, ScreenButtonAction onOk, ScreenButtonAction onCancel) {
  AddGump(new YesNoGump(text, onOk, onCancel, nullptr), nullptr);
}

void ConfirmTargetOk(Gump* box) {
  // A missing object closes the box without calling the target callback.
  WorldObject* object = FindObjectBySerial(g_confirmTargetSerial);
  if (object != nullptr && g_targetCallback != nullptr) g_targetCallback(object);
  DestroyGump(box);
}

void ConfirmTargetCancel(Gump* box) {
  SendTargetCancel();
  DestroyGump(box);
}

void ConfirmAttackOk(Gump* box) {
  SendSerialMessage(BuildAttackRequest, g_confirmAttackSerial);
  DestroyGump(box);
}

// Uses every corpse lying at the corpse's x, y and z in its cell (itself included): piles of corpses
// open together.
void UseCorpsePile(const WorldObject* corpse) {
  int cellX = 0, cellY = 0;
  corpse->currentCell(cellX, cellY);
  const int16_t x = corpse->x, y = corpse->y, z = corpse->z;
  std::vector<uint32_t> serials;
  for (WorldObject* o = g_worldGrid.head(cellX, cellY); o != nullptr; o = o->cellNext) {
    if (o->isCorpse() && o->x == x && o->y == y && o->z == z) serials.push_back(o->serial);
  }
  // A corpse that is not found in its cell's list is still used by itself.
  if (serials.empty()) serials.push_back(corpse->serial);
  // Each use may change the cell (a window opens, a handler runs): look each one up again.
  for (uint32_t serial : serials) UseObject(FindObjectBySerial(serial));
}

}  // namespace

void TargetObject(WorldObject* object) {
  // A dead pointer is treated as no object, and the callback is still called, with null.
  if (object != nullptr && !KZ_IS_VALID(object)) object = nullptr;
  const int flag = g_targetRequest.cursorFlags;
  if (g_optNotorietyQuery && object != nullptr && object->isMobile() && flag != 0) {
    auto* mobile = static_cast<Mobile*>(object);
    bool allowed = true;
    // Flag 1 is checked as a harmful target and flag 2 as a helpful one; any other non-zero value
    // passes. A player whose own notoriety is 4 skips the harm check.
    if (flag == 1) {
      allowed = (g_player != nullptr && g_player->getNotoriety() == 4) || mobile->notorietyAllowsHarm();
    } else if (flag == 2) {
      allowed = mobile->notorietyAllowsHelp();
    }
    if (!allowed) {
      // Targeting is taken down before the question opens, but g_targetCallback stays set because
      // ConfirmTargetOk still needs it.
      g_targeting = false;
      g_targetRequest.cursorFlags = 0;
      ResetCursor(0);
      if (KZ_IS_VALID(g_worldViewGump)) g_worldViewGump->setHighlightedMobile(nullptr);
      InvalidateObjectRect(mobile);
      ConfirmCriminalTarget(mobile->serial);
      return;
    }
  }
  if (g_targetCallback != nullptr) g_targetCallback(object);
  // The callback may have removed the object, so it is checked again before its rectangle is used.
  if (object != nullptr && KZ_IS_VALID(object)) InvalidateObjectRect(object);
}

void ConfirmCriminalTarget(uint32_t serial) {
  g_confirmTargetSerial = serial;
  OpenQuestion(kCriminalText, ConfirmTargetOk, ConfirmTargetCancel);
}

void ConfirmCriminalAttack(uint32_t serial) {
  g_confirmAttackSerial = serial;
  OpenQuestion(g_criminalTextFlag ? kCriminalText : kLowerNotorietyText, ConfirmAttackOk, CloseBoxAction);
}

void DoubleClickObject(WorldObject* object) {
  if (!KZ_IS_VALID(object) || !object->isDynamic() || g_targeting) return;
  // The player's own figure is settled before the other cases: on foot it opens the paperdoll,
  // mounted it sends a use request for the player.
  if (object->isPlayer() || (g_player != nullptr && object->serial == g_player->serial)) {
    if (!g_player->isMounted()) {
      OpenOwnPaperdoll();
    } else {
      SendSerialMessage(BuildUseRequest, object->serial);
    }
    return;
  }
  const bool warMode = g_player != nullptr && g_player->warMode != 0;
  // Outside war mode a mobile is used, not attacked, so the attack at the end is reached only in
  // war mode.
  if (object->isMobile() && !warMode) {
    SendSerialMessage(BuildUseRequest, object->serial);
    return;
  }
  if (object->serial & kItemSerialBit) {
    if (object->isCorpse()) {
      UseCorpsePile(object);
    } else {
      UseObject(object);
    }
    return;
  }
  if (!object->isMobile()) return;
  const auto* mobile = static_cast<const Mobile*>(object);
  // The question is asked only when the facet and the option both call for it and the mobile shows
  // the innocent hue; otherwise the attack goes out at once.
  if (FacetUsesNotorietyQuery() && g_optNotorietyQuery && GetNotorietyHue(*mobile) == kInnocentHue) {
    ConfirmCriminalAttack(mobile->serial);
  } else {
    SendSerialMessage(BuildAttackRequest, mobile->serial);
  }
}

void SendLookRequest(WorldObject* object) {
  if (!KZ_IS_VALID(object)) return;
  if (PropertyListsServed() && object->isDynamic()) {
    const bool hasList = object->isMobile() || object->isCorpse() || AlwaysShowsPropertyList(object) ||
                         (object->isObject() && static_cast<const StaticItem*>(object)->isMovable());
    // An object with a property list never gets a look request: every path in this block returns.
    // Outside the single-click mode the click shows nothing here.
    if (hasList) {
      if (g_itemPropsMode != kSingleClickPropsMode) return;
      // A ground object's list waits for this click before it is asked for.
      if (IsPropertyListDeferred(object->serial)) QueuePropertyListRequest(object->serial);
      // The popup needs properties that have already arrived, so a click that only queues the
      // request may show nothing yet.
      if (GetPropertyCount(object->serial) > 0 || IsPropertyListReady(object->serial)) {
        ShowItemProperties(object->serial, true, true);
      }
      return;
    }
  }
  SendSerialMessage(BuildLookRequest, object->serial);
}

void SingleClickObject(WorldObject* object) {
  if (!KZ_IS_VALID(object)) return;
  const bool menusServed = HasCharacterListFlag(3) || g_editServerAddress != 0;
  // With the option at 0 the menu needs a release without Shift, with 1 a release with it. The
  // look request follows in both cases.
  if ((g_shiftAtLeftRelease ? 1 : 0) == g_optShiftForContext && menusServed) RequestContextMenu(object->serial);
  SendLookRequest(object);
}
