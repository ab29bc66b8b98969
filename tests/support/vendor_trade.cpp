#include "support/vendor_trade.h"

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

Bytes BuyList(uint32_t container) {
  Bytes m{0x74, 0, 0};
  Put32(m, container);
  m.push_back(0);
  for (const Ware& w : kWares) {
    if (w.container != container) continue;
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

Bytes SellList() {
  Bytes m{0x9E, 0, 0};
  Put32(m, VendorTrade::kVendor);
  Put16(m, 2);
  const struct {
    uint32_t serial;
    uint16_t graphic, amount, price;
    const char* name;
  } entries[] = {{S::kPile, G::kPile, 12, 2, "reagents"}, {WorldExtras::kWeapon, G::kWeapon, 1, 30, "a practice sword"}};
  for (const auto& e : entries) {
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

// The vendor's wares with their prices and the shop that shows them (0x3C, 0x74, 0x24 art 48).
std::vector<Bytes> BuyWindow() {
  std::vector<Bytes> out;
  std::vector<ContainedItem> stock, resale;
  for (const Ware& w : kWares) {
    (w.container == VendorTrade::kStock ? stock : resale).push_back({w.serial, w.graphic, 0, w.amount, w.x, 60, w.container, 0});
  }
  out.push_back(ContainerContentMessage(stock));
  out.push_back(ContainerContentMessage(resale));
  out.push_back(BuyList(VendorTrade::kStock));
  out.push_back(BuyList(VendorTrade::kResale));
  Bytes open{0x24};
  Put32(open, VendorTrade::kVendor);
  Put16(open, 48);
  out.push_back(open);
  return out;
}

}  // namespace

std::vector<Bytes> VendorTrade::afterEntry() const {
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
      out = BuyWindow();
      log += "vendor's buy list sent\n";
    } else {
      out.push_back(SellList());
      log += "vendor's sell list sent\n";
    }
  } else if (chosen == kMenuBuy) {
    out = BuyWindow();
    log += "vendor's buy list sent (his menu)\n";
  } else if (chosen == kMenuSell) {
    out.push_back(SellList());
    log += "vendor's sell list sent (his menu)\n";
  } else if (m.size() >= 8 && m[0] == 0x3B && Get32(m, 3) == kVendor) {
    std::string lines;
    for (size_t at = 8; at + 7 <= m.size(); at += 7) {
      lines += " layer " + std::to_string(m[at]) + " " + Hex(Get32(m, at + 1)) + " x" + std::to_string(Get16(m, at + 5));
    }
    log += "bought (0x3B) " + std::to_string((m.size() - 8) / 7) + " lines:" + lines + "\n";
    out.push_back(ShopDone(0));
  } else if (m.size() >= 9 && m[0] == 0x9F && Get32(m, 3) == kVendor) {
    std::string lines;
    for (size_t at = 9; at + 6 <= m.size(); at += 6) {
      lines += " " + Hex(Get32(m, at)) + " x" + std::to_string(Get16(m, at + 4));
    }
    log += "sold (0x9F) " + std::to_string(Get16(m, 7)) + " lines:" + lines + "\n";
    out.push_back(ShopDone(0));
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
