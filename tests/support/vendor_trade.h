// The vendor and the trading partner kz-testserver plays after the world entry: a vendor beside the
// player with its stock and resale containers (layers 26 and 27), and another character. A double
// click on the vendor sends its stock, prices and shop art (0x3C, 0x74, 0x24 art 48) and the player's
// status (0x11, whose gold the shop's bill shows), the next one
// its sell list (0x9E) of what the player still has of what he buys, alternating; the rows "Buy" and
// "Sell" of his context menu send the one they name. An offer (0x3B or 0x9F) is logged and settled
// at the listed prices: what is bought leaves his shelves (0x25 with what is left, or 0x1D) and
// comes into the player's backpack (0x25, a pile as one, anything else one by one), what is sold
// leaves the player (0x1D, or 0x25 with what is left), the gold goes the other way (the player's
// 0x11), and the shop closes (0x3B flag 0). A purchase the player's gold does not cover changes
// nothing: he says what it costs and the shop empties the player's list (0x3B flag 1).
// A thing dropped on the other character opens a trade (the two offer containers, the thing in the
// player's offer as it is, 0x6F action 0), or joins the open trade's offer; an accept is answered
// with action 2 and then 1 (the offer is the partner's), a cancel with 1 (the offer goes back into the
// player's backpack). Each step is logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

class CarriedItems;

class VendorTrade {
 public:
  static constexpr uint32_t kVendor = 0x00000500;
  static constexpr uint32_t kStock = 0x40000500;   // layer 26
  static constexpr uint32_t kResale = 0x40000501;  // layer 27
  static constexpr uint32_t kFirstWare = 0x40000510;
  static constexpr uint32_t kResold = 0x40000518;
  static constexpr uint32_t kPartner = 0x00000501;
  static constexpr uint32_t kOwnOffer = 0x40000520;
  static constexpr uint32_t kPartnerOffer = 0x40000521;
  static constexpr int kVendorDx = -1, kVendorDy = -2;  // from the player's cell
  static constexpr int kPartnerDx = -2, kPartnerDy = -1;
  // A pile of one on the ground west of the player, to be offered.
  static constexpr uint32_t kTradeWare = 0x40000522;
  static constexpr int kWareDx = -2, kWareDy = 1;
  // The tags of the vendor's menu rows "Buy" and "Sell" (support/world_extras.h has the others').
  static constexpr uint16_t kMenuBuy = 5, kMenuSell = 6;
  // The serials of what the player buys, in the order it comes.
  static constexpr uint32_t kFirstBought = 0x40003000;
  // The stock (kFirstWare on) and the resold item, as each world entry finds them.
  static constexpr size_t kStockedWares = 4;

  VendorTrade();
  // The vendor and the partner placed, his shelves stocked again.
  std::vector<Bytes> afterEntry();
  std::vector<Bytes> answer(const Bytes& message, std::string& log);
  // Trades what the player carries: drops on the partner are answered through `items`.
  void tradeWith(CarriedItems& items);

 private:
  void restock();
  std::vector<Bytes> sellWindow(std::string& log) const;
  std::vector<Bytes> buy(const Bytes& message, std::string& log);
  std::vector<Bytes> sell(const Bytes& message, std::string& log);

  int m_vendorUses = 0;
  CarriedItems* m_items = nullptr;
  uint16_t m_left[kStockedWares] = {};  // what he has of each ware
  uint32_t m_nextBought = kFirstBought;
};

}  // namespace testsupport
