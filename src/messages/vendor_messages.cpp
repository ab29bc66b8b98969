/*
 * Turns the vendor messages into shop data. A buy list writes prices and names onto the items
 * already in the vendor's container and then rebuilds the shop lists, while a sell list carries
 * its own item data and opens a window from it. Entries are read one by one, and a message that
 * ends early keeps those read before the cut.
 */
#include "messages/vendor_messages.h"

#include <cstring>
#include <string>
#include <vector>

#include "net/message_codec.h"
#include "windows/shop_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

// A description of a buy list: its last byte ends the text.
std::string Description(const uint8_t* bytes, uint32_t length) {
  // Also guards the subtraction below, where a length of 0 would wrap round.
  if (bytes == nullptr || length == 0) return {};
  const size_t n = strnlen(reinterpret_cast<const char*>(bytes), length - 1);
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

void HandleBuyList(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint8_t count = r.u8();
  if (serial == 0 || count == 0) return;
  Item* box = FindItemBySerial(serial);
  if (box == nullptr || !box->isContainer()) return;
  auto* container = static_cast<ContainerItem*>(box);
  // Clears every item first, so those the list does not reach keep no old price.
  for (Item* item = container->contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
    item->vendorPrice = 0;
    item->vendorName.clear();
  }
  Item* item = container->contents;
  // Entries carry no serial: the first prices the first item in the container, and so on, so the
  // order of the contents matters.
  for (int i = 0; i < count && item != nullptr; ++i, item = static_cast<Item*>(item->worldNext)) {
    // Four bytes of price and one of text length.
    if (!r.has(5)) break;
    const uint32_t price = r.u32();
    const uint8_t length = r.u8();
    const uint8_t* text = PacketReadSpan(message, r.cursor, length);
    if (text == nullptr) break;
    item->vendorPrice = price;
    item->vendorName = Description(text, length);
  }
  RebuildShopLists();
}

void HandleSellList(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t vendor = r.u32();
  const uint16_t count = r.u16();
  if (vendor == 0 || count == 0) return;
  std::vector<ShopEntry> entries;
  for (int i = 0; i < count; ++i) {
    // The fixed part of an entry: a 4-byte serial and five 2-byte fields, 14 bytes.
    if (!r.has(14)) break;
    ShopEntry e;
    e.serial = r.u32();
    const uint16_t graphic = r.u16();
    const uint16_t hue = r.u16();
    e.amount = r.u16();
    e.price = r.u16();
    const uint16_t length = r.u16();
    const uint8_t* text = PacketReadSpan(message, r.cursor, length);
    if (text == nullptr) break;
    e.graphic = DisplayGraphicOf(graphic);
    e.hue = hue == 0 ? DisplayHueOf(graphic, 0) : hue;
    // Stops at a zero byte if there is one, but unlike a buy description may use the full length.
    e.description.assign(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), length));
    entries.push_back(std::move(e));
  }
  if (entries.empty()) return;
  OpenSellList(vendor, std::move(entries));
}

void HandleShopDone(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t vendor = r.u32();
  const uint8_t flag = r.u8();
  // A truncated message must not finish the shopping with a partly read vendor or flag.
  if (!r.complete) return;
  FinishShopping(vendor, flag);
}
