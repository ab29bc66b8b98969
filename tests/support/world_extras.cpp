#include "support/world_extras.h"

#include <cstdio>
#include <string>

#include "datagen/multi_data.h"
#include "datagen/scene_graphics.h"
#include "support/carried_items.h"
#include "support/message_writer.h"
#include "support/mobile_scene.h"
#include "support/vendor_trade.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;

// The objects whose lists the server announces at the entry: what lies around the player, in the
// chest and on him (no more than the client asks for in one batch). The mobiles' and the ware's
// follow once every scene has placed them (placedRevisions).
constexpr uint32_t kListed[] = {S::kPile,
                                S::kChest,
                                S::kChestItemA,
                                S::kChestItemB,
                                S::kCandle,
                                S::kBackpack,
                                WorldExtras::kDeed,
                                WorldExtras::kSpellbook,
                                WorldExtras::kWeapon,
                                WorldExtras::kPlayerShirt,
                                WorldExtras::kPlayerHelm};

void PutName(Bytes& b, const std::string& name) { PutText(b, name, 30); }

// 0x1C: what a mobile says over its head.
Bytes SaidByMessage(uint32_t serial, const std::string& text) {
  return AsciiSpeech(serial, 0x190, 0, 0x0035, 3, DemoMobileName(serial), text);
}

// The text of a client 0xAD: UTF-16 (big-endian) in the plain form; after the keyword numbers (12
// bits each, the first their count) UTF-8 in the keyword form. Characters above 127 show as '?'.
std::string SpokenText(const Bytes& m) {
  std::string text;
  size_t at = 12;
  if (m[3] & 0xC0) {
    if (m.size() < at + 2) return text;
    const size_t values = ((m[at] << 4 | m[at + 1] >> 4) & 0xFFF) + 1;
    at += (values * 3 + 1) / 2;
    for (; at < m.size() && m[at] != 0; ++at) text += m[at] < 0x80 ? static_cast<char>(m[at]) : '?';
    return text;
  }
  for (; at + 1 < m.size() && (m[at] | m[at + 1]) != 0; at += 2) {
    const uint16_t unit = static_cast<uint16_t>(m[at] << 8 | m[at + 1]);
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return text;
}

// The answers to what the player said: the words over the player (0xAE, type 0), the other
// character's reply over its head (0x1C), a localised notice as a system text (0xC1, no speaker) and
// a hit of 7 on that character (0x0B).
std::vector<Bytes> SpeechAnswers(const std::string& said) {
  std::vector<Bytes> out;
  Bytes echo{0xAE, 0, 0};
  Put32(echo, S::kPlayer);
  Put16(echo, 0x190);
  echo.push_back(0);
  Put16(echo, 0x0034);
  Put16(echo, 3);
  for (char c : std::string("ENU")) echo.push_back(static_cast<uint8_t>(c));
  echo.push_back(0);
  PutName(echo, DemoMobileName(S::kPlayer));
  for (char c : said) Put16(echo, static_cast<uint8_t>(c));
  Put16(echo, 0);
  SetLength(echo);
  out.push_back(echo);

  out.push_back(SaidByMessage(S::kMobile, "Well met!"));

  Bytes notice{0xC1, 0, 0};
  Put32(notice, 0xFFFFFFFF);
  Put16(notice, 0xFFFF);
  notice.push_back(6);
  Put16(notice, 0x03B2);
  Put16(notice, 3);
  Put32(notice, 1042000);
  PutName(notice, "System");
  const std::string name = DemoMobileName(S::kMobile);
  for (char16_t c : std::u16string(name.begin(), name.end()) + u"\tyou") {
    notice.push_back(static_cast<uint8_t>(c));
    notice.push_back(static_cast<uint8_t>(c >> 8));
  }
  notice.insert(notice.end(), {0, 0});
  SetLength(notice);
  out.push_back(notice);

  Bytes hit{0x0B};
  Put32(hit, S::kMobile);
  Put16(hit, 7);
  out.push_back(hit);
  return out;
}

// 0x39: the player (first) is now grouped with the trade partner (second).
Bytes GroupNoticeMessage() {
  Bytes m{0x39};
  Put32(m, S::kPlayer);
  Put32(m, VendorTrade::kPartner);
  return m;
}

// A row of a mobile's context menu: its tag (what the choice does, the same tag everywhere), the
// offset of its cliloc from 3000000 and its flags.
struct MenuRow {
  uint16_t tag, offset, flags;
};

// 0xBF 0x14: each mobile's menu. Ravik's shows each kind of row: "Open Paperdoll", "Look Closer"
// disabled, "Greet" coloured through a 0x40 value, "Follow" left out of the first display. The
// vendor's buys and sells; the other people open their paperdoll or show their name, the beasts
// show their name.
Bytes MobileMenu(uint32_t serial) {
  using T = WorldExtras;
  std::vector<MenuRow> rows;
  if (serial == S::kMobile) {
    rows = {{T::kMenuPaperdoll, 6103, 0x00}, {T::kMenuLook, 6104, 0x01}, {T::kMenuGreet, 6123, 0x60},
            {T::kMenuFollow, 6105, 0x02}};
  } else if (serial == VendorTrade::kVendor) {
    rows = {{VendorTrade::kMenuBuy, 6106, 0x00}, {VendorTrade::kMenuSell, 6107, 0x00}, {T::kMenuPaperdoll, 6103, 0x00}};
  } else if (serial == S::kPlayer) {
    rows = {{T::kMenuPaperdoll, 6103, 0x00}};
  } else if (serial == MobileScene::kMonster || serial == MobileScene::kAnimal) {
    rows = {{T::kMenuLook, 6104, 0x00}};
  } else {
    rows = {{T::kMenuPaperdoll, 6103, 0x00}, {T::kMenuLook, 6104, 0x00}};
  }
  Bytes body;
  Put16(body, 1);
  Put32(body, serial);
  body.push_back(static_cast<uint8_t>(rows.size()));
  for (const MenuRow& row : rows) {
    Put16(body, row.tag);
    Put16(body, row.offset);
    Put16(body, row.flags);
    if (row.flags & 0x40) Put16(body, 0);
    if (row.flags & 0x20) Put16(body, 0x7E0);
  }
  return GeneralInfoMessage(0x14, body);
}

// 0x88: a mobile's paperdoll, titled with its name (the player's own with its title).
Bytes PaperdollMessage(uint32_t serial) {
  Bytes paperdoll{0x88};
  Put32(paperdoll, serial);
  const DemoCharacter played = PlayedCharacter();
  const std::string title = serial == S::kPlayer ? played.name + " " + played.title : DemoMobileName(serial);
  paperdoll.insert(paperdoll.end(), title.begin(), title.end());
  paperdoll.resize(65, 0);
  paperdoll.push_back(0);  // peace, the player's own items
  return paperdoll;
}


struct BookPageText {
  uint16_t number;
  std::vector<std::string> lines;
};
Bytes BookPagesMessage(uint32_t serial, const std::vector<BookPageText>& pages) {
  Bytes m{0x66, 0, 0};
  Put32(m, serial);
  Put16(m, static_cast<uint32_t>(pages.size()));
  for (const BookPageText& page : pages) {
    Put16(m, page.number);
    Put16(m, static_cast<uint32_t>(page.lines.size()));
    for (const std::string& line : page.lines) {
      m.insert(m.end(), line.begin(), line.end());
      m.push_back(0);
    }
  }
  SetLength(m);
  return m;
}

// The client's 0x66 as one log line: "book page N: line|line" (or a request for the page).
std::string BookPagesLine(const Bytes& m) {
  const uint16_t page = static_cast<uint16_t>(m[9] << 8 | m[10]);
  const uint16_t count = static_cast<uint16_t>(m[11] << 8 | m[12]);
  if (count == 0xFFFF) return "book page " + std::to_string(page) + " asked for\n";
  std::string line = "book page " + std::to_string(page) + ":";
  size_t at = 13;
  for (uint16_t i = 0; i < count && at < m.size(); ++i) {
    std::string text;
    while (at < m.size() && m[at] != 0) text.push_back(static_cast<char>(m[at++]));
    ++at;
    line += (i == 0 ? " " : "|") + text;
  }
  return line + "\n";
}

// 0x2D: the same figures.
Bytes AttributesMessage(uint32_t serial) {
  Bytes m{0x2D};
  Put32(m, serial);
  for (uint32_t v : {80u, 60u, 40u, 20u, 50u, 30u}) Put16(m, v);
  return m;
}

// 0x1C: a label (type 6) over the object.
Bytes LabelMessage(uint32_t serial, const std::string& text) {
  return AsciiSpeech(serial, 0, 6, 0x03B2, 3, "System", text);
}

ContainedItem BackpackWeapon() {
  return {WorldExtras::kWeapon, WorldExtras::kWeaponGraphic, 0, 1, WorldExtras::kWeaponX, WorldExtras::kWeaponY,
          S::kBackpack, 0};
}

}  // namespace

Bytes MobileStatus(uint32_t serial) {
  StatusFigures figures{60, 80, 40, 35, 30, 30, 50, 20, 40, 120, 12, 90};
  if (serial == S::kPlayer) {
    const DemoCharacter played = PlayedCharacter();
    figures.strength = played.strength, figures.dexterity = played.dexterity, figures.intelligence = played.intelligence;
    figures.gold = played.gold;
  }
  return StatusMessage(serial, DemoLabel(serial), figures);
}

// 0xD4: a book that holds all its pages and may be written.
Bytes BookHeaderMessage(uint32_t serial, uint16_t pages, const std::string& title, const std::string& author) {
  Bytes m{0xD4, 0, 0};
  Put32(m, serial);
  m.push_back(1);
  m.push_back(1);
  Put16(m, pages);
  for (const std::string* text : {&title, &author}) {
    Put16(m, static_cast<uint32_t>(text->size() + 1));
    m.insert(m.end(), text->begin(), text->end());
    m.push_back(0);
  }
  SetLength(m);
  return m;
}

Bytes PropertyRevisionMessage(uint32_t serial, uint32_t revision) {
  Bytes m{0xDC};
  Put32(m, serial);
  Put32(m, revision);
  return m;
}

Bytes PropertyListMessage(uint32_t serial, uint32_t revision, const std::vector<PropertyLine>& lines) {
  Bytes m{0xD6, 0, 0};
  Put16(m, 1);
  Put32(m, serial);
  Put16(m, 0);
  Put32(m, revision);
  for (const PropertyLine& line : lines) {
    Put32(m, line.cliloc);
    Put16(m, static_cast<uint32_t>(line.argument.size() * 2));
    for (char16_t c : line.argument) {
      m.push_back(static_cast<uint8_t>(c));
      m.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  Put32(m, 0);
  SetLength(m);
  return m;
}

std::vector<Bytes> WorldExtras::afterEntry() const {
  m_named.clear();
  std::vector<Bytes> out;
  out.push_back(WorldItemMessage({kHut, static_cast<uint16_t>(kMultiGraphicFlag | datagen::kHutMulti), {}, {},
                                  static_cast<uint16_t>(S::kX + kHutDx), static_cast<uint16_t>(S::kY + kHutDy), {},
                                  S::kZ, {}, {}}));
  out.push_back(WorldItemMessage({kDeed, datagen::SceneGraphics::kMap, {}, {},
                                  static_cast<uint16_t>(S::kX + kDeedDx), static_cast<uint16_t>(S::kY + kDeedDy), {},
                                  S::kZ, {}, {}}));
  // The spellbook in the left hand and the writable book in the right, both drawn on the paperdoll.
  out.push_back(EquipItemMessage(kSpellbook, datagen::SceneGraphics::kBook, 0, 1, S::kPlayer, 0));
  Bytes book;
  Put16(book, 1);
  Put32(book, kSpellbook);
  Put16(book, datagen::SceneGraphics::kBook);
  Put16(book, 1);  // the first spell of the book's school
  for (uint8_t bits : {0xFF, 0x03, 0, 0, 0, 0, 0, 0}) book.push_back(bits);
  out.push_back(GeneralInfoMessage(0x1B, book));
  out.push_back(ContainerItemMessage(BackpackWeapon()));
  out.push_back(EquipItemMessage(kWritableBook, kWritableBookGraphic, 0, 2, S::kPlayer, kWritableBookHue));
  const DemoCharacter played = PlayedCharacter();
  // A character just made wears a plain shirt, grey for the colour chosen.
  out.push_back(EquipItemMessage(kPlayerShirt, played.made ? datagen::SceneGraphics::kPlainShirt : datagen::SceneGraphics::kShirt,
                                 0, 5, S::kPlayer, played.shirtHue));
  // A character just made wears what it was made in, its hair uncovered; Loopling his dyed helm.
  if (!played.made) {
    out.push_back(EquipItemMessage(kPlayerHelm, datagen::SceneGraphics::kHelm, 0, 6, S::kPlayer, kPlayerHelmHue));
  } else {
    out.push_back(EquipItemMessage(kPlayerPants, datagen::SceneGraphics::kPants, 0, 4, S::kPlayer, played.pantsHue));
    if (played.hairStyle != 0)
      out.push_back(EquipItemMessage(kPlayerHair, played.hairStyle, 0, 11, S::kPlayer, played.hairHue));
    if (played.beardStyle != 0)
      out.push_back(EquipItemMessage(kPlayerBeard, played.beardStyle, 0, 16, S::kPlayer, played.beardHue));
  }
  for (uint32_t serial : kListed) out.push_back(PropertyRevisionMessage(serial, kRevision));
  return out;
}

std::vector<Bytes> WorldExtras::placedRevisions() const {
  std::vector<Bytes> out;
  for (uint32_t serial : DemoMobiles()) out.push_back(PropertyRevisionMessage(serial, kRevision));
  out.push_back(PropertyRevisionMessage(VendorTrade::kTradeWare, kRevision));
  return out;
}

std::vector<Bytes> WorldExtras::answer(const Bytes& m, std::string& log) const {
  std::vector<Bytes> out;
  if (m.size() >= 5 && m[0] == 0xB6) {
    // Popup help: the object's help text (0xB7), big-endian UTF-16 with a 0 unit; nothing for an
    // object that has nothing to say beyond its name.
    const uint32_t serial = Get32(m, 1);
    log += "help text asked for " + Hex(serial) + "\n";
    const std::string text = DemoHelp(serial);
    if (text.empty()) {
      log += "no help for " + Hex(serial) + "\n";
      return out;
    }
    Bytes help{0xB7, 0, 0};
    Put32(help, serial);
    for (char c : text) Put16(help, static_cast<uint16_t>(c));
    Put16(help, 0);
    help[1] = static_cast<uint8_t>(help.size() >> 8);
    help[2] = static_cast<uint8_t>(help.size());
    out.push_back(help);
    log += "help text sent for " + Hex(serial) + "\n";
    return out;
  }
  if (m.size() >= 3 && m[0] == 0xD6) {
    const size_t count = (m.size() - 3) / 4;
    log += "property lists asked for in one batch: " + std::to_string(count) + "\n";
    for (size_t i = 0; i < count; ++i) {
      const uint32_t serial = Get32(m, 3 + 4 * i);
      // What the player carries about is listed as it is now (a pile's amount, a container's count).
      const auto carried = items != nullptr ? items->propertyList(serial) : std::nullopt;
      out.push_back(carried ? PropertyListMessage(serial, carried->revision, carried->lines)
                            : PropertyListMessage(serial, kRevision, DemoProperties(serial)));
    }
  } else if (m.size() >= 9 && m[0] == 0xBF && m[3] == 0 && m[4] == 0x13) {
    const uint32_t serial = Get32(m, 5);
    log += "context menu asked for " + Hex(serial) + "\n";
    if (!DemoMobileName(serial).empty()) out.push_back(MobileMenu(serial));
  } else if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == kWritableBook) {
    out.push_back(BookHeaderMessage(kWritableBook, kWritableBookPages, "Loopback Notes", "Keeper"));
    out.push_back(BookPagesMessage(kWritableBook, {{1, {"The first page."}}, {2, {"Second,", "two lines."}}}));
    log += "book opened (0xD4, 0x66)\n";
  } else if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == kSpellbook) {
    out.push_back(OpenContainerMessage(kSpellbook, 0xFFFF));
    std::vector<ContainedItem> scrolls;
    for (uint16_t spell = 1; spell <= 10; ++spell) {
      scrolls.push_back({kSpellbook + 0x100 + spell, datagen::SceneGraphics::kSpellScroll, 0, spell, 1, 1, kSpellbook, 0});
    }
    out.push_back(ContainerContentMessage(scrolls));
    log += "spellbook opened (0x24 0xFFFF, 0x3C)\n";
  } else if (m.size() >= 13 && m[0] == 0x66) {
    log += BookPagesLine(m);
  } else if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == (S::kPlayer | 0x80000000u)) {
    out.push_back(PaperdollMessage(S::kPlayer));
    log += "paperdoll opened (0x88)\n";
  } else if (m.size() >= 7 && m[0] == 0xBF && m[3] == 0 && m[4] == 0x1C) {
    log += "spell " + std::to_string(m[m.size() - 2] << 8 | m[m.size() - 1]) + " cast\n";
  } else if (m.size() >= 10 && m[0] == 0xD7 && m[7] == 0 && m[8] == 25) {
    log += "weapon ability " + std::to_string(m.size() >= 14 ? Get32(m, 10) : 0) + " chosen\n";
  } else if (m.size() >= 9 && m[0] == 0xD7) {
    log += "request (0xD7) " + std::to_string(m[7] << 8 | m[8]) + "\n";
  } else if (m.size() >= 4 && m[0] == 0x12) {
    // A text command: its type, then the text up to its NUL.
    std::string text;
    for (size_t i = 4; i < m.size() && m[i] != 0; ++i) text += static_cast<char>(m[i]);
    log += "command (0x12) type " + std::to_string(m[3]) + ": " + text + "\n";
  } else if (m.size() >= 12 && m[0] == 0xAD) {
    const std::string said = SpokenText(m);
    log += "speech (0xAD) type " + std::to_string(m[3] & 0x3F) + ": " + said + "\n";
    // The whole message as it came, for a check of every byte.
    std::string bytes;
    for (uint8_t b : m) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", b);
      bytes += hex;
    }
    log += "speech bytes:" + bytes + "\n";
    // "group" is answered with the group notice alone, anything else with the speech answers.
    if (said == "group") {
      out.push_back(GroupNoticeMessage());
      log += "group notice sent (0x39)\n";
    } else {
      out = SpeechAnswers(said);
    }
  } else if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == S::kDyeTub) {
    // A tub of dye asks which colour: the hue picker, showing the tub.
    Bytes picker{0x95};
    Put32(picker, S::kDyeTub);
    Put16(picker, 0);
    Put16(picker, datagen::SceneGraphics::kDyeTub);
    out.push_back(picker);
    log += "dye tub used, hue picker sent (0x95)\n";
  } else if (m.size() >= 9 && m[0] == 0x95 && Get32(m, 1) == S::kDyeTub) {
    log += "hue chosen for the dye tub: " + std::to_string(Get16(m, 7)) + "\n";
  } else if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == S::kCandle) {
    Bytes cursor{0x6C, 0};
    Put32(cursor, kCandleCursor);
    cursor.resize(19, 0);
    out.push_back(cursor);
    log += "target cursor raised (0x6C)\n";
  } else if (m.size() >= 19 && m[0] == 0x6C && Get32(m, 2) == kCandleCursor) {
    log += "target answered: " + Hex(Get32(m, 7)) + "\n";
  } else if (m.size() >= 5 && m[0] == 0x09) {
    const uint32_t serial = Get32(m, 1);
    // A mobile's label is its name, an item's its short description. Where property lists name the
    // mobiles, a mobile is named once: the client asks again each time it sees one anew (Evander,
    // back on his feet), which would fill the journal with his name.
    if (propertyLists && !DemoMobileName(serial).empty() && !m_named.insert(serial).second) {
      log += "label not repeated for " + Hex(serial) + "\n";
      return out;
    }
    out.push_back(LabelMessage(serial, DemoLabel(serial)));
    log += "label sent for " + Hex(serial) + "\n";
  } else if (m.size() >= 10 && m[0] == 0x34 && m[5] == 4) {
    const uint32_t serial = Get32(m, 6);
    out.push_back(MobileStatus(serial));
    out.push_back(AttributesMessage(serial));
    log += "status sent for " + Hex(serial) + " (0x11, 0x2D)\n";
  } else if (m.size() >= 7 && m[0] == 0x98) {
    const uint32_t serial = Get32(m, 3);
    Bytes name{0x98, 0, 37};
    Put32(name, serial);
    PutName(name, DemoLabel(serial));
    out.push_back(name);
    log += "name sent for " + Hex(serial) + "\n";
  } else if (m.size() >= 11 && m[0] == 0xBF && m[3] == 0 && m[4] == 0x15) {
    const uint32_t serial = Get32(m, 5);
    const uint16_t tag = Get16(m, 9);
    log += "context menu row " + std::to_string(tag) + " chosen for " + Hex(serial) + "\n";
    if (tag == kMenuPaperdoll && !DemoMobileName(serial).empty() && serial != MobileScene::kMonster &&
        serial != MobileScene::kAnimal) {
      out.push_back(PaperdollMessage(serial));
      log += "paperdoll of " + Hex(serial) + " opened (0x88)\n";
    } else if (tag == kMenuLook && serial != S::kMobile) {
      out.push_back(LabelMessage(serial, DemoLabel(serial)));
      log += "label sent for " + Hex(serial) + "\n";
    } else if (tag == kMenuGreet && serial == S::kMobile) {
      out.push_back(SaidByMessage(serial, "Well met!"));
      log += "greeted by " + Hex(serial) + "\n";
    }
  }
  return out;
}

}  // namespace testsupport
