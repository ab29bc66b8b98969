#include "messages/world_messages.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/system_text.h"
#include "gump/gump_manager.h"
#include "windows/spellbook_gump.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/kept_texts.h"
#include "windows/container_gump.h"
#include "windows/desktop.h"
#include "windows/target_gump.h"
#include "windows/shop_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_grid.h"

int32_t g_containerRedrawDeferred = 0;

namespace {

Mobile* AsMobile(Item* object) { return object != nullptr && object->isMobile() ? static_cast<Mobile*>(object) : nullptr; }


// Puts an object back into the world's lists after a handler forced it "in the world": only when it
// is not held by a container or a rider (those links would be cut otherwise).
void ForceIntoWorld(Item* object) {
  object->valid = 1;
  if (object->parent != nullptr) return;
  if (!WorldList::contains(object)) {
    object->enterWorld(object->x, object->y, object->z);
    return;
  }
  object->outOfWorld = 0;
  object->addToCell();
}

// Whether the wearer may wear what an equipment entry names: not itself, the player, nor an item it
// is inside (an ancestor of the wearer).
bool MayWear(uint32_t serial, const Mobile* wearer) {
  if (serial == wearer->serial || IsPlayerSerial(serial)) return false;
  const Item* item = FindItemBySerial(serial);
  return item == nullptr || !wearer->isInside(item);
}

// The item an equipment entry names, created by the class rule or taken out of where it was; null
// when it may not be worn by the wearer.
Item* TakeItemToWear(uint32_t serial, uint16_t graphic, int8_t increment, Mobile* wearer, bool& created) {
  created = false;
  if (!MayWear(serial, wearer)) return nullptr;
  Item* item = FindItemBySerial(serial);
  if (item == nullptr) {
    created = true;
    return CreateItemByClassRule(serial, graphic, increment, true);
  }
  item->leaveWorld();
  return item;
}

void RefreshPlayerStatusWhenFlagsChanged(uint8_t oldFlags) {
  if (g_player != nullptr && g_player->serverFlags != oldFlags) RefreshStatusGumps(g_player->serial);
}

// The fields the mobile update and the incoming mobile messages start with; the extended forms
// carry three more words that are passed over.
struct MobileFields {
  uint32_t serial;
  uint16_t graphic;
  uint16_t x;
  uint16_t y;
  int8_t z;
  uint8_t direction;
  uint16_t hue;
  uint8_t flags;
  uint8_t notoriety;
};

MobileFields ReadMobileFields(MessageFieldReader& r, bool extended) {
  MobileFields m;
  m.serial = r.u32();
  m.graphic = r.u16();
  m.x = r.u16();
  m.y = r.u16();
  m.z = static_cast<int8_t>(r.u8());
  m.direction = r.u8();
  m.hue = r.u16();
  m.flags = r.u8();
  m.notoriety = r.u8();
  if (extended) {
    r.u16();
    r.u16();
    r.u16();
  }
  return m;
}

// The player as a mobile message describes it: its server flags and, in the plain forms, its body
// and hue; the status windows follow a change of flags.
void UpdatePlayerFromMobileFields(PlayerMobile* player, const MobileFields& m, bool extended) {
  const uint8_t oldFlags = player->serverFlags;
  ChangeOutOfCell(player, [&] {
    player->serverFlags = m.flags;
    if (!extended) {
      player->graphic = m.graphic;
      player->increment = 0;
      ApplyDisplayHue(player, m.hue);
    }
  });
  RefreshPlayerStatusWhenFlagsChanged(oldFlags);
}

void HandleMobileUpdateCommon(const uint8_t* message, bool extended) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  const MobileFields m = ReadMobileFields(r, extended);
  const uint32_t serial = m.serial;
  Item* object = FindItemBySerial(serial);
  if (object == nullptr) return;
  if (Mobile* mobile = AsMobile(object)) mobile->setNotoriety(m.notoriety);
  if (!IsPlayerSerial(serial)) {
    ForceIntoWorld(object);
    CreateOrUpdateObject(serial, m.graphic, 0, 0, m.x, m.y, static_cast<uint32_t>(m.z), m.direction, m.hue, m.flags);
    return;
  }
  PlayerMobile* player = g_player;
  if (player == nullptr) return;
  UpdatePlayerFromMobileFields(player, m, extended);
}

void HandleMobileIncomingCommon(const uint8_t* message, bool extended) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  const MobileFields m = ReadMobileFields(r, extended);
  const uint32_t serial = m.serial;
  bool knownBefore = FindItemBySerial(serial) != nullptr;
  bool isPlayer = IsPlayerSerial(serial) && g_player != nullptr;
  if (isPlayer) {
    UpdatePlayerFromMobileFields(g_player, m, extended);
  } else {
    CreateOrUpdateObject(serial, m.graphic, 0, 0, m.x, m.y, static_cast<uint32_t>(m.z), m.direction, m.hue, m.flags);
  }
  Mobile* mobile = AsMobile(FindItemBySerial(serial));
  if (mobile != nullptr) {
    mobile->clearForcedAction();
    if (mobile->inCell) mobile->removeFromCell();
    mobile->setNotoriety(m.notoriety);
    // The equipment messages rebuild what the mobile wears.
    mobile->mounted = 0;
  }
  // Its paperdolls are drawn again once, with everything the list puts on it.
  const PaperdollRefreshHold paperdolls;
  struct Worn {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;
  };
  std::vector<Worn> worn;
  while (true) {
    uint32_t itemSerial = r.u32();
    if (itemSerial == 0) break;
    uint16_t itemGraphic = r.u16();
    uint8_t layer = r.u8();
    uint16_t itemHue = (itemGraphic & 0x8000) ? r.u16() : 0;
    worn.push_back({itemSerial, static_cast<uint16_t>(itemGraphic & 0x7FFF), layer, itemHue});
  }
  // A new item the list puts on a layer that a later entry of the list puts another on would come off
  // at once, and go with the next step: it is not made unless something asks for it before then (a
  // list may hold thousands). One that exists already, whose serial comes again, or whose layer no
  // later entry takes (a later entry refused: the wearer itself, the player) is worn as the list says.
  std::vector<size_t> lastOnLayer(kMobileLayerCount, SIZE_MAX);
  std::unordered_map<uint32_t, size_t> lastOfSerial;
  if (mobile != nullptr) {
    for (size_t i = 0; i < worn.size(); ++i) {
      lastOfSerial[worn[i].serial] = i;
      // What may be worn does not change within the list: no entry moves the wearer nor what holds it.
      if (worn[i].layer < kMobileLayerCount && MayWear(worn[i].serial, mobile)) lastOnLayer[worn[i].layer] = i;
    }
  }
  for (size_t i = 0; i < worn.size(); ++i) {
    const Worn& w = worn[i];
    if (mobile == nullptr || !KZ_IS_VALID(mobile)) break;
    if (w.layer >= kMobileLayerCount) continue;
    if (lastOnLayer[w.layer] != SIZE_MAX && lastOnLayer[w.layer] > i && lastOfSerial[w.serial] == i &&
        FindItemBySerial(w.serial) == nullptr && MayWear(w.serial, mobile)) {
      KeepWornItemUnmade(w.serial, w.graphic, w.hue);
      continue;
    }
    bool created;
    Item* item = TakeItemToWear(w.serial, w.graphic, 0, mobile, created);
    if (item == nullptr) continue;
    ApplyDisplayHue(item, w.hue);
    item->equipOn(mobile, w.layer);
  }
  if (mobile == nullptr || !KZ_IS_VALID(mobile)) return;
  mobile->valid = 1;
  if (mobile->parent == nullptr || mobile->isPlayer()) {
    mobile->outOfWorld = 0;
    mobile->addToCell();
  }
  if (mobile->parent != nullptr && mobile->layers[kMountLayer] == nullptr) {
    // It was ridden: back into the world at its own place.
    if (Mobile* rider = AsMobile(mobile->parent)) rider->mounted = 0;
    mobile->leaveWorld();
    mobile->enterWorld(mobile->x, mobile->y, mobile->z);
  }
  if (HasStatusGump(mobile->serial)) {
    uint8_t request[16];
    BuildStatusRequest(request, 4, mobile->serial);
    SendGameMessage(request);
  }
  if (g_player != nullptr && g_player->layers[kMountLayer] == nullptr) g_player->mounted = 0;
  if (g_optShowIncomingNames && !knownBefore && !(m.flags & 0x80) && m.graphic != 0 && !mobile->isPlayer()) {
    uint8_t look[16];
    BuildLookRequest(look, mobile->serial);
    SendGameMessage(look);
  }
}

// One item of the container messages (single, or a record of the content list).
struct ContainerItemRecord {
  uint32_t serial;
  uint16_t graphic;
  uint8_t increment;
  uint16_t amount;
  uint16_t x;
  uint16_t y;
  uint32_t container;
  uint16_t hue;
  void add() const { AddItemToContainer(serial, graphic, increment, amount, x, y, container, hue); }
};

ContainerItemRecord ReadContainerItem(MessageFieldReader& r) {
  ContainerItemRecord item;
  item.serial = r.u32();
  item.graphic = r.u16();
  item.increment = r.u8();
  item.amount = r.u16();
  item.x = r.u16();
  item.y = r.u16();
  item.container = r.u32();
  item.hue = r.u16();
  return item;
}

}  // namespace

void HandleWorldItem(const uint8_t* message) {
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  uint16_t graphic = r.u16();
  uint8_t increment = (graphic & 0x8000) ? r.u8() : 0;
  uint16_t amount = (serial & 0x80000000) ? r.u16() : 1;
  uint16_t x = r.u16();
  uint16_t y = r.u16();
  uint8_t direction = (x & 0x8000) ? r.u8() : 0;
  int8_t z = static_cast<int8_t>(r.u8());
  uint16_t hue = (y & 0x8000) ? r.u16() : 0;
  uint8_t flags = (y & 0x4000) ? r.u8() : 0;
  serial &= 0x7FFFFFFF;
  if (IsPlayerSerial(serial)) return;
  CreateOrUpdateObject(serial, graphic & 0x7FFF, increment, amount, x & 0x7FFF, y & 0x3FFF, static_cast<uint32_t>(z),
                       direction, hue, flags);
}

void HandleDeleteObject(const uint8_t* message) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  Item* object = FindItemBySerial(serial);
  if (object == nullptr || object == g_player) return;
  if (object->isMobile() && IsInDyingMobileTable(0, serial)) return;
  if (g_player != nullptr && g_player->layers[0] == object) g_itemHeld = 0;
  if (g_lastTarget.serial != 0 && serial == g_lastTarget.serial) {
    CloseTargetGumps(1);
    CloseTargetGumps(2);
    CloseTargetGumps(3);
  }
  KeepOverheadTexts(object);
  object->release();
}

void HandleMobileUpdate(const uint8_t* message) { HandleMobileUpdateCommon(message, false); }
void HandleMobileUpdateEx(const uint8_t* message) { HandleMobileUpdateCommon(message, true); }
void HandleMobileIncoming(const uint8_t* message) { HandleMobileIncomingCommon(message, false); }
void HandleMobileIncomingEx(const uint8_t* message) { HandleMobileIncomingCommon(message, true); }

void HandleEquipItem(const uint8_t* message) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  uint16_t graphic = r.u16();
  int8_t increment = static_cast<int8_t>(r.u8());
  uint8_t layer = r.u8();
  uint32_t wearerSerial = r.u32();
  uint16_t hue = r.u16();
  Mobile* wearer = AsMobile(IsPlayerSerial(wearerSerial) ? g_player : FindItemBySerial(wearerSerial));
  if (wearer == nullptr || layer >= kMobileLayerCount) return;
  bool created;
  Item* item = TakeItemToWear(serial, graphic, increment, wearer, created);
  if (item == nullptr) return;
  if (wearer->isPlayer() && !created) {
    item->graphic = graphic & 0x3FFF;
    item->increment = increment;
    item->displayGraphic = DisplayGraphicOf(item->graphic);
  }
  ApplyDisplayHue(item, hue);
  ChangeOutOfCell(wearer, [&] { item->equipOn(wearer, layer); });
}

void HandleCorpseEquipment(const uint8_t* message) {
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  Item* object = FindItemBySerial(serial);
  Corpse* corpse = object != nullptr && object->isCorpse() ? static_cast<Corpse*>(object) : nullptr;
  for (int i = 0; i < 40; ++i) {
    uint8_t layer = r.u8();
    if (layer == 0) break;
    uint32_t itemSerial = r.u32();
    if (corpse != nullptr && layer < kCorpseLayerCount) corpse->layerSerials[layer] = itemSerial;
  }
}

void HandleContainerItem(const uint8_t* message) {
  MessageFieldReader r{message};
  g_containerRedrawDeferred = 0;
  const VendorStockChange stock;
  ReadContainerItem(r).add();
}

void HandleContainerContent(const uint8_t* message) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  uint16_t count = r.u16();
  g_containerRedrawDeferred = 1;
  uint32_t lastContainer = 0;
  {
    // Wares sent again come back as new items of their serials: the bills judge their lines once
    // every record is in place.
    const VendorStockChange stock;
    for (uint32_t i = 0; i < count; ++i) {
      // A count beyond the records the message carries stops at its end.
      if (!r.has(19)) break;
      const ContainerItemRecord record = ReadContainerItem(r);
      if (i == 0) {
        Item* box = FindItemBySerial(record.container);
        if (box != nullptr && box->isContainer()) {
          if (box->parent != nullptr && box->parent->isMobile()) CloseShopGumpOf(box->parent->serial);
          ReleaseContainerContents(static_cast<ContainerItem*>(box));
        }
      }
      record.add();
      lastContainer = record.container;
    }
  }
  // Each window the message changed is drawn once, now, whatever number of its items came or went.
  Item* box = count != 0 ? FindItemBySerial(lastContainer) : nullptr;
  if (box != nullptr && box->isContainer() && box->containerGump != nullptr) RedrawContainerWindow(box->containerGump);
  g_containerRedrawDeferred = 0;
  RedrawChangedContainerWindows();
  RebuildChangedShops();
}

void HandleOpenContainer(const uint8_t* message) {
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  uint16_t gump = r.u16();
  if (serial == 0xFFFFFFFF) {
    OpenGumpByType(nullptr, gump, nullptr, 0);
    return;
  }
  if (gump == 5010 || gump == 5011) {
    if (serial == 1) OpenGumpByType(nullptr, gump, nullptr, 0);
    return;
  }
  Item* owner = IsPlayerSerial(serial) ? g_player : FindItemBySerial(serial);
  // A window for an object the client does not know opens nothing.
  if (owner == nullptr) return;
  if (gump == 0xFFFF) {
    if (!owner->isContainer()) return;
    OpenSpellbookGump(owner->serial);
    if (!IsContainerReopenFinished()) ApplySavedGumpPosition(owner->serial, nullptr, nullptr);
    return;
  }
  if (gump == 10 || gump == 48 || gump == 500 || gump == 501 || owner->isContainer()) {
    Gump* window = OpenGumpByType(owner, gump, nullptr, owner->isContainer() ? 1 : 0);
    if (owner->isContainer() && !IsContainerReopenFinished()) ApplySavedGumpPosition(owner->serial, nullptr, window);
  }
}

void HandleLiftRejected(const uint8_t* message) {
  WorldWalkGuard guard;
  MessageFieldReader r{message};
  uint8_t reason = r.u8();
  LiftedItem& lifted = g_liftedItem;
  // Only a lift or drop the server has not answered yet is restored (a refused drop comes after the
  // drag's end), once, and never over an object that exists again meanwhile.
  const bool due = lifted.answerDue;
  lifted.answerDue = false;
  if (reason != 5 && due && lifted.serial != 0 && FindItemBySerial(lifted.serial) == nullptr) {
    Item* item = CreateItemByClassRule(lifted.serial, lifted.graphic, lifted.increment, false);
    item->hue = NormalizeHue(lifted.hue);
    item->displayHue = NormalizeHue(lifted.displayHue);
    item->serverFlags = lifted.serverFlags;
    item->amount = lifted.amount;
    Mobile* wearer = lifted.wearerSerial != 0 ? AsMobile(FindItemBySerial(lifted.wearerSerial)) : nullptr;
    Item* container = lifted.containerSerial != 0 ? FindItemBySerial(lifted.containerSerial) : nullptr;
    if (wearer != nullptr && lifted.layer > 0 && lifted.layer < kMobileLayerCount) {
      ChangeOutOfCell(wearer, [&] { item->equipOn(wearer, lifted.layer); });
    } else if (container != nullptr && container->isContainer() && !container->isInside(item)) {
      item->addToContainer(static_cast<ContainerItem*>(container), lifted.x, lifted.y, lifted.z);
    } else {
      item->enterWorld(lifted.x, lifted.y, lifted.z);
    }
  }
  DestroyDragGump(lifted.dragGump);
  g_itemHeld = 0;
  static const char* const kReasons[5] = {
      "You can not pick that up.", "That is too far away.", "That is out of sight.",
      "That item does not belong to you.  You'll have to steal it.", "You are already holding an item."};
  if (reason < 5) ShowSystemMessage(0, kSystemFont, kReasons[reason]);
}

void HandleHeldItemReset(const uint8_t* message) {
  MessageFieldReader r{message};
  r.u16();
  r.u16();
  g_itemHeld = 0;
  g_liftedItem.answerDue = false;
}

void HandleHeldItemDone(const uint8_t*) {
  g_itemHeld = 0;
  g_liftedItem.answerDue = false;
}

void HandleMarkedObjects(const uint8_t* message) {
  MessageFieldReader r{message};
  uint32_t serial = r.u32();
  uint8_t on = r.u8();
  ConnectionRecord* record = g_servicedConnection;
  if (record == nullptr) return;
  if (serial == 0xFFFFFFFF) {
    for (uint32_t marked : record->serials) InvalidateObjectRect(FindItemBySerial(marked));
    record->serials.clear();
    return;
  }
  Item* object = FindItemBySerial(serial);
  if (object == nullptr) return;
  if (on) record->serials.insert(serial);
  else record->serials.erase(serial);
  InvalidateObjectRect(object);
}
