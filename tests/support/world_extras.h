// The world extras kz-testserver plays after the world entry: a hut raised from "multi.mul" beside the
// player, property lists (announced with 0xDC, the mobiles' once every scene has placed them,
// answered for the client's 0xD6) and every mobile's context menu (0xBF 0x13 answered with 0x14; the
// chosen row logged and answered: a paperdoll, a name, a greeting), a deed (whose tower is
// support/tower_deed.h's), a spellbook and a weapon (a cast and an ability choice are logged), a writable book
// whose pages come back logged. The character list's flags allow menus and lists. (The chest's and
// the backpack's windows, and what the player carries, are support/carried_items.h's.) A look (0x09)
// is answered with a label (a mobile's name once, where property lists name it), a status request
// (0x34 kind 4) with 0x11 and 0x2D, a name request (0x98) with the
// name, a help request (0xB6) with what popup help says of the object or nothing, each as the demo's
// cast gives it (support/demo_cast.h); a use of the candle raises a target cursor, whose answer is
// logged.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "support/bytes.h"
#include "support/demo_cast.h"

namespace testsupport {

class CarriedItems;

class WorldExtras {
 public:
  // Context menus (0x08) and property lists (0x20).
  static constexpr uint32_t kPropertyListsFlag = 0x20;
  static constexpr uint32_t kCharacterListFlags = 0x08 | kPropertyListsFlag;
  static constexpr uint32_t kHut = 0x40000400;
  // From the player's cell: its roof (20 over the ground) stands in front of the cells north-west of
  // it on the screen, so nothing the demo names stands there.
  static constexpr int kHutDx = 6, kHutDy = 0;
  static constexpr uint32_t kRevision = 0x00000101;
  // A deed on the ground (drawn as a rolled map): its use asks where the tower shall stand (0x99);
  // the answer (0x6C) raises it there where it hides nothing (support/tower_deed.h).
  static constexpr uint32_t kDeed = 0x40000401;
  static constexpr int kDeedDx = -2, kDeedDy = 0;  // west of the player, in front of the trading partner
  static constexpr uint32_t kTower = 0x40000402;
  static constexpr uint32_t kPlacementCursor = 0x00000D11;
  // A spellbook in the player's hand (layer 1) holding spells 1-10 (0xBF 0x1B), and a weapon in the
  // backpack.
  static constexpr uint32_t kSpellbook = 0x40000403;
  static constexpr uint32_t kWeapon = 0x40000404;
  // The player's clothes: a plain shirt and a hued helm, drawn on the paperdoll the server opens
  // when asked (0x06 with the player's serial and bit 31).
  static constexpr uint32_t kPlayerShirt = 0x40000405;
  static constexpr uint32_t kPlayerHelm = 0x40000406;
  static constexpr uint16_t kPlayerHelmHue = 0x0021;
  // What a character made with character creation wears instead of the helm: pants, hair and facial
  // hair in the colours and styles chosen (the shirt takes its colour too).
  static constexpr uint32_t kPlayerPants = 0x40000408;
  static constexpr uint32_t kPlayerHair = 0x40000409;
  static constexpr uint32_t kPlayerBeard = 0x4000040A;
  static constexpr uint16_t kWeaponGraphic = datagen::SceneGraphics::kWeapon;
  // A writable book in the player's other hand (layer 2): its use opens it (0xD4) with its pages
  // (0x66); pages the client sends back are logged.
  static constexpr uint32_t kWritableBook = 0x40000407;
  static constexpr uint16_t kWritableBookGraphic = datagen::SceneGraphics::kWritableBook;
  static constexpr uint16_t kWritableBookHue = 0x0021;  // partial: only the book's grey shows it
  static constexpr uint16_t kWritableBookPages = 4;
  // The target cursor a use of the candle raises.
  static constexpr uint32_t kCandleCursor = 0x00000C10;
  // The chest window's art.
  static constexpr uint16_t kChestGump = 60;
  // The backpack's window art, and where the weapon lies in it (inside the art's item area).
  static constexpr uint16_t kBackpackGump = 9;
  static constexpr uint16_t kWeaponX = 50, kWeaponY = 120;
  // The tags of the mobiles' menu rows: what a chosen row does, the same in every menu.
  static constexpr uint16_t kMenuPaperdoll = 1, kMenuLook = 2, kMenuGreet = 3, kMenuFollow = 4;
  // Whether the character list announces property lists: off, a single click on a mobile asks for
  // its label (0x09) instead of its list (kz-testserver --labels).
  bool propertyLists = true;
  // Where set, the property lists of what the player carries about follow it (a pile's amount).
  const CarriedItems* items = nullptr;
  // The hut and the revisions of the objects around the player.
  std::vector<Bytes> afterEntry() const;
  // The revisions of what the other scenes place (every mobile the demo casts, the ware to trade),
  // once they stand: a revision for a serial the client does not know yet is forgotten.
  std::vector<Bytes> placedRevisions() const;
  // The answers to a client message (none when it is not one of ours); each step is logged.
  std::vector<Bytes> answer(const Bytes& message, std::string& log) const;

 private:
  // The mobiles named by a label since the world entry: what the server has told this client.
  mutable std::set<uint32_t> m_named;
};

// Server 0x11 version 1 for a mobile: 60 of 80 hits, 20 of 40 mana, 30 of 50 stamina; the player's
// strength, dexterity, intelligence and gold are the character's.
Bytes MobileStatus(uint32_t serial);
// Server 0xD4: a book that holds all its pages and may be written, with its title and author.
Bytes BookHeaderMessage(uint32_t serial, uint16_t pages, const std::string& title, const std::string& author);
// Server 0xDC {serial, revision}.
Bytes PropertyRevisionMessage(uint32_t serial, uint32_t revision);
// Server 0xD6: a list of {cliloc, UTF-16LE argument} lines.
Bytes PropertyListMessage(uint32_t serial, uint32_t revision, const std::vector<PropertyLine>& lines);

}  // namespace testsupport
