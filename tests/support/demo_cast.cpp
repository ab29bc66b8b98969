#include "support/demo_cast.h"

#include <mutex>

#include "support/mahjong_table.h"
#include "support/mobile_scene.h"
#include "support/vendor_trade.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;
using M = MobileScene;

// The data set's cliloc numbers the lists are written with: a name with its amount (the name line
// of a stack), any one text, a label with its value, a strength requirement, the chest's own name.
// A list holds each number once (the client keeps the last line of a number), so an item named by
// the free text describes itself with a label and its value.
constexpr uint32_t kAmountAndName = 1050039, kText = 1042971, kLabelValue = 1060658, kStrength = 1061170,
                   kChestName = 1042002;

// Each with what popup help says of it: what a player can do with it or what it does, nothing for
// those who only stand about (and the player, whom the pointer crosses all the time).
// Each also with a line of its property list that says what it does in the scene (a label and its
// value: a list holds each number once, and the name took the free text's).
struct CastMobile {
  uint32_t serial;
  const char* name;
  const char* help;
  const char16_t* line;
};
constexpr CastMobile kMobiles[] = {
    {S::kPlayer, "Loopling", "", u"title\tthe Tester"},  // the character played (PlayedCharacter) names him
    {S::kMobile, "Ravik", "Ravik answers what you say. A click on him opens his menu.", u"answers\twhat you say"},
    {VendorTrade::kVendor, "Merrit", "Merrit keeps a shop: double-click him to buy, again to sell. His menu does both.",
     u"vendor\tbuys and sells"},
    {VendorTrade::kPartner, "Aldo", "Aldo trades: drop a thing on him to offer it.", u"trader\ttakes your offers"},
    {M::kPatrol, "Brenna", "Brenna walks her round and runs back.", u"patrols\twalks out and runs back"},
    {M::kRider, "Castor", "", u"rides\ta horse"},
    {M::kMonster, "a marsh troll", "A marsh troll: it throws fire at the deer.", u"throws\tfire at the deer"},
    {M::kAnimal, "a brown deer", "", u"hunted by\tthe marsh troll"},
    {M::kSitter, "Delia", "", u"sits\ton a wooden chair"},
    {M::kDoomed, "Evander", "Evander falls now and then, and stands up again.", u"falls\tand stands up again"},
};

struct CastItem {
  uint32_t serial;
  const char* label;
  std::vector<PropertyLine> lines;
  const char* help = "";
};

const std::vector<CastItem>& Items() {
  static const std::vector<CastItem> items = {
      {S::kPile, "12 black pearls",
       {{kAmountAndName, u"12\tblack pearls"}, {kText, u"a reagent for spells"}, {kLabelValue, u"weight\t1 stone"}}},
      {S::kChest, "a sturdy wooden chest", {{kChestName, u""}, {kLabelValue, u"contents\t3 items"}},
       "A chest: double-click it to open it, then drag things out of it and back."},
      {S::kChestItemA, "5 black pearls", {{kAmountAndName, u"5\tblack pearls"}, {kText, u"a reagent for spells"}}},
      {S::kChestItemB, "a folded shirt", {{kText, u"a folded shirt"}, {kLabelValue, u"colour\tsky blue"}}},
      {S::kDyeTub, "a dye tub", {{kText, u"a dye tub"}, {kLabelValue, u"use\tchooses a colour"}},
       "A dye tub: double-click it to choose a colour."},
      {S::kCandle, "a lit candle", {{kText, u"a lit candle"}, {kLabelValue, u"burns\tuntil dawn"}},
       "A candle: double-click it, then pick a thing with the target cursor."},
      {S::kBackpack, "a backpack", {{kText, u"a backpack"}, {kLabelValue, u"contents\t1 item"}}},
      {S::kMobileShirt, "a shirt", {{kText, u"a shirt"}}},
      {S::kMobileHelm, "a helm", {{kText, u"a helm"}, {kLabelValue, u"physical resistance\t3"}}},
      {WorldExtras::kDeed, "a tower deed", {{kText, u"a tower deed"}, {kLabelValue, u"use\traises a tower"}},
       "A tower deed: double-click it, then pick open grass where the tower shall stand. Used again, it "
       "takes the tower down."},
      {WorldExtras::kHut, "a hut", {{kText, u"a hut"}}},
      {WorldExtras::kTower, "a tower", {{kText, u"a tower"}}},
      {WorldExtras::kSpellbook, "a spellbook", {{kText, u"a spellbook"}, {kLabelValue, u"spells\t10"}}},
      {WorldExtras::kWeapon, "a practice sword",
       {{kText, u"a practice sword"}, {kLabelValue, u"weapon damage\t2 - 6"}, {kStrength, u"10"}}},
      {WorldExtras::kPlayerShirt, "a shirt", {{kText, u"a shirt"}}},
      {WorldExtras::kPlayerHelm, "a dyed helm", {{kText, u"a dyed helm"}, {kLabelValue, u"physical resistance\t3"}}},
      {WorldExtras::kWritableBook, "Loopback Notes", {{kText, u"Loopback Notes"}, {kLabelValue, u"author\tKeeper"}}},
      {VendorTrade::kTradeWare, "a black pearl", {{kAmountAndName, u"1\tblack pearl"}, {kText, u"a reagent for spells"}}},
      {MahjongTable::kSerial, "a mahjong table", {{kText, u"a mahjong table"}, {kLabelValue, u"use\ttakes a seat"}},
       "A mahjong table: double-click it to take a seat."},
      {M::kChair, "a wooden chair", {{kText, u"a wooden chair"}}},
      {M::kDoomedShirt, "a shirt", {{kText, u"a shirt"}}},
      {M::kDoomedHelm, "a dyed helm", {{kText, u"a dyed helm"}}},
      {M::kCorpse, "the remains of Evander", {{kText, u"the remains of Evander"}}},
  };
  return items;
}

const CastItem* FindItem(uint32_t serial) {
  for (const CastItem& item : Items())
    if (item.serial == serial) return &item;
  return nullptr;
}

std::u16string Widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The server's thread sets it as a character enters the world; a road's checks read it on theirs.
std::mutex g_playedLock;
DemoCharacter g_played;

}  // namespace

DemoCharacter PlayedCharacter() {
  std::lock_guard<std::mutex> lock(g_playedLock);
  return g_played;
}

void PlayCharacter(const DemoCharacter& character) {
  std::lock_guard<std::mutex> lock(g_playedLock);
  g_played = character;
}

std::string DemoMobileName(uint32_t serial) {
  if (serial == S::kPlayer) return PlayedCharacter().name;
  for (const CastMobile& mobile : kMobiles)
    if (mobile.serial == serial) return mobile.name;
  return {};
}

std::vector<uint32_t> DemoMobiles() {
  std::vector<uint32_t> out;
  for (const CastMobile& mobile : kMobiles) out.push_back(mobile.serial);
  return out;
}

std::string DemoHelp(uint32_t serial) {
  for (const CastMobile& mobile : kMobiles)
    if (mobile.serial == serial) return mobile.help;
  const CastItem* item = FindItem(serial);
  return item != nullptr ? item->help : "";
}

std::string DemoLabel(uint32_t serial) {
  const std::string name = DemoMobileName(serial);
  if (!name.empty()) return name;
  const CastItem* item = FindItem(serial);
  return item != nullptr ? item->label : "something";
}

std::vector<PropertyLine> DemoProperties(uint32_t serial) {
  if (serial == S::kPlayer) {
    const DemoCharacter played = PlayedCharacter();
    return {{kText, Widened(played.name)}, {kLabelValue, u"title\t" + Widened(played.title)}};
  }
  for (const CastMobile& mobile : kMobiles)
    if (mobile.serial == serial) return {{kText, Widened(mobile.name)}, {kLabelValue, mobile.line}};
  const CastItem* item = FindItem(serial);
  return item != nullptr ? item->lines : std::vector<PropertyLine>{};
}

std::vector<PropertyLine> DemoProperties(uint32_t serial, uint16_t amount) {
  std::vector<PropertyLine> lines = DemoProperties(serial);
  for (PropertyLine& line : lines) {
    if (line.cliloc != kAmountAndName) continue;
    // The stacks of the demo are pearls: one "black pearl", more "black pearls".
    std::u16string name = line.argument.substr(line.argument.find(u'\t') + 1);
    if (name.ends_with(u's')) name.pop_back();
    const std::string count = std::to_string(amount);
    line.argument = std::u16string(count.begin(), count.end()) + u'\t' + name + (amount == 1 ? u"" : u"s");
  }
  return lines;
}

}  // namespace testsupport
