/*
 * Plays the server's side of moving things about: it learns where things are from the messages
 * given to observe(), and answers lifts, drops, equips and container openings with the messages
 * that follow. A lift puts one thing in the hand and saves its origin; the drop or equip after it
 * either settles the thing or sends it back through refuseHeld(). The table of things, the listing
 * order and the held serial must change together, with 0 meaning an empty hand. A thing's revision
 * rises when its amount or the count of its contents changes, and the new number is sent so that
 * its property list can be told from the old one.
 */
#include "support/carried_items.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "support/mahjong_table.h"
#include "support/message_writer.h"
#include "support/mobile_scene.h"
#include "support/vendor_trade.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;
using M = MobileScene;
using G = datagen::SceneGraphics;

// Bits of a tile's flags: the first lets a pile be split and stacked, the second lets equip()
// accept the thing.
constexpr uint32_t kTileStackableFlag = 0x800, kTileWearableFlag = 0x400000;

// What the chest holds when it is first opened.
const std::vector<ContainedItem>& ChestStock() {
  // Each row gives serial, graphic, a zero, amount, x, y, container and hue, so the first is a
  // pile of 5 at 40, 60 in the window.
  static const std::vector<ContainedItem> stock = {
      {S::kChestItemA, G::kPile, 0, 5, 40, 60, S::kChest, 0},
      {S::kChestItemB, G::kFoldedShirt, 0, 1, 70, 80, S::kChest, 0x0022},
      {S::kDyeTub, G::kDyeTub, 0, 1, S::kDyeTubX, S::kDyeTubY, S::kChest, 0},
  };
  return stock;
}

// Things that stay where they are: the containers on the ground and the player's backpack, the
// buildings, the table, the chair, the mount, the vendor's own containers, a new character's hair.
bool IsFixture(uint32_t serial, uint16_t graphic) {
  static const uint32_t fixtures[] = {S::kChest,     S::kBackpack,        M::kCorpse,          MahjongTable::kSerial,
                                      M::kChair,     M::kRiderMount,      WorldExtras::kHut,   WorldExtras::kTower,
                                      S::kFountain,  VendorTrade::kStock, VendorTrade::kResale, WorldExtras::kPlayerHair,
                                      WorldExtras::kPlayerBeard};
  // A graphic with the multi flag is fixed whatever its serial; the list covers the rest. lift()
  // refuses both with reason 0.
  return (graphic & kMultiGraphicFlag) != 0 || std::find(std::begin(fixtures), std::end(fixtures), serial) != std::end(fixtures);
}

// Null for a graphic the scene has no tile for, which the callers take as neither stackable nor
// wearable.
const datagen::TileDataItemEntry* CarriedTile(uint16_t graphic) {
  for (const datagen::TileDataItemEntry& e : datagen::SceneItemTiles())
    if (e.graphic == graphic) return &e;
  return nullptr;
}

bool Stackable(uint16_t graphic) {
  const datagen::TileDataItemEntry* tile = CarriedTile(graphic);
  return tile != nullptr && (tile->flags & kTileStackableFlag) != 0;
}

// Where a thing dropped on a container (not into a place of its window) is put: the first spot of
// a grid over the window's item area clear of what lies there already (the last spot when none is).
void DropSpot(uint32_t container, const std::vector<CarriedItems::Thing>& there, uint16_t& x, uint16_t& y) {
  // The item areas of the windows' arts: the backpack's, the chest's, a corpse's, a trade offer's.
  int left = 4, top = 4, right = 106, bottom = 58;
  // The starting values serve a container not named here, and give 4 columns by 2 rows of spots.
  // The backpack's area gives 4 by 4, the chest's 5 by 3.
  if (container == S::kBackpack) left = 24, top = 90, right = 120, bottom = 190;
  if (container == S::kChest) left = 48, top = 70, right = 180, bottom = 150;
  if (container == M::kCorpse) left = 33, top = 38, right = 130, bottom = 120;
  constexpr int kStep = 24;
  // Goes row by row, and a spot is taken when a thing lies less than 24 from it in both
  // directions. In the backpack a thing at 30, 95 blocks 24, 90 and also 48, 90, so the next drop
  // lands at 72, 90.
  for (int gy = top; gy + kStep <= bottom; gy += kStep)
    for (int gx = left; gx + kStep <= right; gx += kStep) {
      // Written before the test, so a full grid leaves its last spot in x and y: 96, 162 for the
      // backpack.
      x = static_cast<uint16_t>(gx), y = static_cast<uint16_t>(gy);
      if (std::none_of(there.begin(), there.end(), [&](const CarriedItems::Thing& t) {
            return std::abs(t.x - gx) < kStep && std::abs(t.y - gy) < kStep;
          }))
        return;
    }
}

// What a mobile says, or the line the view shows, when a thing dropped on it is not taken: the
// vendor buys through his list; the people keep nothing they are handed; the beasts have no use
// for it.
Bytes DropRefusedBy(uint32_t mobile) {
  // Without a name there is nobody to speak, so the refusal becomes a system line.
  const std::string name = DemoMobileName(mobile);
  if (name.empty()) return SystemLineMessage("You cannot put that there.");
  if (mobile == M::kMonster || mobile == M::kAnimal) {
    std::string said = name + " has no use for that.";
    // The name opens the sentence and may start in lower case. The cast is needed because toupper
    // is undefined for negative char values.
    said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
    return SystemLineMessage(said);
  }
  const std::string said =
      mobile == VendorTrade::kVendor ? "I buy only what you offer me on my sell list." : "Thank you, but keep it.";
  return AsciiSpeech(mobile, 0x190, 0, 0x0035, 3, name, said);
}

// The larger of the two differences, so a diagonal step counts as one: from 10, 10 to 13, 11 is 3
// cells.
int CellsApart(int ax, int ay, int bx, int by) { return std::max(std::abs(ax - bx), std::abs(ay - by)); }

}  // namespace

Bytes OpenContainerMessage(uint32_t container, uint16_t art) {
  Bytes m{0x24};
  Put32(m, container);
  Put16(m, art);
  return m;
}

// Containers added by addContainer() are dropped here, but the takers set by setTaker() stay.
void CarriedItems::reset() {
  m_things.clear();
  m_order.clear();
  m_containers = {S::kChest, S::kBackpack, M::kCorpse};
  m_held = 0;
  m_nextRest = kFirstRest;
  m_chestStocked = false;
}

// A second taker for the same mobile replaces the first. drop() hands over the held thing before
// its own mobile, container and pile checks and leaves the hand as it is, so the taker has to
// settle it.
void CarriedItems::setTaker(uint32_t mobile, Taker taker) { m_takers[mobile] = std::move(taker); }

// A container registered here needs no entry among the things. Without one it has no position, and
// what lies in it counts as within reach.
void CarriedItems::addContainer(uint32_t serial) { m_containers.insert(serial); }

CarriedItems::Thing* CarriedItems::findThing(uint32_t serial) {
  auto it = m_things.find(serial);
  return it != m_things.end() ? &it->second : nullptr;
}

const CarriedItems::Thing* CarriedItems::find(uint32_t serial) const {
  auto it = m_things.find(serial);
  return it != m_things.end() ? &it->second : nullptr;
}

// Returns copies, so callers may forget or move things while they walk the result. The order is
// that of m_order, with the thing put in last at the end.
std::vector<CarriedItems::Thing> CarriedItems::inside(uint32_t container) const {
  std::vector<Thing> out;
  for (uint32_t serial : m_order) {
    const Thing* t = find(serial);
    if (t != nullptr && t->place == Place::Inside && t->holder == container) out.push_back(*t);
  }
  return out;
}

// Forgets a thing with everything inside it or worn by it, to any depth. The serials are gathered
// first because the recursion erases from the table being walked, and the thing itself goes before
// its contents, so things that hold each other cannot recurse for ever. A thing in the hand is
// spared even if it was lifted from here, since its place is no longer Inside.
void CarriedItems::forget(uint32_t serial) {
  std::vector<uint32_t> held;
  for (const auto& [s, t] : m_things)
    if ((t.place == Place::Inside || t.place == Place::Worn) && t.holder == serial) held.push_back(s);
  m_things.erase(serial);
  std::erase(m_order, serial);
  if (m_held == serial) m_held = 0;
  for (uint32_t s : held) forget(s);
}

void CarriedItems::putInside(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t hue, uint16_t x, uint16_t y,
                             uint32_t container) {
  Thing& t = m_things[serial];
  // Serial 0 marks an entry the lookup has just made. A known thing keeps its cast and revision
  // when it is put somewhere else.
  if (t.serial == 0) {
    t.serial = t.cast = serial;
    t.revision = WorldExtras::kRevision;
  }
  t.graphic = graphic, t.amount = amount, t.hue = hue;
  t.place = Place::Inside, t.x = x, t.y = y, t.holder = container;
  // Moves the serial to the end, so a thing put in again is listed last and never twice.
  std::erase(m_order, serial);
  m_order.push_back(serial);
}

// Takes in the messages that place, fill, dress or delete, and ignores the others. Messages
// shorter than their fixed part are dropped whole.
void CarriedItems::observe(const Bytes& m) {
  if (m.empty()) return;
  // Finds or makes the entry; unlike putInside() it leaves a known thing at its position in the
  // listing order.
  auto known = [this](uint32_t serial) -> Thing& {
    Thing& t = m_things[serial];
    if (t.serial == 0) {
      t.serial = t.cast = serial;
      t.revision = WorldExtras::kRevision;
      m_order.push_back(serial);
    }
    return t;
  };
  switch (m[0]) {
    case 0x1A: {
      if (m.size() < 14) return;
      size_t at = 3;
      // High bits of the serial, graphic, x and y say which optional fields follow, so the offset
      // must move on in exactly this order. A raw serial of 0xC0000700 means serial 0x40000700
      // with an amount present; without that bit the amount is 1. The flag bits are masked off
      // before anything is stored.
      const uint32_t rawSerial = Get32(m, at);
      const uint16_t rawGraphic = Get16(m, at + 4);
      at += 6;
      if (rawGraphic & 0x8000) ++at;
      uint16_t amount = 1;
      if (rawSerial & 0x80000000u) amount = Get16(m, at), at += 2;
      const uint16_t rawX = Get16(m, at), rawY = Get16(m, at + 2);
      at += 4;
      if (rawX & 0x8000) ++at;
      const auto z = static_cast<int8_t>(m[at++]);
      uint16_t hue = 0;
      if ((rawY & 0x8000) && at + 1 < m.size()) hue = Get16(m, at);
      Thing& t = known(rawSerial & 0x7FFFFFFF);
      t.graphic = rawGraphic & 0x7FFF, t.amount = amount, t.hue = hue;
      t.place = Place::Ground, t.x = rawX & 0x7FFF, t.y = rawY & 0x3FFF, t.z = z, t.holder = 0;
      return;
    }
    case 0x25:
      // The arguments are not in message order: the hue, last in the message at byte 18, goes
      // before x, y and the container.
      if (m.size() >= 20)
        putInside(Get32(m, 1), Get16(m, 5), Get16(m, 8), Get16(m, 18), Get16(m, 10), Get16(m, 12), Get32(m, 14));
      return;
    case 0x3C: {
      if (m.size() < 5) return;
      // With a count of 0 no record names a container, so nothing is emptied.
      const size_t count = Get16(m, 3);
      // The client empties the container of the first record before it fills it.
      if (count > 0 && m.size() >= 5 + 19) {
        const uint32_t container = Get32(m, 5 + 13);
        for (const Thing& t : inside(container)) forget(t.serial);
      }
      // Records are 19 bytes each from byte 5, and the loop stops at the last whole one whatever
      // the count says: 43 bytes hold two, even if the count is 3.
      for (size_t i = 0; i < count && 5 + 19 * (i + 1) <= m.size(); ++i) {
        const size_t r = 5 + 19 * i;
        putInside(Get32(m, r), Get16(m, r + 4), Get16(m, r + 7), Get16(m, r + 17), Get16(m, r + 9), Get16(m, r + 11),
                  Get32(m, r + 13));
      }
      return;
    }
    case 0x2E: {
      if (m.size() < 15) return;
      Thing& t = known(Get32(m, 1));
      t.graphic = Get16(m, 5), t.amount = 1, t.hue = Get16(m, 13);
      t.place = Place::Worn, t.layer = m[8], t.holder = Get32(m, 9);
      return;
    }
    case 0x78: {
      if (m.size() < 19) return;
      const uint32_t wearer = Get32(m, 3);
      // Worn things follow the fixed part, 7 bytes each, or 9 when the graphic's top bit announces
      // a hue. A serial of 0 ends the list, which is why four bytes are enough to enter the loop
      // while a full entry is checked after it.
      for (size_t at = 19; at + 4 <= m.size();) {
        const uint32_t serial = Get32(m, at);
        if (serial == 0 || at + 7 > m.size()) break;
        const uint16_t graphic = Get16(m, at + 4);
        const uint8_t layer = m[at + 6];
        at += 7;
        uint16_t hue = 0;
        if ((graphic & 0x8000) && at + 2 <= m.size()) hue = Get16(m, at), at += 2;
        Thing& t = known(serial);
        t.graphic = graphic & 0x7FFF, t.amount = 1, t.hue = hue;
        t.place = Place::Worn, t.layer = layer, t.holder = wearer;
      }
      return;
    }
    case 0x1D:
      // What the deleted object held or wore goes with it.
      if (m.size() >= 5) forget(Get32(m, 1));
      return;
    default:
      return;
  }
}

// Climbs from holder to holder until a thing is not held, or its holder is not in the table. A
// pile in the chest on the ground gives the chest; a worn shirt gives the shirt itself when its
// wearer has no entry. The limit of 16 steps ends the climb if things hold each other.
const CarriedItems::Thing* CarriedItems::outermost(const Thing& thing) const {
  const Thing* t = &thing;
  for (int depth = 0; depth < 16 && (t->place == Place::Inside || t->place == Place::Worn); ++depth) {
    const Thing* up = find(t->holder);
    if (up == nullptr) return t;
    t = up;
  }
  return t;
}

// Reach is judged by the outermost thing. What the player wears or carries is in reach, as is what
// lies in a registered container without an entry; on the ground the distance to the player
// decides, and a thing in the hand passes.
bool CarriedItems::inReach(const Thing& thing, int playerX, int playerY) const {
  const Thing* outer = outermost(thing);
  if (outer->place == Place::Worn) return outer->holder == S::kPlayer;
  if (outer->place == Place::Inside) return outer->holder == S::kPlayer || m_containers.count(outer->holder) != 0;
  return outer->place != Place::Ground || CellsApart(outer->x, outer->y, playerX, playerY) <= kReach;
}

// Set the place before calling: whatever is neither inside nor worn is sent as lying on the
// ground. There a hue of 0 is left out of the message.
Bytes CarriedItems::placed(const Thing& t) const {
  switch (t.place) {
    case Place::Inside:
      return ContainerItemMessage({t.serial, t.graphic, 0, t.amount, t.x, t.y, t.holder, t.hue});
    case Place::Worn:
      return EquipItemMessage(t.serial, t.graphic, 0, t.layer, t.holder, t.hue);
    default:
      return WorldItemMessage({t.serial, t.graphic, {}, t.amount, t.x, t.y, {}, t.z,
                               t.hue != 0 ? std::optional<uint16_t>(t.hue) : std::nullopt, {}});
  }
}

// The sizes tested here cover the fixed offsets the handlers read, so they do not check again. An
// empty answer means the message was not for the carried things or needs no reply.
std::vector<Bytes> CarriedItems::answer(const Bytes& m, std::string& log, int playerX, int playerY) {
  if (m.size() >= 7 && m[0] == 0x07) return lift(m, log, playerX, playerY);
  if (m.size() >= 14 && m[0] == 0x08) return drop(m, log, playerX, playerY);
  if (m.size() >= 10 && m[0] == 0x13) return equip(m, log);
  if (m.size() >= 5 && m[0] == 0x06 && m_containers.count(Get32(m, 1)) != 0) return open(Get32(m, 1), log, playerX, playerY);
  return {};
}

std::vector<Bytes> CarriedItems::lift(const Bytes& m, std::string& log, int playerX, int playerY) {
  const uint32_t serial = Get32(m, 1);
  const uint16_t amount = Get16(m, 5);
  Thing* thing = findThing(serial);
  auto refuse = [&](uint8_t reason, const char* why) {
    log += "lift of " + Hex(serial) + " refused (0x27 " + std::to_string(reason) + "): " + why + "\n";
    return std::vector<Bytes>{{0x27, reason}};
  };
  // There is one m_origin, so a second lift would overwrite where the first thing belongs.
  if (m_held != 0) return refuse(4, "the hand holds another");
  if (thing == nullptr || IsFixture(serial, thing->graphic)) return refuse(0, "it stays where it is");
  const Thing* outer = outermost(*thing);
  // Another's is what a mobile other than the player wears, what lies in a holder that is neither
  // the player, a known thing nor a registered container, and whatever the corpse holds.
  const bool others = (outer->place == Place::Worn && outer->holder != S::kPlayer) ||
                      (outer->place == Place::Inside && outer->holder != S::kPlayer && m_containers.count(outer->holder) == 0) ||
                      outer->serial == M::kCorpse;
  if (others) return refuse(3, "it is another's");
  if (!inReach(*thing, playerX, playerY)) return refuse(1, "out of reach");
  std::vector<Bytes> out;
  // Saved while the thing still has its old place; refuseHeld() copies it back.
  m_origin = {thing->place, thing->x, thing->y, thing->z, thing->holder, thing->layer};
  // A container counts what it holds in its list.
  if (thing->place == Place::Inside) recount(thing->holder, out);
  // Lifting 3 from a pile of 10 leaves the lifted 3 under the old serial and gives the other 7 a
  // new one. An amount of 0, the full amount or more, or a graphic that does not stack takes the
  // whole thing.
  if (amount > 0 && amount < thing->amount && Stackable(thing->graphic)) {
    // The rest stays where the pile lay, a pile of its own.
    Thing rest = *thing;
    // The copied cast stays that of the pile, so propertyList() still finds the right lines under
    // the new serial.
    rest.serial = m_nextRest++;
    rest.amount = static_cast<uint16_t>(thing->amount - amount);
    rest.revision = WorldExtras::kRevision;
    m_things[rest.serial] = rest;
    m_order.push_back(rest.serial);
    thing->amount = amount;
    ++thing->revision;
    out.push_back(placed(rest));
    out.push_back(PropertyRevisionMessage(rest.serial, rest.revision));
    log += "lift of " + Hex(serial) + " amount " + std::to_string(amount) + " taken, " + std::to_string(rest.amount) +
           " left as " + Hex(rest.serial) + "\n";
  } else {
    log += "lift of " + Hex(serial) + " taken\n";
  }
  // The holder is left as it was, but inside() goes by the place too, so the container no longer
  // lists the thing.
  thing->place = Place::Hand;
  m_held = serial;
  return out;
}

// Sends the refusal and returns the held thing to its origin, so its container is counted again.
// The amount is not restored: after a split the part goes back as a pile of its own beside the
// rest.
std::vector<Bytes> CarriedItems::refuseHeld(uint8_t reason, std::optional<Bytes> words) {
  std::vector<Bytes> out{{0x27, reason}};
  if (Thing* t = findThing(m_held)) {
    t->place = m_origin.place, t->x = m_origin.x, t->y = m_origin.y, t->z = m_origin.z;
    t->holder = m_origin.holder, t->layer = m_origin.layer;
    if (t->place == Place::Inside) recount(t->holder, out);
  }
  m_held = 0;
  if (words) out.push_back(*words);
  return out;
}

// Settles the held thing at the end of the container's listing and empties the hand. Reach and the
// right to put it there are for the caller to check.
std::vector<Bytes> CarriedItems::putHeldInto(uint32_t container, uint16_t x, uint16_t y) {
  Thing* t = findThing(m_held);
  if (t == nullptr) return {};
  t->place = Place::Inside, t->x = x, t->y = y, t->holder = container;
  std::erase(m_order, t->serial);
  m_order.push_back(t->serial);
  m_held = 0;
  std::vector<Bytes> out{placed(*t), {0x29}, PropertyRevisionMessage(t->serial, t->revision)};
  recount(container, out);
  return out;
}

// Stores no count: the raised revision announces a new list, and propertyList() counts when asked.
// Does nothing for a container without an entry of its own.
void CarriedItems::recount(uint32_t container, std::vector<Bytes>& out) {
  if (Thing* box = findThing(container); box != nullptr && m_containers.count(container) != 0) {
    ++box->revision;
    out.push_back(PropertyRevisionMessage(box->serial, box->revision));
  }
}

std::vector<Bytes> CarriedItems::putHeldIntoFreeSpot(uint32_t container) {
  uint16_t x = 0, y = 0;
  // The held thing does not block a spot, as its place is still the hand.
  DropSpot(container, inside(container), x, y);
  return putHeldInto(container, x, y);
}

// Puts a new thing of hue 0 into a container without using the hand. A serial already known would
// be moved and changed instead.
std::vector<Bytes> CarriedItems::give(uint32_t container, uint32_t serial, uint16_t graphic, uint16_t amount) {
  uint16_t x = 0, y = 0;
  DropSpot(container, inside(container), x, y);
  putInside(serial, graphic, amount, 0, x, y, container);
  std::vector<Bytes> out{placed(*findThing(serial))};
  recount(container, out);
  return out;
}

std::vector<Bytes> CarriedItems::take(uint32_t serial, uint16_t amount) {
  Thing* t = findThing(serial);
  if (t == nullptr || amount == 0) return {};
  std::vector<Bytes> out;
  // Kept now because forget() destroys the entry t points to.
  const Place place = t->place;
  const uint32_t holder = t->holder;
  // Asking for as many as there are, or more, removes the thing; taking 4 of 10 leaves 6 under the
  // same serial with a higher revision.
  if (amount >= t->amount) {
    forget(serial);
    out.push_back(DeleteObjectMessage(serial));
  } else {
    t->amount = static_cast<uint16_t>(t->amount - amount);
    ++t->revision;
    out.push_back(placed(*t));
    out.push_back(PropertyRevisionMessage(t->serial, t->revision));
  }
  if (place == Place::Inside) recount(holder, out);
  return out;
}

bool CarriedItems::stackable(uint16_t graphic) { return Stackable(graphic); }

// Expects a filled hand and a pile already found to match. The held thing is copied first because
// forget() erases its entry, and that also empties the hand. The container needs no recount, since
// the number of things in it stays the same.
std::vector<Bytes> CarriedItems::stack(Thing& pile, std::string& log) {
  Thing held = *findThing(m_held);
  pile.amount = static_cast<uint16_t>(pile.amount + held.amount);
  ++pile.revision;
  forget(held.serial);
  log += Hex(held.serial) + " stacked on " + Hex(pile.serial) + ", now " + std::to_string(pile.amount) + "\n";
  return {placed(pile), DeleteObjectMessage(held.serial), {0x29}, PropertyRevisionMessage(pile.serial, pile.revision)};
}

std::vector<Bytes> CarriedItems::drop(const Bytes& m, std::string& log, int playerX, int playerY) {
  const uint32_t serial = Get32(m, 1), target = Get32(m, 10);
  const uint16_t x = Get16(m, 5), y = Get16(m, 7);
  const auto z = static_cast<int8_t>(m[9]);
  Thing* held = findThing(serial);
  // The hand is left untouched and no refusal is sent, so a stray message cannot disturb what is
  // really held.
  if (serial != m_held || held == nullptr) {
    log += "drop of " + Hex(serial) + ", which the hand does not hold: nothing done\n";
    return {};
  }
  auto refuse = [&](uint8_t reason, std::optional<Bytes> words, const char* why) {
    log += "drop of " + Hex(serial) + " refused (0x27 " + std::to_string(reason) + "): " + why + "\n";
    return refuseHeld(reason, std::move(words));
  };
  // This target means no object, so x and y are map cells; for a container they are a position in
  // its window.
  if (target == 0xFFFFFFFF) {
    if (CellsApart(x, y, playerX, playerY) > kReach) return refuse(1, std::nullopt, "out of reach");
    held->place = Place::Ground, held->x = x, held->y = y, held->z = z, held->holder = 0;
    m_held = 0;
    log += Hex(serial) + " dropped on the ground at " + std::to_string(x) + ", " + std::to_string(y) + " (0x1A)\n";
    return {placed(*held), {0x29}, PropertyRevisionMessage(serial, held->revision)};
  }
  // On the player's own figure: into the backpack.
  const uint32_t into = target == S::kPlayer ? S::kBackpack : target;
  // Asked before the mobile test below, which would otherwise refuse each mobile that has a taker.
  if (auto taker = m_takers.find(into); taker != m_takers.end()) return taker->second(*held, log);
  // Serials below 0x40000000 belong to mobiles, those from there up to items.
  if (into < 0x40000000u) return refuse(kRefusedInWords, DropRefusedBy(into), "a mobile that takes nothing");
  if (m_containers.count(into) != 0) {
    if (into == M::kCorpse)
      return refuse(kRefusedInWords, SystemLineMessage("Leave the dead what is theirs."), "the corpse takes nothing");
    const Thing* box = find(into);
    // A container without an entry has no position to measure, so it skips the reach test.
    if (box != nullptr && !inReach(*box, playerX, playerY)) return refuse(1, std::nullopt, "the container is out of reach");
    uint16_t px = x, py = y;
    // An x of 0xFFFF means no spot was chosen; a chosen spot is used as given, even over another
    // thing.
    if (x == 0xFFFF) DropSpot(into, inside(into), px, py);
    log += Hex(serial) + " put into " + Hex(into) + " at " + std::to_string(px) + ", " + std::to_string(py) + " (0x25)\n";
    return putHeldInto(into, px, py);
  }
  Thing* pile = findThing(into);
  // The hand test keeps a thing from being dropped on itself.
  if (pile == nullptr || pile->place == Place::Hand)
    return refuse(kRefusedInWords, SystemLineMessage("You cannot put that there."), "no such place");
  if (pile->graphic != held->graphic || pile->hue != held->hue || !Stackable(pile->graphic))
    return refuse(kRefusedInWords, SystemLineMessage("That does not go with it."), "not a like pile");
  if (!inReach(*pile, playerX, playerY)) return refuse(1, std::nullopt, "the pile is out of reach");
  return stack(*pile, log);
}

std::vector<Bytes> CarriedItems::equip(const Bytes& m, std::string& log) {
  const uint32_t serial = Get32(m, 1), wearer = Get32(m, 6);
  const uint8_t layer = m[5];
  Thing* held = findThing(serial);
  // As in drop(), a thing the hand does not hold changes nothing and gets no answer.
  if (serial != m_held || held == nullptr) {
    log += "equip of " + Hex(serial) + ", which the hand does not hold: nothing done\n";
    return {};
  }
  auto refuse = [&](Bytes words, const char* why) {
    log += "equip of " + Hex(serial) + " refused (0x27 " + std::to_string(kRefusedInWords) + "): " + why + "\n";
    return refuseHeld(kRefusedInWords, std::move(words));
  };
  if (wearer != S::kPlayer) return refuse(DropRefusedBy(wearer), "another's figure");
  const datagen::TileDataItemEntry* tile = CarriedTile(held->graphic);
  // For a wearable tile the quality is the layer it is worn on, so the requested layer has to
  // match it.
  if (tile == nullptr || !(tile->flags & kTileWearableFlag) || tile->quality != layer)
    return refuse(SystemLineMessage("You cannot wear that there."), "not worn there");
  // One thing to a layer. The held thing is in the hand, so putting it back on the layer it came
  // from is not blocked by itself.
  for (const auto& [s, t] : m_things)
    if (t.place == Place::Worn && t.holder == S::kPlayer && t.layer == layer)
      return refuse(SystemLineMessage("You already wear something there."), "the layer is taken");
  held->place = Place::Worn, held->holder = S::kPlayer, held->layer = layer;
  m_held = 0;
  log += Hex(serial) + " worn on layer " + std::to_string(layer) + " (0x2E)\n";
  return {placed(*held), {0x29}};
}

std::vector<Bytes> CarriedItems::open(uint32_t container, std::string& log, int playerX, int playerY) {
  const Thing* box = find(container);
  const char* name = container == S::kChest ? "chest" : container == S::kBackpack ? "backpack" : "corpse";
  // The backpack can be opened without an entry and at any distance; the others need one, and this
  // test keeps the reach check below from using a null box.
  if (container != S::kBackpack && box == nullptr) return {};
  if (container != S::kBackpack && !inReach(*box, playerX, playerY)) {
    log += std::string(name) + " out of reach: \"That is too far away.\"\n";
    return {SystemLineMessage("That is too far away.")};
  }
  // Stocking the chest may put in what its list did not count yet (the dye tub): its list is
  // announced anew with the contents, so that it counts what the window shows.
  bool restocked = false;
  // Done once after a reset, so what the player takes out does not come back at the next opening.
  // An opening refused for distance does not get this far and stocks nothing.
  if (container == S::kChest && !m_chestStocked) {
    m_chestStocked = true;
    const size_t before = inside(container).size();
    for (const ContainedItem& item : ChestStock())
      putInside(item.serial, item.graphic, item.amount, item.hue, item.x, item.y, item.container);
    // Putting in a serial already there leaves the size alone; if two of the three rows were
    // known, it goes from 2 to 3 and the chest is recounted.
    restocked = inside(container).size() != before;
  }
  const uint16_t art =
      container == S::kChest ? WorldExtras::kChestGump : container == S::kBackpack ? WorldExtras::kBackpackGump : kCorpseGump;
  std::vector<ContainedItem> contents;
  for (const Thing& t : inside(container)) contents.push_back({t.serial, t.graphic, 0, t.amount, t.x, t.y, container, t.hue});
  std::vector<Bytes> out{OpenContainerMessage(container, art), ContainerContentMessage(contents)};
  if (container == S::kBackpack) {
    log += "backpack opened (0x24, 0x3C)\n";
    return out;
  }
  // The revisions of what it holds, as a server sends them with the contents.
  for (const Thing& t : inside(container)) out.push_back(PropertyRevisionMessage(t.serial, t.revision));
  // The chest's own new revision goes last, after its contents have been sent.
  if (restocked) recount(container, out);
  log += std::string(name) + " opened (0x24, 0x3C, 0xDC)\n";
  return out;
}

// Closes a container for good. With returnTo 0 its contents are forgotten without a message;
// otherwise each thing moves there and is announced.
std::vector<Bytes> CarriedItems::removeContainer(uint32_t serial, uint32_t returnTo) {
  std::vector<Bytes> out;
  m_containers.erase(serial);
  for (const Thing& t : inside(serial)) {
    if (returnTo == 0) {
      forget(t.serial);
      continue;
    }
    uint16_t x = 0, y = 0;
    // Worked out anew for each thing, so those already returned are not covered while free spots
    // remain.
    DropSpot(returnTo, inside(returnTo), x, y);
    putInside(t.serial, t.graphic, t.amount, t.hue, x, y, returnTo);
    out.push_back(placed(*find(t.serial)));
  }
  // Comes after the moves, because forget() takes along whatever is still inside.
  forget(serial);
  return out;
}

// Nothing for an unknown serial or one without property lines. The lines are looked up by cast
// rather than serial, so a split-off pile reads like the one it came from.
std::optional<CarriedItems::Listed> CarriedItems::propertyList(uint32_t serial) const {
  const Thing* t = find(serial);
  if (t == nullptr) return std::nullopt;
  std::vector<PropertyLine> lines = DemoProperties(t->cast, t->amount);
  if (lines.empty()) return std::nullopt;
  if (m_containers.count(serial) != 0) {
    // A container's count of what it holds.
    const size_t count = inside(serial).size();
    // Counts things, not amounts: a single pile of 40 gives "1 item". The text is plain ASCII, so
    // it can be widened to UTF-16 character by character.
    const std::string counted = std::to_string(count) + (count == 1 ? " item" : " items");
    for (PropertyLine& line : lines)
      if (line.argument.starts_with(u"contents\t")) line.argument = u"contents\t" + std::u16string(counted.begin(), counted.end());
  }
  return Listed{t->revision, lines};
}

}  // namespace testsupport
