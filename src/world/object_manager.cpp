/*
 * Creates, updates, finds and releases the items and mobiles of the world. Objects in the server
 * list are found through an index from serial to newest bearer, which the functions that join,
 * leave or change a serial keep in step with the list. Update messages enter through
 * CreateOrUpdateObject and AddItemToContainer, which find or make the object and then place it;
 * later moves of a mobile are queued, and UpdateWorldObjects steps the mobiles. Some worn items
 * exist only as a small record until a lookup asks for them. Walks that may release objects fetch
 * the next object before they touch the current one.
 */
#include "world/object_manager.h"

#include "world/path_following.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "base/open_hash.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/system_text.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "world/anim_data.h"
#include "world/house_designer.h"
#include "world/mobile_steps.h"
#include "world/movement.h"
#include "world/multi_components.h"
#include "world/world_hooks.h"
#include "world/object_gumps.h"
#include "world/pathfinding.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"

LiftedItem g_liftedItem;
int32_t g_itemHeld = 0;
uint32_t g_combatTargetSerial = 0;

namespace {

// The newest object of the server list bearing a serial, and how many bear it.
struct SerialIndexEntry {
  // ChangeObjectSerial takes null to mean that no other bearer is recorded.
  Item* newest = nullptr;
  uint32_t count = 0;
};
// Lives to the end of the process: objects may leave the server list while statics are torn down.
OpenHashTable<uint32_t, SerialIndexEntry>& SerialIndex() {
  static auto* index = new OpenHashTable<uint32_t, SerialIndexEntry>();
  return *index;
}

// Ties a corpse to the mobile whose death it belongs to, with the direction and fall kind the
// corpse is turned by when the entry is removed.
struct DyingMobile {
  uint32_t corpseSerial;
  uint32_t mobileSerial;
  int direction;
  int fallKind;
};
// Holds serials instead of pointers, so a corpse or mobile released in the meantime is simply not
// found.
std::vector<DyingMobile> g_dyingMobiles;

bool SameMove(const MoveRecord& a, const MoveRecord& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.direction == b.direction && a.graphic == b.graphic &&
         a.hue == b.hue && a.flags == b.flags;
}

// Follows the mobile the player follows when it moved away; false when no path was found.
bool FollowMobile(Mobile* mobile) {
  // True also when there is nothing to follow or the mobile is still near. Only a failed search
  // gives false, and CreateOrUpdateObject then returns before its text hook and range check.
  if (g_player == nullptr || !g_player->following || mobile->serial != g_player->followedSerial ||
      mobile->nearPlayer(3)) {
    return true;
  }
  int tx = mobile->x, ty = mobile->y, tz = mobile->z;
  // Aims at the newest queued move, where the mobile is going to be, and not at the position it is
  // still leaving.
  if (mobile->moveQueueCount > 0) {
    const MoveRecord& newest = mobile->moveQueue[mobile->moveQueueCount - 1];
    tx = newest.x;
    ty = newest.y;
    tz = newest.z;
  }
  PathNode* goal = FindPath(g_player->x, g_player->y, g_player->z, tx, ty, tz, 100, 1);
  if (goal == nullptr) {
    ShowSystemMessage(0, kSystemFont, "Can't get there (follow)");
    EndPathFollowing();
    return false;
  }
  BeginPathFollowing(goal, g_player->direction & 7);
  return true;
}

void UpdateMobileFromMessage(Mobile* mobile, int x, int y, int z, uint32_t graphic, uint8_t direction,
                             uint16_t hue, uint8_t flags) {
  mobile->lastMoveTime = g_getTickCount ? g_getTickCount() : 0;
  // Four waiting moves are the limit. A further message drops them all and gives the mobile the
  // message's state at once, so one that has fallen behind jumps ahead instead of lagging more.
  if (mobile->moveQueueCount >= 4) {
    ChangeOutOfCell(mobile, [&] {
      mobile->x = static_cast<int16_t>(x);
      mobile->y = static_cast<int16_t>(y);
      mobile->z = static_cast<int16_t>(z);
      mobile->direction = direction & 0x7F;
      mobile->stepFramesLeft = 1;
      mobile->graphic = static_cast<uint16_t>(graphic & 0x3FFF);
      mobile->hue = NormalizeHue(hue);
      mobile->moveQueueCount = 0;
      mobile->displayGraphic = DisplayGraphicOf(mobile->graphic);
      mobile->displayHue = DisplayHueOf(mobile->graphic, hue);
      SetServerFlags(mobile, flags);
      mobile->standing = 0;
    });
    return;
  }
  // A mobile about to move stops standing. It leaves its cell and joins it again so that the cell
  // takes it in with the flag already cleared.
  if (mobile->standing) {
    mobile->standing = 0;
    if (mobile->inCell) {
      mobile->removeFromCell();
      mobile->addToCell();
    }
  }
  MoveRecord move = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z),
                     static_cast<uint16_t>(graphic), direction, flags, hue};
  // The message is compared with the state the mobile will have once its queue is played: the
  // newest queued move, or the mobile itself when none waits. A repeated message thus adds no
  // move.
  bool same;
  if (mobile->moveQueueCount > 0) {
    same = SameMove(move, mobile->moveQueue[mobile->moveQueueCount - 1]);
  } else {
    // The mobile keeps the two parts of the direction byte apart: 0x83 matches direction 3 with
    // running 1.
    same = mobile->x == move.x && mobile->y == move.y && mobile->z == move.z &&
           mobile->direction == (direction & 0x7F) && mobile->running == (direction >> 7) &&
           mobile->graphic == move.graphic && mobile->hue == NormalizeHue(hue) && mobile->serverFlags == flags;
  }
  // The index is at most 3 here, since a count of 4 has returned above.
  if (!same) mobile->moveQueue[mobile->moveQueueCount++] = move;
}

// The item classes of the class rule that keep themselves in the server list.
Item* NewItemOfClass(uint32_t serial, uint16_t graphic, int8_t increment, bool equipment) {
  // The first match decides, so the order counts. Equipment skips the corpse and map tests: a worn
  // item with graphic 0x2006 goes on to the tests below.
  if (!equipment && graphic == 0x2006) return new Corpse(serial, graphic);
  if (!equipment && IsMapGraphic(graphic)) return new MapItem(serial, graphic, increment, 1);
  if (IsSpellbookGraphic(graphic)) return new SpellbookItem(serial, graphic, increment, 1);
  if (IsContainerGraphic(graphic)) return new ContainerItem(serial, graphic, increment, 1);
  return AllocItem(serial, graphic, increment);
}

// The items a worn list put on and took off at once, not yet made (KeepWornItemUnmade), by serial.
struct UnmadeWornItem {
  uint16_t graphic;
  uint16_t hue;
};
std::unordered_map<uint32_t, UnmadeWornItem> g_unmadeWornItems;

// The record is copied and erased before the item is made, so a lookup of the same serial during
// the making cannot make a second one.
Item* MakeUnmadeWornItem(uint32_t serial) {
  const auto found = g_unmadeWornItems.find(serial);
  if (found == g_unmadeWornItems.end()) return nullptr;
  const UnmadeWornItem unmade = found->second;
  g_unmadeWornItems.erase(found);
  Item* item = NewItemOfClass(serial, unmade.graphic, 0, true);
  ApplyDisplayHue(item, unmade.hue);
  return item;
}

// Releases a ground object met by a walk over the server list, first moving the kept next object past
// every object with a parent (which may go with it).
void ReleaseGroundObjectInWalk(Item* object, Item*& next) {
  while (next != nullptr && next->parent != nullptr) next = next->serverNext;
  object->release();
}

// Shows multi components near the player and hides those farther away.
void UpdateMultiComponents() {
  for (StaticItem* s = g_multiComponentList.head; s != nullptr;) {
    if (!KZ_IS_VALID(s)) break;
    StaticItem* next = s->multiComponentNext;
    // Acts only on a change of side: a component within the limit of 18 that is already in the
    // world, or one beyond it that is already out, is left as it is.
    bool near = s->nearPlayer(18);
    if (near && s->outOfWorld) s->enterWorld(s->x, s->y, s->z);
    else if (!near && !s->outOfWorld) s->leaveWorld();
    s = next;
  }
}

// The player's part of the world update: a standing player whose body keeps animating shows its next
// frame; standing, it faces its combat target in war, else may play an idle action.
void UpdateStandingPlayer(PlayerMobile* player) {
  if (!player->standing) return;
  if (KeepsAnimatingWhileStanding(player)) {
    ChangeOutOfCell(player, [] { ++g_stepAnimCounter; });
  }
  if (player->warMode) {
    FaceCombatTarget();
  } else if (!player->actionPlaying) {
    MaybePlayIdleAction(player);
  }
}

// Gives StepAnimatedObjects what it needs of a list member: the link to the next one, the graphic,
// and a way to store the offset in increment.
struct AnimatedObjectAccess {
  StaticItem* next(StaticItem* object) const { return object->animatedNext; }
  uint32_t graphic(StaticItem* object) const { return object->graphic; }
  void setIncrement(StaticItem* object, int8_t offset) const { object->increment = offset; }
};

// One walk serves both the range check and, when stepMobiles is set, the stepping of the player
// and the mobiles. The range check comes first, so a mobile that is out of range is released
// without being stepped. Objects with a parent are not released by range here.
void ReleaseOutOfRangeGroundObjects(bool stepMobiles) {
  // Those never made go as they would have gone: off, out of the world and out of range.
  g_unmadeWornItems.clear();
  Item* object = g_serverObjectList.head;
  while (object != nullptr) {
    if (!KZ_IS_VALID(object)) break;
    Item* next = object->serverNext;
    // An object no longer marked valid is passed over, neither released nor stepped, and the walk
    // goes on behind it.
    if (!object->valid) {
      object = next;
      continue;
    }
    if (object->parent == nullptr && !object->isPlayer() && !object->inUpdateRange()) {
      ReleaseGroundObjectInWalk(object, next);
    } else if (stepMobiles && object->isPlayer()) {
      if (!object->outOfWorld) UpdateStandingPlayer(static_cast<PlayerMobile*>(object));
    } else if (stepMobiles && object->isMobile()) {
      auto* mobile = static_cast<Mobile*>(object);
      // A step that ends a death releases the mobile and what it carries: keep the walk off those.
      if (MobileStepMayRelease(mobile)) {
        while (next != nullptr && next->parent != nullptr) next = next->serverNext;
      }
      UpdateMobileStep(mobile);
    }
    object = next;
  }
}

}  // namespace

// A player serial of 0 means that none is known, so serial 0 never counts as the player's.
bool IsPlayerSerial(uint32_t serial) { return g_playerSerial != 0 && serial == g_playerSerial; }

// ---- Serial index ----

void JoinServerObjectList(Item* item) {
  // A second join must not raise the count again. As the item goes to the front of the list it
  // becomes the newest bearer: two items with serial 5 share one entry, with count 2 and the
  // second item as newest.
  if (ServerObjectList::contains(item)) return;
  g_serverObjectList.pushFront(item);
  SerialIndexEntry& entry = SerialIndex().insert(item->serial);
  entry.newest = item;
  ++entry.count;
  item->listBits |= kInSerialIndex;
}

// The membership bit is tested and cleared first, so each object is taken off the count once
// however often this is called.
void LeaveSerialIndex(Item* item) {
  if (!(item->listBits & kInSerialIndex)) return;
  item->listBits &= static_cast<uint16_t>(~kInSerialIndex);
  SerialIndexEntry* entry = SerialIndex().find(item->serial);
  if (entry == nullptr) return;
  if (--entry->count == 0) {
    SerialIndex().erase(item->serial);
    return;
  }
  // When an older bearer leaves, only the count changes.
  if (entry->newest != item) return;
  // Another object bears the serial: the next one the newest-first walk would meet.
  entry->newest = nullptr;
  // The search starts behind the leaving item, because the newest bearer is the one nearest the
  // head. The item must therefore still be linked in the server list.
  for (Item* s = item->serverNext; s != nullptr; s = s->serverNext) {
    if (s->serial == item->serial && (s->listBits & kInSerialIndex)) {
      entry->newest = s;
      break;
    }
  }
}

void LeaveServerObjectList(Item* item) {
  // The index has to be left first: finding the next bearer follows the item's serverNext, which
  // unlink sets to null.
  LeaveSerialIndex(item);
  g_serverObjectList.unlink(item);
}

// ---- Lookup ----

WorldObject* FindObjectBySerial(uint32_t serial) { return FindItemBySerial(serial); }

// A lookup can create an object: when the index has no bearer, an item kept unmade is made here
// and returned. Made and unmade items thus look the same to callers, and an indexed object wins
// over a record with its serial.
Item* FindItemBySerial(uint32_t serial) {
  if (g_player != nullptr && g_player->serial == serial) return g_player;
  const SerialIndexEntry* entry = SerialIndex().find(serial);
  if (entry != nullptr) return entry->newest;
  return g_unmadeWornItems.empty() ? nullptr : MakeUnmadeWornItem(serial);
}

// Serial 0 and the serial of an item that is no mobile both give null, so the cast is made only on
// mobiles.
Mobile* FindMobileBySerial(uint32_t serial) {
  Item* item = serial != 0 ? FindItemBySerial(serial) : nullptr;
  return item != nullptr && item->isMobile() ? static_cast<Mobile*>(item) : nullptr;
}

// Starts at the tail, where the world list appends, so of several objects covering z the latest
// added wins. An object at z 10 with height 5 covers 10 to 14; one with height 0 covers nothing.
StaticItem* FindObjectAtCellZ(int x, int y, int z) {
  for (StaticItem* s = g_worldList.tail; s != nullptr; s = s->worldPrev) {
    if (s->x == x && s->y == y && z >= s->z && z <= s->z + s->getHeight() - 1) return s;
  }
  return nullptr;
}

int GetTileAnimId(const StaticItem* object) {
  return object == nullptr ? -1 : GetItemTileData(object->graphic).animation;
}

// ---- Creation and update ----

Item* CreateItemByClassRule(uint32_t serial, uint16_t graphic, int8_t increment, bool equipment) {
  return NewItemOfClass(serial, graphic, increment, equipment);
}

// A later call for the same serial replaces the record. It lasts until a lookup makes the item, or
// until the next range walk, a release of the world or a state reset drops it.
void KeepWornItemUnmade(uint32_t serial, uint16_t graphic, uint16_t hue) { g_unmadeWornItems[serial] = {graphic, hue}; }

// The graphic must be set first, since the display hue depends on it. That hue is worked out from
// the hue as given, not from the normalized one.
void ApplyDisplayHue(StaticItem* object, uint16_t hue) {
  object->hue = NormalizeHue(hue);
  object->displayHue = DisplayHueOf(object->graphic, hue);
}

// The object keeps its place in the server list and only its index entry moves. It has to leave
// the index before the serial is assigned, because LeaveSerialIndex looks the entry up by the old
// serial. An object outside the index just takes the new serial.
void ChangeObjectSerial(Item* object, Serial serial) {
  const bool indexed = (object->listBits & kInSerialIndex) != 0;
  if (indexed) LeaveSerialIndex(object);
  object->serial = serial;
  if (!indexed) return;
  SerialIndexEntry& entry = SerialIndex().insert(serial);
  ++entry.count;
  object->listBits |= kInSerialIndex;
  // The newest-first walk meets the newest object of a serial first: keep whichever is nearer the head.
  if (entry.newest == nullptr) {
    entry.newest = object;
    return;
  }
  for (Item* s = g_serverObjectList.head; s != nullptr; s = s->serverNext) {
    if (s == object || s == entry.newest) {
      entry.newest = s;
      return;
    }
  }
}

// The new flags are stored last because the hiding test needs the old ones: going from 0x00 to
// 0x80 deletes the windows, while 0x80 followed by 0x80 does not. The player keeps its windows
// either way. Bit 0x40 sets war mode, which a dead mobile is always denied.
void SetServerFlags(Item* object, uint8_t flags) {
  if (object->isMobile()) {
    auto* mobile = static_cast<Mobile*>(object);
    if (!mobile->isPlayer() && (flags & 0x80) && !(mobile->serverFlags & 0x80)) {
      // A mobile that hides takes its windows with it.
      mobile->deleteOwnedGumps();
    }
    mobile->warMode = (flags & 0x40) ? 1 : 0;
    if (mobile->isDead()) mobile->warMode = 0;
  }
  object->serverFlags = flags;
}

void CreateOrUpdateObject(uint32_t serial, uint32_t graphic, uint32_t increment, uint32_t amount, uint32_t x,
                          uint32_t y, uint32_t z, uint32_t direction, uint32_t hue, uint32_t flags) {
  WorldWalkGuard guard;
  int ox = static_cast<int>(x & 0xFFFF);
  int oy = static_cast<int>(y & 0xFFFF);
  int oz = static_cast<int8_t>(z);
  // Near a wrapping edge the object is moved to the player's side of it. With a wrap width of
  // 1000, a player at x 5 and an object at 990, 990 is above 982 and becomes -10: 15 cells to the
  // west instead of 985 to the east.
  if (g_player != nullptr && g_player->x < g_wrapWidth) {
    int px = g_player->x, py = g_player->y;
    if (px < 18 && ox > g_wrapWidth - 18) ox -= g_wrapWidth;
    else if (px >= g_wrapWidth - 18 && ox <= 18) ox += g_wrapWidth;
    if (py < 18 && oy > g_wrapHeight - 18) oy -= g_wrapHeight;
    else if (py >= g_wrapHeight - 18 && oy <= 18) oy += g_wrapHeight;
  }
  int multiNumber = -1;
  // 0x4005 stands for multi 5. The class of a new item is then chosen by graphic 1.
  if (graphic >= 0x4000) {
    multiNumber = static_cast<int>(graphic - 0x4000);
    graphic = 1;
  }
  uint8_t directionByte = static_cast<uint8_t>(direction);
  uint16_t hueWord = static_cast<uint16_t>(hue);
  uint8_t flagsByte = static_cast<uint8_t>(flags);
  bool isNew = false;
  Item* object = FindItemBySerial(serial);
  if (object != nullptr) {
    if (!KZ_IS_VALID(object)) return;
    // A plain item leaves the world here and enters it again at its new place below. Mobiles and
    // items with multi components stay in.
    if (!object->isMobile() && object->multiComponents == nullptr) object->leaveWorld();
  } else if (serial & kItemSerialBit) {
    object = CreateItemByClassRule(serial, static_cast<uint16_t>(graphic), static_cast<int8_t>(increment), false);
    object->direction = directionByte;
    ApplyDisplayHue(object, hueWord);
    object->amount = static_cast<uint16_t>(amount);
    SetServerFlags(object, flagsByte);
    isNew = true;
  } else {
    auto* mobile = new Mobile(serial, static_cast<uint16_t>(graphic), static_cast<int8_t>(increment));
    mobile->direction = directionByte & 0x7F;
    mobile->running = directionByte >> 7;
    ApplyDisplayHue(mobile, hueWord);
    mobile->drawZ = oz;
    mobile->enterWorld(ox, oy, oz);
    SetServerFlags(mobile, flagsByte);
    mobile->standing = 0;
    object = mobile;
  }
  if (!KZ_IS_VALID(object)) return;
  if (!object->isMobile()) {
    object->increment = static_cast<int8_t>(increment);
    object->direction = directionByte;
    object->amount = static_cast<uint16_t>(amount);
    SetServerFlags(object, flagsByte);
    object->hue = NormalizeHue(hueWord);
    if (multiNumber < 0) {
      object->graphic = static_cast<uint16_t>(graphic & 0x3FFF);
      object->displayGraphic = DisplayGraphicOf(object->graphic);
      object->enterWorld(ox, oy, oz);
    } else {
      // A new multi item has graphic 1 until its multi's first record gives it its own.
      PlaceMulti(object, multiNumber, ox, oy, oz);
    }
    // Has to follow the placing, since the display hue depends on the graphic and a multi may get
    // its own only there.
    object->displayHue = DisplayHueOf(object->graphic, hueWord);
  } else {
    auto* mobile = static_cast<Mobile*>(object);
    UpdateMobileFromMessage(mobile, ox, oy, oz, graphic, directionByte, hueWord, flagsByte);
    if (!FollowMobile(mobile)) return;
  }
  if (isNew && g_worldHooks.restoreOverheadTexts) g_worldHooks.restoreOverheadTexts(object);
  // The object may be gone when this function returns, so a caller that needs it must look up the
  // serial again.
  if (!object->inUpdateRange() && !object->isMultiComponent() && !object->isPlayer()) object->release();
}

void AddItemToContainer(uint32_t serial, uint32_t graphic, uint32_t increment, uint32_t amount, uint32_t x,
                        uint32_t y, uint32_t containerSerial, uint32_t hue) {
  WorldWalkGuard guard;
  Item* container = IsPlayerSerial(containerSerial) ? g_player : FindItemBySerial(containerSerial);
  if (container == nullptr || !container->isContainer()) return;
  // The player is never put into a container, nor is a container put into itself or what it holds.
  if (IsPlayerSerial(serial) || serial == container->serial) return;
  // A known object is released and made anew from the message, not moved. The isInside test must
  // come before the release, while the container is still certain to exist.
  if (Item* existing = FindItemBySerial(serial)) {
    if (container->isInside(existing)) return;
    existing->release();
  }
  Item* item;
  if (serial & kItemSerialBit) {
    item = CreateItemByClassRule(serial, static_cast<uint16_t>(graphic), static_cast<int8_t>(increment), false);
  } else {
    item = new Mobile(serial, static_cast<uint16_t>(graphic), static_cast<int8_t>(increment));
  }
  ApplyDisplayHue(item, static_cast<uint16_t>(hue));
  item->amount = static_cast<uint16_t>(amount);
  item->addToContainer(static_cast<ContainerItem*>(container), static_cast<int>(x & 0xFFFF),
                       static_cast<int>(y & 0xFFFF), 0);
}

// ---- Releases ----

void ReleaseContainerContents(ContainerItem* container) {
  WorldWalkGuard guard;
  // The head is read again each round because a release can change the list. An item that still
  // heads it after its release is unlinked by hand, or the loop would never end.
  while (Item* item = container->contents) {
    item->release();
    if (container->contents == item) container->unlinkContent(item);
  }
}

// Contents are chained through worldNext, the link the world list uses, so an object cannot be in
// both at once. What nested containers hold is not counted.
int CountContainerContents(const ContainerItem* container) {
  int n = 0;
  for (const StaticItem* s = container->contents; s != nullptr; s = s->worldNext) ++n;
  return n;
}

namespace {
bool IsDesignPlaceholder(const StaticItem* s) { return dynamic_cast<const DesignPreviewObject*>(s) != nullptr; }
}  // namespace

// Empties the world but keeps the player object, which only leaves the world and loses what it
// wears. Worn items are released first, through the layer slots, and each slot is cleared whether
// or not its item was still valid.
void ReleaseAllWorldObjects() {
  WorldWalkGuard guard;
  g_unmadeWornItems.clear();
  // The designer's placeholders are its own: it deletes them before the world goes.
  HouseDesigner::dropPlaceholders();
  if (g_player != nullptr) {
    if (!g_player->outOfWorld) g_player->leaveWorld();
    for (int layer = 0; layer <= kMountLayer; ++layer) {
      Item* worn = g_player->layers[layer];
      if (KZ_IS_VALID(worn)) worn->release();
      g_player->layers[layer] = nullptr;
    }
  }
  for (StaticItem* s = g_worldList.head; s != nullptr;) {
    StaticItem* next = s->worldNext;
    if (s != g_player && !IsDesignPlaceholder(s)) {
      // The multi is told to leave its components before its release. Those in the world list are
      // released by this same walk, the hidden ones by the loop after it.
      if (s->isDynamic() && static_cast<Item*>(s)->multiComponents != nullptr) {
        static_cast<Item*>(s)->multiComponents->leaveComponents = true;
      }
      s->release();
    }
    s = next;
  }
  // Components hidden out of the world are in no world list; their multis are gone.
  while (StaticItem* s = g_multiComponentList.head) {
    // Unlinking before the release moves the head on whatever the release does, so the loop is
    // sure to end.
    g_multiComponentList.unlink(s);
    s->release();
  }
}

// Clears the map side of the world: scroll, light levels, statics, grid cells and movement state.
// Unlike ReleaseAllWorldObjects it releases neither dynamic objects nor multi components, and the
// player keeps its worn items.
void ClearWorldObjects() {
  WorldWalkGuard guard;
  HouseDesigner::dropPlaceholders();
  g_backBufferScroll = 0;
  g_backBufferScrollColumn = 0;
  g_backBufferScrollRow = 0;
  g_globalLightLevel = 0;
  g_personalLightLevel = 0;
  if (g_player != nullptr) {
    g_player->personalLight = 0;
    if (!g_player->outOfWorld) g_player->leaveWorld();
  }
  for (StaticItem* s = g_worldList.head; s != nullptr;) {
    StaticItem* next = s->worldNext;
    if (s != g_player && !s->isDynamic() && !s->isMultiComponent() && !IsDesignPlaceholder(s)) s->release();
    s = next;
  }
  UnloadStaticsWindow();
  for (int row = 0; row < kWorldGridSize; ++row) {
    for (int column = 0; column < kWorldGridSize; ++column) ClearGridCell(column, row);
  }
  ClearMovementState();
}

void ApplyUpdateRange() {
  WorldWalkGuard guard;
  UpdateMultiComponents();
  ReleaseOutOfRangeGroundObjects(false);
}

// Shows or hides multi components first, then releases and steps the objects of the server list,
// and advances tile animations last. ApplyUpdateRange does the first two without any stepping.
void UpdateWorldObjects() {
  WorldWalkGuard guard;
  UpdateMultiComponents();
  ReleaseOutOfRangeGroundObjects(true);
  StepTileAnimations();
}

void StepTileAnimations() {
  StepAnimatedObjects(g_animatedObjectList.head, NextTileAnimationTick(), AnimatedObjectAccess{});
}

void FaceCombatTarget() {
  // No turn is asked for while earlier step requests are still pending.
  if (g_player == nullptr || g_stepRequestsPending > 0) return;
  // A turn waits until more than 3 seconds have passed since the last walk request.
  if (static_cast<uint32_t>(GetClockSeconds()) - g_lastStepRequestTime <= 3) return;
  Item* target = FindItemBySerial(g_combatTargetSerial);
  if (target == nullptr || !target->isMobile() || target == g_player) return;
  // Reduces each distance to its sign: with the player at (10, 9) and the target at (12, 5), sx is
  // 1 and sy is -1, which is row 1 of the table.
  int sx = (target->x > g_player->x) - (target->x < g_player->x);
  int sy = (target->y > g_player->y) - (target->y < g_player->y);
  static const int kSteps[7][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  // The diagonal (-1, -1) has no row in the table; 7 is what remains when none of the seven
  // matches.
  int facing = 7;
  for (int d = 0; d < 7; ++d) {
    if (kSteps[d][0] == sx && kSteps[d][1] == sy) {
      facing = d;
      break;
    }
  }
  if (facing != (g_player->direction & 7)) RequestStep(facing + 1, 0, 0);
}

// ---- Dying mobiles ----

int AddDyingMobile(uint32_t corpseSerial, uint32_t mobileSerial, int direction, int fallKind) {
  // A corpse has one entry at most: a second call for it leaves the first entry as it was.
  for (size_t i = 0; i < g_dyingMobiles.size(); ++i) {
    if (g_dyingMobiles[i].corpseSerial == corpseSerial) return static_cast<int>(i);
  }
  g_dyingMobiles.push_back({corpseSerial, mobileSerial, direction, fallKind});
  return static_cast<int>(g_dyingMobiles.size());
}

// Null both when the mobile has no entry and when its corpse is not in the world, so a caller
// cannot tell the two apart by this result.
WorldObject* FindCorpseOfDyingMobile(uint32_t mobileSerial) {
  for (const DyingMobile& entry : g_dyingMobiles) {
    if (entry.mobileSerial == mobileSerial) return FindItemBySerial(entry.corpseSerial);
  }
  return nullptr;
}

bool IsInDyingMobileTable(uint32_t corpseSerial, uint32_t mobileSerial) {
  for (const DyingMobile& entry : g_dyingMobiles) {
    if (entry.corpseSerial == corpseSerial || entry.mobileSerial == mobileSerial) return true;
  }
  return false;
}

int DyingMobileCount() { return static_cast<int>(g_dyingMobiles.size()); }

// Removes each entry that matches either serial. matchedMobile follows the last one removed, so a
// caller that knows only the corpse still reaches its mobile; without a match the serial passed in
// is used. The mobile is then released unless keepMobile is set.
void RemoveDyingMobile(uint32_t corpseSerial, uint32_t mobileSerial, int keepMobile) {
  WorldWalkGuard guard;
  uint32_t matchedMobile = mobileSerial;
  for (size_t i = 0; i < g_dyingMobiles.size();) {
    // Copied, because the erase below ends the entry while its values are still needed.
    DyingMobile entry = g_dyingMobiles[i];
    if (entry.corpseSerial != corpseSerial && entry.mobileSerial != mobileSerial) {
      ++i;
      continue;
    }
    // The index stays put after an erase, since the next entry has moved into this place.
    g_dyingMobiles.erase(g_dyingMobiles.begin() + static_cast<long>(i));
    matchedMobile = entry.mobileSerial;
    Item* corpse = FindItemBySerial(entry.corpseSerial);
    if (corpse != nullptr && corpse->isCorpse()) {
      // Direction 3 is stored as 0x83 with fall kind 0, and as 3 with another kind.
      corpse->direction = static_cast<uint8_t>((entry.direction & 7) | (entry.fallKind == 0 ? 0x80 : 0));
      // Leaving and rejoining the cell makes it take the corpse in with the new direction.
      if (corpse->inCell) {
        corpse->removeFromCell();
        corpse->addToCell();
      }
    }
  }
  if (!keepMobile) {
    Item* mobile = FindItemBySerial(matchedMobile);
    // The player stays whatever the table says.
    if (mobile != nullptr && mobile != g_player) mobile->release();
  }
}

// ---- Player actions ----

void PickUpItem(Item* item, int amount) {
  if (!KZ_IS_VALID(item) || item == g_player) return;
  WorldWalkGuard guard;
  // Nearness is judged by the outermost parent, because the x and y of an item in a container are
  // its place in there, not on the map.
  Item* outer = item->outermostParent();
  if (!outer->nearPlayer(3)) return;
  // Amount 0 means that none was chosen. A stack then opens the chooser and nothing is lifted yet;
  // with Shift held, the code goes on and takes the whole stack.
  if (amount == 0 && item->amount > 1 && (item->getTileFlags() & kTileStackable)) {
    if (!platform::GetKeyModifiers().shift) {
      OpenAmountGump(item->serial);
      return;
    }
  }
  LiftedItem& lifted = g_liftedItem;
  // The window of an earlier lift goes before the record is overwritten, while the record still
  // refers to it.
  DestroyDragGump(lifted.dragGump);
  lifted = LiftedItem{};
  // Whatever is needed later is copied now, because the item is released below. The lift request
  // is built from this record, not from the item.
  lifted.x = item->x;
  lifted.y = item->y;
  lifted.z = item->z;
  lifted.graphic = item->graphic;
  lifted.displayGraphic = item->displayGraphic;
  lifted.increment = item->increment;
  lifted.serial = item->serial;
  lifted.hue = NormalizeHue(item->hue);
  lifted.displayHue = NormalizeHue(item->displayHue);
  lifted.amount = static_cast<uint16_t>(amount != 0 ? amount : item->amount);
  lifted.serverFlags = item->serverFlags;
  lifted.tileFlags = item->getTileFlags();
  if (item->parent != nullptr && item->parent->isMobile()) {
    auto* wearer = static_cast<Mobile*>(item->parent);
    // Finds the slot that holds the item, so that the record names both wearer and layer. Slot 0
    // is not searched.
    for (int layer = 1; layer < kMobileLayerCount; ++layer) {
      if (wearer->layers[layer] == item) {
        lifted.wearerSerial = wearer->serial;
        lifted.layer = layer;
      }
    }
  } else if (item->parent != nullptr && item->parent->isContainer()) {
    lifted.containerSerial = item->parent->serial;
  }
  item->release();
  g_itemHeld = 1;
  lifted.answerDue = true;
  uint8_t message[16];
  BuildLiftRequest(message, lifted.serial, lifted.amount);
  SendGameMessage(message);
  CreateDragGump();
}

// Applies to statics only. While the object still has overhead text nothing is added, so repeated
// calls do not pile up names.
void ShowStaticName(WorldObject* object) {
  if (object == nullptr || !object->isObject() || object->isDynamic()) return;
  auto* item = static_cast<StaticItem*>(object);
  if (item->overheadTexts != nullptr) return;
  constexpr uint32_t kNameStyle = 3;
  item->addOverheadText(item->getNameWide(), 995, 3, kNameStyle, GetStringFileLanguage());
}

// ---- Start and end ----

void InitObjectManager() {
  // Resetting forgets the members without releasing them or clearing their membership bits, so
  // this must run while no objects are in these lists.
  g_worldList.reset();
  g_mobileList.reset();
  g_lightSourceList.reset();
  g_canopyList.reset();
  g_multiComponentList.reset();
  g_animatedObjectList.reset();
  g_previewObjectList.reset();
  g_liftedItem.dragGump = nullptr;
  LoadTileData();
  g_itemHeld = 0;
  g_mobileCount = 0;
}

void FreeTileDataTables() { FreeTileData(); }

// Clears the records kept beside the world: dying mobiles, unmade worn items, the item in the hand
// and the combat target. No world object is released here.
void ResetObjectManagerState() {
  g_dyingMobiles.clear();
  g_unmadeWornItems.clear();
  // The window of an item still in the hand goes with the hand's record.
  DestroyDragGump(g_liftedItem.dragGump);
  g_liftedItem = LiftedItem{};
  g_itemHeld = 0;
  g_combatTargetSerial = 0;
}
