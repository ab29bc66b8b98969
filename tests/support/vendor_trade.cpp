#include "support/vendor_trade.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "datagen/scene_graphics.h"
#include "support/carried_items.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;
using G = datagen::SceneGraphics;

struct Ware {
  uint32_t serial;
  uint16_t graphic, amount, x;
  uint32_t container;
  uint32_t price;
  const char* description;
};
// The stock in list order (sorted by x), then the one resold item. The second ware's description is
// a localised number: its graphic's name (1020000 + graphic), which the data set's cliloc holds.
constexpr Ware kWares[] = {
    {VendorTrade::kFirstWare, G::kPile, 50, 10, VendorTrade::kStock, 5, "garlic"},
    {VendorTrade::kFirstWare + 1, G::kBook, 3, 20, VendorTrade::kStock, 120, "1023834"},
    {VendorTrade::kFirstWare + 2, G::kShirt, 10, 30, VendorTrade::kStock, 12, "a fine shirt"},
    {VendorTrade::kResold, G::kHelm, 1, 10, VendorTrade::kResale, 40, "a used helm"},
};

constexpr size_t kWareCount = std::size(kWares);
static_assert(kWareCount == VendorTrade::kStockedWares);

Bytes BuyList(uint32_t container, const uint16_t* left) {
  Bytes m{0x74, 0, 0};
  Put32(m, container);
  m.push_back(0);
  for (size_t i = 0; i < kWareCount; ++i) {
    const Ware& w = kWares[i];
    if (w.container != container || left[i] == 0) continue;
    ++m[7];
    Put32(m, w.price);
    const std::string text = w.description;
    m.push_back(static_cast<uint8_t>(text.size() + 1));
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0);
  }
  SetLength(m);
  return m;
}

// What the vendor buys, at what price each, as the player first has it.
struct Wanted {
  uint32_t serial;
  uint16_t graphic, amount, price;
  const char* name;
};
constexpr Wanted kWanted[] = {{S::kPile, G::kPile, 12, 2, "reagents"},
                              {WorldExtras::kWeapon, G::kWeapon, 1, 30, "a practice sword"}};

const Wanted* WantedOf(uint32_t serial) {
  for (const Wanted& w : kWanted)
    if (w.serial == serial) return &w;
  return nullptr;
}

// The sell list of what the player still has of what the vendor buys, with the amounts it has now
// (without `items`, the amounts the player starts with); empty when the player has none of it.
std::optional<Bytes> SellList(const CarriedItems* items) {
  std::vector<Wanted> entries;
  for (const Wanted& w : kWanted) {
    if (items == nullptr) {
      entries.push_back(w);
    } else if (const CarriedItems::Thing* t = items->find(w.serial)) {
      entries.push_back({w.serial, t->graphic, t->amount, w.price, w.name});
    }
  }
  if (entries.empty()) return std::nullopt;
  Bytes m{0x9E, 0, 0};
  Put32(m, VendorTrade::kVendor);
  Put16(m, static_cast<uint32_t>(entries.size()));
  for (const Wanted& e : entries) {
    Put32(m, e.serial);
    Put16(m, e.graphic);
    Put16(m, 0);
    Put16(m, e.amount);
    Put16(m, e.price);
    const std::string name = e.name;
    Put16(m, static_cast<uint32_t>(name.size()));
    m.insert(m.end(), name.begin(), name.end());
  }
  SetLength(m);
  return m;
}

Bytes TradeMessage(uint8_t action, uint32_t a, uint32_t b, uint32_t c, const char* name) {
  Bytes m{0x6F, 0, 0, action};
  Put32(m, a);
  Put32(m, b);
  Put32(m, c);
  m.push_back(name != nullptr ? 1 : 0);
  if (name != nullptr) {
    const std::string text = name;
    m.insert(m.end(), text.begin(), text.end());
    m.resize(m.size() + 30 - text.size(), 0);
  }
  SetLength(m);
  return m;
}

Bytes ShopDone(uint8_t flag) {
  Bytes m{0x3B, 0, 0};
  Put32(m, VendorTrade::kVendor);
  m.push_back(flag);
  SetLength(m);
  return m;
}

// The vendor's wares he still has, with their prices, and the shop that shows them (0x3C, 0x74, 0x24
// art 48) with the player's gold on its bill (0x11); a container he has sold out goes unlisted.
std::vector<Bytes> BuyWindow(const uint16_t* left) {
  std::vector<Bytes> out;
  std::vector<ContainedItem> stock, resale;
  for (size_t i = 0; i < kWareCount; ++i) {
    const Ware& w = kWares[i];
    if (left[i] == 0) continue;
    (w.container == VendorTrade::kStock ? stock : resale).push_back({w.serial, w.graphic, 0, left[i], w.x, 60, w.container, 0});
  }
  for (const auto* wares : {&stock, &resale}) {
    if (wares->empty()) continue;
    out.push_back(ContainerContentMessage(*wares));
    out.push_back(BuyList(wares->front().container, left));
  }
  Bytes open{0x24};
  Put32(open, VendorTrade::kVendor);
  Put16(open, 48);
  out.push_back(open);
  // The player's status after the shop opens: its bill shows the gold the player has to pay with.
  out.push_back(MobileStatus(S::kPlayer));
  return out;
}

Bytes VendorSays(const std::string& said) {
  return AsciiSpeech(VendorTrade::kVendor, 0x190, 0, 0x0035, 3, DemoMobileName(VendorTrade::kVendor), said);
}

void SetGold(uint32_t gold) {
  DemoCharacter played = PlayedCharacter();
  played.gold = gold;
  PlayCharacter(played);
}

}  // namespace

VendorTrade::VendorTrade() { restock(); }

void VendorTrade::restock() {
  for (size_t i = 0; i < kWareCount; ++i) m_left[i] = kWares[i].amount;
  m_nextBought = kFirstBought;
}

std::vector<Bytes> VendorTrade::afterEntry() {
  restock();
  const auto x = [](int dx) { return static_cast<uint16_t>(S::kX + dx); };
  const auto y = [](int dy) { return static_cast<uint16_t>(S::kY + dy); };
  return {MobileIncomingMessage({kVendor, 0x190, x(kVendorDx), y(kVendorDy), S::kZ, 4, 0x83EA, 0, 7},
                                {{kStock, G::kVendorStock, 26, {}}, {kResale, G::kVendorStock, 27, {}}}),
          MobileIncomingMessage({kPartner, 0x190, x(kPartnerDx), y(kPartnerDy), S::kZ, 4, 0x83EA, 0, 1}, {}),
          WorldItemMessage({kTradeWare, G::kPile, {}, uint16_t{1}, x(kWareDx), y(kWareDy), {}, S::kZ, {}, {}})};
}

std::vector<Bytes> VendorTrade::answer(const Bytes& m, std::string& log) {
  std::vector<Bytes> out;
  const bool menuChoice = m.size() >= 11 && m[0] == 0xBF && m[3] == 0 && m[4] == 0x15 && Get32(m, 5) == kVendor;
  const uint16_t chosen = menuChoice ? Get16(m, 9) : 0;
  if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == kVendor) {
    if (m_vendorUses++ % 2 == 0) {
      out = BuyWindow(m_left);
      log += "vendor's buy list sent\n";
    } else {
      out = sellWindow(log);
    }
  } else if (chosen == kMenuBuy) {
    out = BuyWindow(m_left);
    log += "vendor's buy list sent (his menu)\n";
  } else if (chosen == kMenuSell) {
    out = sellWindow(log);
  } else if (m.size() >= 8 && m[0] == 0x3B && Get32(m, 3) == kVendor) {
    out = buy(m, log);
  } else if (m.size() >= 9 && m[0] == 0x9F && Get32(m, 3) == kVendor) {
    out = sell(m, log);
  } else if (m.size() >= 12 && m[0] == 0x6F) {
    const uint8_t action = m[3];
    const uint32_t container = Get32(m, 4), value = Get32(m, 8);
    log += "trade action " + std::to_string(action) + " for " + Hex(container) + " value " + std::to_string(value) + "\n";
    if (action == 2 && value == 1) {
      out.push_back(TradeMessage(2, kOwnOffer, 1, 1, nullptr));
      out.push_back(TradeMessage(1, kOwnOffer, 0, 0, nullptr));
      // What was offered is the partner's now; the window's containers go with it.
      if (m_items != nullptr) {
        m_items->removeContainer(kOwnOffer, 0);
        m_items->removeContainer(kPartnerOffer, 0);
      }
      log += "trade accepted (0x6F action 2, then 1)\n";
    } else if (action == 1) {
      out.push_back(TradeMessage(1, kOwnOffer, 0, 0, nullptr));
      // What was offered goes back into the player's backpack.
      if (m_items != nullptr) {
        for (const Bytes& back : m_items->removeContainer(kOwnOffer, S::kBackpack)) out.push_back(back);
        m_items->removeContainer(kPartnerOffer, 0);
      }
      log += "trade cancelled (0x6F action 1)\n";
    }
  }
  return out;
}

std::vector<Bytes> VendorTrade::sellWindow(std::string& log) const {
  if (std::optional<Bytes> list = SellList(m_items)) {
    log += "vendor's sell list sent\n";
    return {*list};
  }
  log += "nothing the vendor buys is left: he says so\n";
  return {VendorSays("You have nothing I would buy.")};
}

std::vector<Bytes> VendorTrade::buy(const Bytes& m, std::string& log) {
  // Each line {layer, ware, amount}: what he has of it, at its listed price.
  struct Line {
    size_t ware;
    uint16_t amount;
  };
  std::vector<Line> lines;
  uint64_t cost = 0;
  std::string said;
  for (size_t at = 8; at + 7 <= m.size(); at += 7) {
    const uint32_t serial = Get32(m, at + 1);
    said += " layer " + std::to_string(m[at]) + " " + Hex(serial) + " x" + std::to_string(Get16(m, at + 5));
    for (size_t i = 0; i < kWareCount; ++i) {
      if (kWares[i].serial != serial || m_left[i] == 0) continue;
      const uint16_t amount = std::min(Get16(m, at + 5), m_left[i]);
      if (amount == 0) break;
      lines.push_back({i, amount});
      cost += uint64_t{kWares[i].price} * amount;
      m_left[i] = static_cast<uint16_t>(m_left[i] - amount);
      break;
    }
  }
  log += "bought (0x3B) " + std::to_string((m.size() - 8) / 7) + " lines:" + said + "\n";
  const uint32_t gold = PlayedCharacter().gold;
  if (cost > gold) {
    // Nothing changes hands: his wares go back on his shelves, and the shop stays open with the
    // player's list emptied (0x3B flag 1).
    for (const Line& line : lines) m_left[line.ware] = static_cast<uint16_t>(m_left[line.ware] + line.amount);
    log += "the purchase costs " + std::to_string(cost) + " gold, more than the " + std::to_string(gold) + " the player has: refused\n";
    return {VendorSays("That comes to " + std::to_string(cost) + " gold, and you have only " + std::to_string(gold) + "."),
            ShopDone(1)};
  }
  std::vector<Bytes> out;
  uint32_t things = 0;
  for (const Line& line : lines) {
    const Ware& w = kWares[line.ware];
    // His shelf keeps what is left of the ware, or loses it.
    const uint16_t left = m_left[line.ware];
    out.push_back(left == 0 ? DeleteObjectMessage(w.serial)
                            : ContainerItemMessage({w.serial, w.graphic, 0, left, w.x, 60, w.container, 0}));
    // What piles up comes as one pile, anything else one by one.
    const bool pile = CarriedItems::stackable(w.graphic);
    for (uint16_t n = 0; n < (pile ? 1 : line.amount); ++n) {
      const uint32_t serial = m_nextBought++;
      const uint16_t amount = pile ? line.amount : 1;
      if (m_items != nullptr) {
        for (Bytes& given : m_items->give(S::kBackpack, serial, w.graphic, amount)) out.push_back(std::move(given));
      } else {
        out.push_back(ContainerItemMessage({serial, w.graphic, 0, amount, 24, 90, S::kBackpack, 0}));
      }
      ++things;
    }
  }
  SetGold(static_cast<uint32_t>(gold - cost));
  out.push_back(MobileStatus(S::kPlayer));
  out.push_back(ShopDone(0));
  log += std::to_string(things) + " things put in the backpack for " + std::to_string(cost) + " gold, " +
         std::to_string(gold - cost) + " left (0x25, 0x11)\n";
  return out;
}

std::vector<Bytes> VendorTrade::sell(const Bytes& m, std::string& log) {
  std::vector<Bytes> out;
  std::string said;
  uint64_t paid = 0;
  for (size_t at = 9; at + 6 <= m.size(); at += 6) {
    const uint32_t serial = Get32(m, at);
    uint16_t amount = Get16(m, at + 4);
    said += " " + Hex(serial) + " x" + std::to_string(amount);
    const Wanted* wanted = WantedOf(serial);
    if (wanted == nullptr) continue;
    // He pays for what the player has, not for more.
    const CarriedItems::Thing* thing = m_items != nullptr ? m_items->find(serial) : nullptr;
    if (m_items != nullptr && thing == nullptr) continue;
    if (thing != nullptr) amount = std::min(amount, thing->amount);
    if (amount == 0) continue;
    paid += uint64_t{wanted->price} * amount;
    if (m_items != nullptr) {
      for (Bytes& taken : m_items->take(serial, amount)) out.push_back(std::move(taken));
    } else {
      out.push_back(DeleteObjectMessage(serial));
    }
  }
  log += "sold (0x9F) " + std::to_string(Get16(m, 7)) + " lines:" + said + "\n";
  const uint64_t gold = std::min<uint64_t>(uint64_t{PlayedCharacter().gold} + paid, 0xFFFFFFFFu);
  SetGold(static_cast<uint32_t>(gold));
  out.push_back(MobileStatus(S::kPlayer));
  out.push_back(ShopDone(0));
  log += "paid " + std::to_string(paid) + " gold, now " + std::to_string(gold) + " (0x1D, 0x11)\n";
  return out;
}

void VendorTrade::tradeWith(CarriedItems& items) {
  m_items = &items;
  // A thing dropped on the partner opens a trade with it on offer, or joins the open trade's offer.
  items.setTaker(kPartner, [this](const CarriedItems::Thing& held, std::string& log) {
    std::vector<Bytes> out;
    const bool opening = !m_items->isContainer(kOwnOffer);
    if (opening) {
      out.push_back(ContainerItemMessage({kOwnOffer, G::kContainer, 0, 1, 0, 0, S::kPlayer, 0}));
      out.push_back(ContainerItemMessage({kPartnerOffer, G::kContainer, 0, 1, 0, 0, kPartner, 0}));
      m_items->addContainer(kOwnOffer);
    }
    for (const Bytes& m : m_items->putHeldIntoFreeSpot(kOwnOffer)) out.push_back(m);
    if (opening) {
      out.push_back(TradeMessage(0, kPartner, kOwnOffer, kPartnerOffer, DemoMobileName(kPartner).c_str()));
      log += "trade opened (0x6F action 0) with " + Hex(kPartner) + " offering " + Hex(held.serial) + "\n";
    } else {
      log += Hex(held.serial) + " added to the trade's offer (0x25)\n";
    }
    return out;
  });
}

}  // namespace testsupport
