// What kz-testserver knows of the things a player can carry and where each one is: on the ground, in
// a container, worn, or in the player's hand. It learns them from what the server sends (every
// item placed, put into a container, worn or removed) and answers the player's hands as a game server
// does: a lift (0x07) is taken (a part of a pile leaves the rest where it lay, under a serial of its
// own) or refused (0x27 with the reason the client shows); a drop (0x08) goes where it was aimed (the
// ground, a container, the player's own figure for the backpack, a like pile it joins) with 0x29, or is
// refused with 0x27, which puts the thing back where it was lifted, and the words that say why; an
// equip (0x13) dresses the player (0x2E). The use (0x06) of a container it holds (the chest, the
// backpack, a corpse) opens it with what it holds now (0x24, 0x3C, the property list revisions). A
// mobile that answers a drop itself (the trading partner) is given the thing instead.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/demo_cast.h"

namespace testsupport {

class CarriedItems {
 public:
  enum class Place { Ground, Inside, Worn, Hand };
  struct Thing {
    uint32_t serial = 0;
    uint16_t graphic = 0, amount = 1, hue = 0;
    Place place = Place::Ground;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    uint32_t holder = 0;  // the container or the wearer
    uint8_t layer = 0;
    // The cast's serial whose description it has (its own, or the pile it was taken from).
    uint32_t cast = 0;
    uint32_t revision = 0;
  };

  // The window art of a corpse.
  static constexpr uint16_t kCorpseGump = 61;
  // A drop or equip refused with the server's own words (the client restores the thing and shows
  // nothing of its own).
  static constexpr uint8_t kRefusedInWords = 6;
  // How far (in cells either way) the player reaches a thing on the ground.
  static constexpr int kReach = 3;
  // The serials given to what is left of a pile when a part of it is lifted.
  static constexpr uint32_t kFirstRest = 0x40001000;

  // A new world entry: nothing known; the chest is stocked when it is first opened.
  void reset();
  // Each message the server sends: what it places, moves, puts in a container, dresses or removes.
  void observe(const Bytes& message);
  // The answers to a lift, a drop, an equip or the use of a container it holds (none to any other
  // message); the player stands at (playerX, playerY). Each step is logged.
  std::vector<Bytes> answer(const Bytes& message, std::string& log, int playerX, int playerY);

  // A mobile that takes what is dropped on it (the trading partner opens a trade and puts the thing
  // on offer): it answers the drop. Any other mobile refuses it in words: a person says so over its
  // head, a beast's refusal is a line at the bottom of the view.
  using Taker = std::function<std::vector<Bytes>(const Thing& held, std::string& log)>;
  void setTaker(uint32_t mobile, Taker taker);

  // Containers a scene opens and closes (the trade's offers): a drop into one goes in.
  void addContainer(uint32_t serial);
  bool isContainer(uint32_t serial) const { return m_containers.count(serial) != 0; }
  // The container goes, and what it held is returned (0x25) into `returnTo` (0: it goes with it).
  std::vector<Bytes> removeContainer(uint32_t serial, uint32_t returnTo);
  // Puts the held thing into a container at a place (or at a spot clear of what lies there): its
  // 0x25, and 0x29 for the drop.
  std::vector<Bytes> putHeldInto(uint32_t container, uint16_t x, uint16_t y);
  std::vector<Bytes> putHeldIntoFreeSpot(uint32_t container);
  // A refusal of what the hand holds: 0x27 with the reason, then the words that say why (if any);
  // the thing goes back where it was lifted.
  std::vector<Bytes> refuseHeld(uint8_t reason, std::optional<Bytes> words);
  // A new thing the server makes in a container, at a spot clear of what lies there (what a vendor
  // sells): its 0x25.
  std::vector<Bytes> give(uint32_t container, uint32_t serial, uint16_t graphic, uint16_t amount);
  // An amount taken off a thing (what a vendor buys): 0x1D when none is left, else the thing with
  // what remains, where it is.
  std::vector<Bytes> take(uint32_t serial, uint16_t amount);
  // Whether things of the graphic pile up (one thing of many) rather than stand one by one.
  static bool stackable(uint16_t graphic);

  const Thing* find(uint32_t serial) const;
  // What a container holds now, in the order it came.
  std::vector<Thing> inside(uint32_t container) const;
  // The property list of a thing it knows, with the amount it holds now, and its revision.
  struct Listed {
    uint32_t revision;
    std::vector<PropertyLine> lines;
  };
  std::optional<Listed> propertyList(uint32_t serial) const;

 private:
  struct Origin {
    Place place = Place::Ground;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    uint32_t holder = 0;
    uint8_t layer = 0;
  };
  Thing* findThing(uint32_t serial);
  // The outermost holder of a thing: itself on the ground, else its container's or wearer's chain.
  const Thing* outermost(const Thing& thing) const;
  bool inReach(const Thing& thing, int playerX, int playerY) const;
  // The thing as a message that puts it where it is now (0x1A, 0x25 or 0x2E).
  Bytes placed(const Thing& thing) const;
  void forget(uint32_t serial);
  void putInside(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t hue, uint16_t x, uint16_t y,
                 uint32_t container);
  std::vector<Bytes> lift(const Bytes& m, std::string& log, int playerX, int playerY);
  std::vector<Bytes> drop(const Bytes& m, std::string& log, int playerX, int playerY);
  std::vector<Bytes> equip(const Bytes& m, std::string& log);
  std::vector<Bytes> open(uint32_t container, std::string& log, int playerX, int playerY);
  std::vector<Bytes> stack(Thing& pile, std::string& log);
  // What a container holds changed: its list's new revision is announced.
  void recount(uint32_t container, std::vector<Bytes>& out);

  std::map<uint32_t, Thing> m_things;
  std::vector<uint32_t> m_order;  // serials in the order they came, for a container's contents
  std::set<uint32_t> m_containers;
  std::map<uint32_t, Taker> m_takers;
  uint32_t m_held = 0;
  Origin m_origin;
  uint32_t m_nextRest = kFirstRest;
  bool m_chestStocked = false;
};

// Server 0x24: the window of a container opens on its art.
Bytes OpenContainerMessage(uint32_t container, uint16_t art);

}  // namespace testsupport
