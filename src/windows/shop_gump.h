// Trading with a vendor: the shop window lists what the vendor sells (buy mode, from the items of
// its layer-26 and layer-27 containers) or what it will buy from the player (sell mode, from the
// server's sell list), and the bill beside it holds the chosen items with their quantities, the
// total and the player's gold. Accepting signs the bill with the player's name; once the signature
// is written the offer goes to the server. The shop owns the bill and the two close together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class BillGump;
class HtmlTextControl;
class Item;
class Mobile;
class ThumbGump;
class ButtonGump;

// One row of a sell list (0x9E).
struct ShopEntry {
  uint32_t serial = 0;
  uint16_t graphic = 0;
  uint16_t hue = 0;
  uint16_t amount = 0;
  uint16_t price = 0;
  std::string description;
};

// One line of the bill, in the order the player added them.
struct ShoppingListLine {
  uint8_t layer = 0;  // 26 or 27 (buy mode)
  uint32_t serial = 0;
  uint16_t entry = 0;  // sell mode
  uint16_t quantity = 0;
};

// A row of the shop's list as drawn: a vendor item (buy) or a sell entry.
struct ShopRow {
  uint8_t layer = 0;  // 26 or 27 in buy mode, 0 in sell mode
  int entry = -1;     // sell mode
  uint32_t serial = 0;
  uint16_t graphic = 0;
  uint16_t hue = 0;
  uint32_t amount = 0;
  uint32_t price = 0;
  const std::string* description = nullptr;
};

// The text of a row: the property-list name, a localised number or the description, with the price.
// billSellLine: the bill's sell lines show a plain description without the price.
std::u16string ShopRowText(uint32_t serial, const std::string& description, uint32_t price, bool billSellLine);
// The step a repeated add or raise takes after `repeats` repetitions (counted from 1).
int ShopRepeatStep(int repeats);

class ShopGump : public Gump {
 public:
  enum Mode { kBuy = 0, kSell = 1 };
  // Buy mode over the vendor's containers; the bill is made at once (top level, at the shop's
  // position plus (170, 214)).
  ShopGump(int x, int y, WorldObject* vendor);
  // Sell mode over the entries of a sell list.
  ShopGump(int x, int y, WorldObject* vendor, std::vector<ShopEntry> entries);

  bool isShopGump() const override { return true; }
  // Its bill goes along.
  void onMovedAside(int dx, int dy) override;
  bool acceptsDrop() override { return true; }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;

  Mode mode() const { return m_mode; }
  BillGump* bill() const;
  WorldObject* vendor() const;
  uint32_t vendorSerial() const { return ownerSerial; }
  // The rows of the list in order (buy: layer 26 first, then layer 27).
  std::vector<ShopRow> rows() const;
  const std::vector<ShoppingListLine>& shoppingList() const { return m_list; }
  // The row under a local point, or -1.
  int rowAt(int localX, int localY) const;
  int firstVisibleRow() const { return m_firstRow; }
  int selectedRow() const;

  void rebuildList();
  // A double click on the selected row: adds a step (the whole amount with Shift in buy mode).
  void addSelected();
  void addToBuyList(uint8_t layer, uint32_t serial, int delta);
  void addToSellList(int entry, int delta);
  // Changes a bill line's quantity by delta, with the limits of the list.
  void changeLine(size_t line, int delta);
  void clearList();
  void scrollBy(int rows);
  void sendOffer();
  // An item of the vendor's containers changed its amount or left them.
  void onVendorItemChanged(uint32_t itemSerial);
  // The server's answer to an offer: flag 1 starts over with an empty list.
  void resetAfterOffer();
  void setGold(uint32_t gold);
  uint32_t gold() const { return m_gold; }
  uint64_t total() const;
  // What the shop still offers of a serial (amount less the listed quantity), and what is listed.
  uint32_t getVendorAmount(uint32_t serial) const;
  uint32_t getListedAmount(uint32_t serial) const;
  // A quantity shown as still available for a row.
  uint32_t availableOf(const ShopRow& row) const;
  bool offerSent() const { return m_offerSent; }
  void resetRepeat() { m_repeat = 0; }
  // The bill forgets the shop when it goes first.
  void forgetBill() { m_bill = nullptr; }

 protected:
  void onDestroy() override;

 private:
  void init(int art);
  void drawArt();
  int rowHeight(const ShopRow& row) const;
  void selectRow(int row);
  void singleClick();
  void placeThumb();
  int listedQuantity(uint32_t serial) const;
  bool billSigning() const;
  void listChanged();
  // The list, the bill or both drawn again once, at the end of the contents message being applied or
  // before the next frame, whichever comes first: a ware that comes or goes marks them, so that a read
  // of thousands of removals (or a restock of thousands of wares) draws each list once, not once for
  // each ware (each drawing lists every ware).
  void redrawLater(bool list, bool billToo);
  friend void RebuildShopLists();
  // The bill's line of a ware held to what the vendor's box now holds: gone with its ware, lowered to
  // a smaller amount.
  void checkBillLine(uint32_t itemSerial);
  friend void RebuildChangedShops();
  friend class VendorStockChange;

  Mode m_mode = kBuy;
  bool m_rebuildDue = false;
  bool m_billDue = false;
  bool m_billCheckDue = false;
  LiveRef<BillGump> m_bill;
  std::vector<ShopEntry> m_entries;
  std::vector<ShoppingListLine> m_list;
  int m_firstRow = 0;
  uint32_t m_selectedSerial = 0;
  uint8_t m_selectedLayer = 0;
  int m_selectedEntry = 0;
  uint32_t m_gold = 0;
  bool m_offerSent = false;
  bool m_closing = false;
  // Mouse state.
  bool m_pressed = false;
  int m_pressRow = -1;
  bool m_dragging = false;
  int m_clickState = 0;
  uint32_t m_pressTime = 0;
  int m_repeat = 0;
  HtmlTextControl* m_names[10] = {};
  ThumbGump* m_thumb = nullptr;
  int m_art = 2160;
};

class BillGump : public Gump {
 public:
  BillGump(int x, int y, ShopGump* shop, int sellMode);

  bool isBillGump() const override { return true; }
  bool hitTest(int localX, int localY) override;
  void update() override;
  uint32_t msUntilUpdateDue(uint32_t) const override { return m_signing ? 0 : kUpdateNotDue; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;

  ShopGump* shop() const;
  void rebuildList();
  void raiseQuantity(size_t line);
  void lowerQuantity(size_t line);
  void clear();
  void accept();
  void scrollBy(int lines);
  bool signing() const { return m_signing; }
  int signatureRevealed() const { return m_revealed; }
  void resetRepeat() { m_repeat = 0; }
  void resetThumb();
  void forgetShop() { m_shop = nullptr; }
  // The shopping-list line under a local point, or -1.
  int lineAt(int localX, int localY) const;

 protected:
  void onDestroy() override;

 private:
  void drawArt();
  void layoutRowButtons();
  void stepQuantity(size_t line, int sign);

  LiveRef<ShopGump> m_shop;
  bool m_sell;
  bool m_signing = false;
  int m_revealed = 0;
  int m_firstLine = 0;
  int m_art;
  bool m_pressed = false;
  bool m_dragging = false;
  int m_clickState = 0;
  int m_pressLine = -1;
  uint32_t m_pressTime = 0;
  int m_repeat = 0;
  HtmlTextControl* m_texts[10] = {};
  ThumbGump* m_thumb = nullptr;
  // Per visible line: its raise and lower buttons (made when first needed).
  std::vector<ButtonGump*> m_raise, m_lower;
};

// A server message putting items into containers, during which a vendor's ware may leave its box
// and come back (a ware sent again becomes a new item of the same serial; a box filled again is
// emptied first). The bills' lines of the wares that left are judged at the end of the outermost
// one, by what the boxes then hold: a ware that came back keeps its line.
class VendorStockChange {
 public:
  VendorStockChange();
  ~VendorStockChange();
  VendorStockChange(const VendorStockChange&) = delete;
  VendorStockChange& operator=(const VendorStockChange&) = delete;
};

// Closes every shop of the vendor.
void CloseShopGumpOf(uint32_t vendorSerial);
// Every open shop draws its list and bill again (a property list or the prices arrived): once, before
// the next frame, however many arrive in between.
void RebuildShopLists();
// The player's gold from a status message (the bill shows it from the next frame).
void SetShopGold(uint32_t gold);
// An item in a vendor's container changed or went.
void NotifyVendorItemChanged(uint32_t itemSerial, uint32_t vendorSerial);
// The end of a contents message, and the frame: each shop whose wares, names, prices or gold changed
// since draws its list (and bill) once.
void RebuildChangedShops();
// Whether some open shop offers or lists the serial (the property-list queue keeps its request).
bool ShopOffersSerial(uint32_t serial);
// A sell list: replaces the vendor's open shop by a sell-mode shop; the bill comes to the front.
ShopGump* OpenSellList(uint32_t vendorSerial, std::vector<ShopEntry> entries);
// The server's answer to an offer (0x3B): flag 1 starts the vendor's shops over, flag 0 closes them.
void FinishShopping(uint32_t vendorSerial, uint8_t flag);
