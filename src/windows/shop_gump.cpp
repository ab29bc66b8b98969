/*
 * Runs a trade with a vendor as two linked windows, a shop listing the wares and a bill showing
 * the chosen lines. The shop holds the shopping list; the bill reads it and sends quantity steps
 * back through changeLine. Buy rows come from the vendor's containers on layers 26 and 27, sell
 * rows from the entries given at construction. Accepting the bill runs the signature in update(),
 * which then has the shop send the reply. Stock and gold changes mark a shop as due, and
 * RebuildChangedShops draws it later. Closing one window closes the other.
 */
#include "windows/shop_gump.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/thumb_gump.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "windows/item_prop_gump.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

namespace {

// In window coordinates, with right and bottom exclusive. The first row starts 8 pixels below the
// top, at 66, and both rebuildList and rowAt count from there.
constexpr Rect kShopList{30, 58, 228, 236};
// Lines start at 68 and must start before 154, so with 35 pixels each the tops are 68, 103 and
// 138: three lines in view.
constexpr Rect kBillList{17, 66, 243, 156};
// Where the bill stands relative to the shop. The shop adds the offset and the bill subtracts it,
// so dragging either window keeps the pair together.
constexpr int kBillOffsetX = 170, kBillOffsetY = 214;
constexpr int kMinRowHeight = 44;
constexpr int kSeparatorHeight = 18;
constexpr int kBillRowHeight = 35;
constexpr int kNameColour = 13540;
constexpr int kNameWidth = 110;
constexpr int kSelectedNameColour = 0x4800;
constexpr int kQuantityFont = 9;
// The cap for one line. It also keeps quantities within the 16 bits of ShoppingListLine::quantity.
constexpr int kMaxQuantity = 999;
constexpr int kSignatureFont = 5;
constexpr int kSignatureHue = 902;
constexpr int kSignatureMaxWidth = 124;
// Pixels revealed per update() call. The widest signature, 124 pixels, takes 21 calls: twenty
// steps reach 120 and the last is cut to 124.
constexpr int kSignatureStep = 6;
// Used both by the name controls and by the measuring in RowTextHeight. The two must agree, or
// rows would be spaced for a different layout than the one shown.
constexpr uint32_t kNameFlags = kHtmlReadOnly | kHtmlNoScrollBar | kHtmlNoFrame | kHtmlPlainText | kHtmlNoLinks;

// Null is answered before the object check, so callers can pass a pointer that may be unset.
bool Live(const void* object) {
  return object != nullptr && IsValidObject(static_cast<const TaggedObject*>(object), __FILE__, __LINE__);
}

bool English() {
  // An empty code stops at the first comparison, because its terminator is not 'e', so the second
  // character is not read past the end.
  const char* code = GetStringFileLanguage();
  return code != nullptr && std::tolower(static_cast<unsigned char>(code[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(code[1])) == 'n';
}

// Gives one byte per UTF-16 unit. Units of 0x100 and above become '?', so a surrogate pair turns
// into two of them.
std::string Narrow(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// A description that is a plain decimal number other than 0, printed back exactly.
uint32_t LocalisedNumber(const std::string& description) {
  // Ten digits are enough for 4294967295, and the limit keeps strtoull far from its own overflow.
  if (description.empty() || description.size() > 10) return 0;
  for (char c : description) {
    if (c < '0' || c > '9') return 0;
  }
  const unsigned long long value = std::strtoull(description.c_str(), nullptr, 10);
  // Printing the value back rejects leading zeros: "0123" parses to 123, prints as "123" and so
  // stays ordinary text.
  if (value == 0 || value > 0xFFFFFFFFull || std::to_string(value) != description) return 0;
  return static_cast<uint32_t>(value);
}

// A price of 25 gives " at 25 gp" in English and " : 25" otherwise.
std::u16string PriceSuffix(uint32_t price) {
  const bool english = English();
  return (english ? u" at " : u" : ") + WidenBytes(std::to_string(price)) + (english ? u" gp" : u"");
}

// Returns null when the vendor is gone or no mobile, or when the layer holds no container. The
// layer is used directly as an index, so it must be a valid one.
ContainerItem* VendorContainer(const WorldObject* vendor, int layer) {
  if (!Live(vendor) || !vendor->isMobile()) return nullptr;
  const auto* mobile = dynamic_cast<const Mobile*>(vendor);
  Item* worn = mobile != nullptr ? mobile->layers[layer] : nullptr;
  return Live(worn) && worn->isContainer() ? static_cast<ContainerItem*>(worn) : nullptr;
}

// Looks through the box's own chain only; what lies inside a container in the box is not found.
Item* ItemIn(ContainerItem* box, uint32_t serial) {
  if (box == nullptr) return nullptr;
  for (Item* item = box->contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
    if (item->serial == serial) return item;
  }
  return nullptr;
}

// Missing art counts as height 0, so such a row falls back to the minimum height or its text.
int ArtHeightOf(uint16_t graphic) {
  const uint16_t* record = GetArtImage(kStaticArtBase + graphic);
  return record ? RleArtHeight(record) : 0;
}

// 0 is the empty pixel: HitLayer lets a point through where it finds one.
void FillBitmap(Bitmap16& b) { std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0}); }

// The layer bitmap sized by the art (a window without its art keeps a plain rectangle).
void MakeLayer(Gump* gump, int art, int fallbackW, int fallbackH) {
  // A size that comes back as 0 or less in either direction replaces both with the fallback, so
  // the bitmap has an area to draw in.
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  if (w <= 0 || h <= 0) w = fallbackW, h = fallbackH;
  gump->width = w;
  gump->height = h;
  gump->layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
}

void DrawArtInto(Gump* gump, int art) {
  Bitmap16* b = gump->layers.empty() ? nullptr : gump->layers[0].bitmap.get();
  if (b == nullptr) return;
  // The bitmap is reused for each redraw, so it is emptied first; otherwise old text would remain
  // where the new picture puts nothing.
  FillBitmap(*b);
  DrawGumpInRect(CopySpan, art, Rect{0, 0, b->width, b->height}, 0, 0, b->pixels.data(), b->width, b->height);
}

// The right edge is exclusive: the text starts its own width to the left of it.
void DrawRightAligned(Bitmap16& b, int right, int y, int font, int hue, const std::string& text, const Rect& clip) {
  const int w = AsciiTextWidth(font, text.c_str());
  DrawAsciiText(right - w, y, font, hue, text.c_str(), b.pixels.data(), b.width, clip);
}

// Tests the pixel itself, not just the rectangle, so the holes in the window's picture do not take
// the mouse.
bool HitLayer(Gump* gump, int x, int y) {
  const Bitmap16* b = gump->currentBitmap();
  if (b == nullptr || x < 0 || y < 0 || x >= b->width || y >= b->height) return false;
  return b->pixels[static_cast<size_t>(y) * b->width + x] != 0;
}


int StepLimit(int repeats) { return ShopRepeatStep(repeats); }

// Turns a control back on that the rebuild had hidden. The height is kept at 1 or more, whatever
// is left of the list below the name.
void ShowName(HtmlTextControl* control, int x, int y, int w, int h, const std::u16string& text, int colour) {
  if (!Live(control)) return;
  control->active = true;
  SetHtmlText(control, text, colour);
  control->setBounds(x, y, w, std::max(h, 1));
}

// The name line's height as its control lays the text out: a row is as high as its whole name.
int RowTextHeight(const std::u16string& text) {
  HtmlDocument document(text, kNameFlags, kNameColour);
  int w = 0, h = 0;
  MeasureHtml(&document, kNameWidth, &w, &h);
  return h;
}

// The shops whose list or bill changed, drawn at the end of the contents message or before the next frame.
std::vector<LiveRef<ShopGump>>& ShopsDue() {
  // Held as LiveRef because a shop may be destroyed between being noted and being drawn;
  // RebuildChangedShops then gets null and skips it.
  static std::vector<LiveRef<ShopGump>> due;
  return due;
}

// The shops whose listed wares left their boxes during the stock changes under way, and how deep
// those changes are nested.
std::vector<LiveRef<ShopGump>>& BillsToCheck() {
  static std::vector<LiveRef<ShopGump>> due;
  return due;
}
// Above 0, onVendorItemChanged puts off judging a listed ware. The outermost VendorStockChange
// settles it when the count is back at 0.
int g_vendorStockChanges = 0;

// The price and description of each listed ware as the stock changes began: a ware sent again comes
// back as a new item without them, and keeps them until the server's price list says otherwise.
struct ListedWare {
  // Ties the saved price to one vendor, so the destructor gives it back only through a shop of
  // that same vendor.
  uint32_t vendor;
  uint8_t layer;
  uint32_t serial;
  uint32_t price;
  std::string description;
};
std::vector<ListedWare>& ListedWares() {
  static std::vector<ListedWare> wares;
  return wares;
}

// The shops open, in the order they opened. Each ware that enters or leaves a vendor's box asks for
// them: walking the whole window list for them (a crowd's texts among it) made a shop's close, which
// lets thousands of wares go, cost wares times windows.
std::vector<ShopGump*>& OpenShopList() {
  // Plain pointers: init adds the shop and onDestroy removes it, and an entry must not outlast its
  // shop.
  static std::vector<ShopGump*> shops;
  return shops;
}

// A copy: what is done to a shop may close it (or another).
std::vector<ShopGump*> OpenShops() { return OpenShopList(); }

// Changes the quantity of a shopping list line by delta, within what `limited` allows (the line goes
// at 0); without a line, a positive delta adds one (`added` with the allowed quantity) when `addable`.
template <typename Limit>
void ChangeListLine(std::vector<ShoppingListLine>& list, std::vector<ShoppingListLine>::iterator line, int delta,
                    bool addable, Limit limited, ShoppingListLine added) {
  if (line != list.end()) {
    // The limit applies to the new total, not to the step: a line of 10 raised by 5 with 12 in
    // stock becomes 12. A line of 3 lowered by 5 gives -2 and is erased below.
    const int quantity = limited(line->quantity + delta);
    if (quantity <= 0) {
      list.erase(line);
    } else {
      line->quantity = static_cast<uint16_t>(quantity);
    }
  } else if (delta > 0 && addable) {
    const int quantity = limited(delta);
    if (quantity <= 0) return;
    added.quantity = static_cast<uint16_t>(quantity);
    list.push_back(added);
  }
}

}  // namespace

// Takes the first name it finds: the property list's, then a cliloc text if the description is a
// number, then the description itself. Serial 0 skips the property list.
std::u16string ShopRowText(uint32_t serial, const std::string& description, uint32_t price, bool billSellLine) {
  WideString name;
  if (serial != 0) FormatPropertyListName(serial, name, false, false);
  if (name.length() > 0) return std::u16string(name.c_str(), static_cast<size_t>(name.length())) + PriceSuffix(price);
  if (const uint32_t number = LocalisedNumber(description)) return GetCliloc(number) + PriceSuffix(price);
  // Reached only for a plain description: such a line leaves out the price, while a property list
  // name or a cliloc text has already been returned with its price.
  if (billSellLine) return WidenBytes(description);
  // This form is the same in each language: "dagger" at 25 gives "dagger at 25gp".
  return WidenBytes(description) + u" at " + WidenBytes(std::to_string(price)) + u"gp";
}

// Callers count the press before asking, so presses 1 to 9 add 1 each, 10 to 19 add 2, 20 to 49
// add 5 and later ones 10. After 49 presses that makes 9 + 20 + 150 = 179, unless a limit stops it
// sooner.
int ShopRepeatStep(int repeats) {
  if (repeats < 10) return 1;
  if (repeats < 20) return 2;
  if (repeats < 50) return 5;
  return 10;
}

// ---------------------------------------------------------------------------------------------
// The shop

ShopGump::ShopGump(int x_, int y_, WorldObject* vendor) : Gump(x_, y_, 0, vendor, 1, 260, 300) { init(2160); }

// Mode and entries are set before init runs, because init already reads rows() for the first
// selection and the first drawing.
ShopGump::ShopGump(int x_, int y_, WorldObject* vendor, std::vector<ShopEntry> entries)
    : Gump(x_, y_, 0, vendor, 1, 260, 300), m_mode(kSell), m_entries(std::move(entries)) {
  init(2162);
}

// The order matters: the layer bitmap and the thumb must exist before rebuildList, which draws
// into the one and places the other, and the bill must exist before its own list is built.
void ShopGump::init(int art) {
  m_typeName = "shop gump";
  m_art = art;
  OpenShopList().push_back(this);
  if (Live(owner)) {
    ownerSerial = owner->serial;
    // The vendor's gump pointer is taken only when free; onDestroy likewise clears it only if it
    // still points to this shop.
    if (owner->gump == nullptr) owner->gump = this;
  }
  MakeLayer(this, art, 260, 300);
  for (HtmlTextControl*& name : m_names) {
    name = new HtmlTextControl(this, 0, kNameFlags, 0, 1);
    // Names start hidden; rebuildList turns on as many as the visible rows need.
    name->active = false;
    name->noHit = true;  // a press on a name is a press on its row
  }
  m_thumb = new ThumbGump(236, 66, 1, 188, this, 2088);
  AddGump(m_thumb, this);
  auto up = new ButtonGump(232, 48, 251, 61, 0, kAutoRepeatButton, 0, [](Gump& g) {
    static_cast<ShopGump&>(g).resetRepeat();
    static_cast<ShopGump&>(g).scrollBy(-1);
  }, 0);
  AddGump(up, this);
  auto down = new ButtonGump(234, 192, 252, 206, 0, kAutoRepeatButton, 0, [](Gump& g) {
    static_cast<ShopGump&>(g).resetRepeat();
    static_cast<ShopGump&>(g).scrollBy(1);
  }, 0);
  AddGump(down, this);
  const std::vector<ShopRow> all = rows();
  // The first row starts out selected. Without rows the selection fields keep their initial
  // values.
  if (!all.empty()) {
    m_selectedSerial = all[0].serial;
    m_selectedLayer = all[0].layer;
    m_selectedEntry = all[0].entry;
  }
  // The bill is added without a parent, so the shop has to move it in onMovedAside and onMouseDrag
  // and close it in onDestroy.
  m_bill = new BillGump(x + kBillOffsetX, y + kBillOffsetY, this, m_mode == kSell);
  AddGump(m_bill, nullptr);
  rebuildList();
  m_bill->rebuildList();
}

// Null once the bill is gone, so callers test the result before using it.
BillGump* ShopGump::bill() const { return Live(m_bill) ? m_bill : nullptr; }

WorldObject* ShopGump::vendor() const { return Live(owner) ? owner : nullptr; }

// Built afresh on each call, so it follows the stock. The description pointers lead into m_entries
// or the items themselves, so the rows must not be kept across a change to either.
std::vector<ShopRow> ShopGump::rows() const {
  std::vector<ShopRow> out;
  if (m_mode == kSell) {
    out.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const ShopEntry& e = m_entries[i];
      // A sell row has layer 0 and is known by its entry index, which keeps two entries with the
      // same serial apart. Buy rows carry entry -1 instead.
      out.push_back({0, static_cast<int>(i), e.serial, e.graphic, e.hue, e.amount, e.price, &e.description});
    }
    return out;
  }
  // Row numbers run on across both boxes: with five wares on layer 26, the first on layer 27 is
  // row 5.
  for (int layer : {26, 27}) {
    ContainerItem* box = VendorContainer(owner, layer);
    if (box == nullptr) continue;
    for (Item* item = box->contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
      out.push_back({static_cast<uint8_t>(layer), -1, item->serial, item->graphic, item->hue, item->amount,
                     item->vendorPrice, &item->vendorName});
    }
  }
  return out;
}

// Returns 0 for a ware that is not on the list.
int ShopGump::listedQuantity(uint32_t serial) const {
  for (const ShoppingListLine& line : m_list) {
    if (line.serial == serial) return line.quantity;
  }
  return 0;
}

// What can still be added: of 20 in stock with 5 listed, 15. The comparison comes before the
// subtraction because the unsigned result would wrap if more were listed than exist.
uint32_t ShopGump::availableOf(const ShopRow& row) const {
  const int listed = listedQuantity(row.serial);
  // A ware on layer 27 counts as a single piece whatever its amount says, so one listed leaves
  // none.
  if (row.layer == 27) return listed >= 1 ? 0 : 1;
  return row.amount > static_cast<uint32_t>(listed) ? row.amount - listed : 0;
}

// Must give the same height as the calculation in rebuildList, or rowAt would find a different row
// than the one drawn under the pointer.
int ShopGump::rowHeight(const ShopRow& row) const {
  const std::u16string text = ShopRowText(row.serial, *row.description, row.price, false);
  return std::max({kMinRowHeight, ArtHeightOf(row.graphic), RowTextHeight(text)});
}

// Walks down the rows as rebuildList draws them. Two rows of height 44 cover 66 to 109 and 128 to
// 171; the separator between them, like the space below the last row, gives -1.
int ShopGump::rowAt(int localX, int localY) const {
  if (localX < kShopList.left || localX >= kShopList.right || localY < kShopList.top || localY >= kShopList.bottom) {
    return -1;
  }
  const std::vector<ShopRow> all = rows();
  int top = kShopList.top + 8;
  for (int i = m_firstRow; i < static_cast<int>(all.size()) && top < kShopList.bottom; ++i) {
    const int h = rowHeight(all[i]);
    if (localY >= top && localY < top + h) return i;
    top += h + kSeparatorHeight;
  }
  return -1;
}

// Finds the selection again by its identity rather than a stored index, since stock changes can
// shift the rows. Gives -1 when the ware has gone.
int ShopGump::selectedRow() const {
  const std::vector<ShopRow> all = rows();
  for (size_t i = 0; i < all.size(); ++i) {
    if (m_mode == kSell ? all[i].entry == m_selectedEntry
                        : all[i].serial == m_selectedSerial && all[i].layer == m_selectedLayer) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ShopGump::drawArt() { DrawArtInto(this, m_art); }

void ShopGump::rebuildList() {
  // Once onDestroy has begun, nothing more is drawn.
  if (m_closing) return;
  drawArt();
  // Hidden first, because this drawing may need fewer names than the last one.
  for (HtmlTextControl* name : m_names) {
    if (Live(name)) name->active = false;
  }
  Bitmap16* b = layers[0].bitmap.get();
  if (b == nullptr) return;
  const std::vector<ShopRow> all = rows();
  // The list may have shrunk since the last scroll. The inner max keeps the upper bound at 0 for
  // an empty list, as std::clamp needs bounds in order.
  m_firstRow = std::clamp(m_firstRow, 0, std::max(static_cast<int>(all.size()) - 1, 0));
  const int selected = selectedRow();
  // The list's rows are cut to the window's picture, which a data set's shop art may make smaller.
  const Rect clip = kShopList.within(Rect{0, 0, b->width, b->height});
  // The blit target is shared by other drawing code, so it is saved here, pointed at this bitmap
  // for the ware pictures, and restored after the last row.
  const BlitTarget saved = GetBlitTarget();
  SetBlitTarget(b->pixels.data(), b->width);
  int top = kShopList.top + 8;
  int used = 0;
  for (int i = m_firstRow; i < static_cast<int>(all.size()) && top < kShopList.bottom; ++i) {
    const ShopRow& row = all[i];
    const bool isSelected = i == selected;
    const std::u16string text = ShopRowText(row.serial, *row.description, row.price, false);
    const int textHeight = RowTextHeight(text);
    const int artHeight = ArtHeightOf(row.graphic);
    const int h = std::max({kMinRowHeight, artHeight, textHeight});
    // A row takes at least 44 + 18 = 62 pixels, so at most three start before the list's bottom,
    // at 66, 128 and 190.
    if (used < 10) {
      const int nameTop = top + 2;
      // The name is at least 18 high but ends at the list's bottom: for a row at 190 it starts at
      // 192 and gets at most 44.
      ShowName(m_names[used++], kShopList.left + 62, nameTop, kNameWidth,
               std::min(std::max(textHeight, 18), kShopList.bottom - nameTop), text,
               isSelected ? kSelectedNameColour : kNameColour);
    }
    // Shows what is left to add, not the whole stock, so the number falls as the ware goes onto
    // the bill.
    DrawRightAligned(*b, kShopList.right, top + h - 4, kQuantityFont, isSelected ? 33 : 543,
                     std::to_string(availableOf(row)), clip);
    if (const uint16_t* art = GetArtImage(kStaticArtBase + row.graphic)) {
      // Low art is centred in the minimum height: 20 pixels high, it starts 12 below the row's
      // top. Art of 44 or more starts at the top.
      const int artTop = artHeight < kMinRowHeight ? top + (kMinRowHeight - artHeight) / 2 : top;
      // Hue numbers select entry n - 1; 60001 and above the first entry; a number past the table
      // draws plain.
      const int number = row.hue >= 60001 ? 2 : row.hue;
      SpanFunc span = CopySpanTransparent;
      if (row.hue != 0 && LookupHueNumber(number) != nullptr) {
        // A hue of 34 is stored as 33; 60001, turned into 2 above, is stored as 1.
        g_currentHue = number - 1;
        span = HueSpan;
      }
      BlitRleImageClipped(span, art, clip, kShopList.left + 2, artTop);
    }
    DrawGumpInRect(CopySpanTransparent, 57, clip, kShopList.left, top + h, b->pixels.data(), b->width, b->height);
    int pieceW = 0, pieceH = 0;
    GetGumpSize(58, pieceW, pieceH);
    int endW = 0, endH = 0;
    GetGumpSize(59, endW, endH);
    int leftW = 0, leftH = 0;
    GetGumpSize(57, leftW, leftH);
    // Repeats the middle piece between the two ends. A width of 0, as with missing art, would
    // never advance px, so the loop does not start then. The last piece may run under the right
    // end, which is drawn after it.
    for (int px = kShopList.left + leftW; pieceW > 0 && px < kShopList.right - endW; px += pieceW) {
      DrawGumpInRect(CopySpanTransparent, 58, clip, px, top + h, b->pixels.data(), b->width, b->height);
    }
    DrawGumpInRect(CopySpanTransparent, 59, clip, kShopList.right - endW, top + h, b->pixels.data(), b->width,
                   b->height);
    top += h + kSeparatorHeight;
  }
  // Gives the caller back its own target, with origin and pitch.
  SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
  placeThumb();
}

void ShopGump::placeThumb() { SetThumbPosition(m_thumb, m_firstRow, static_cast<int>(rows().size())); }

// While the signature runs, the shop refuses to scroll, by button or thumb, and to add wares.
bool ShopGump::billSigning() const {
  BillGump* b = bill();
  return b != nullptr && b->signing();
}

// The window also takes a point where its own picture is empty if an active child, such as a
// button, lies there.
bool ShopGump::hitTest(int localX, int localY) { return HitLayer(this, localX, localY) || ActiveChildTakesPoint(this, localX, localY); }

// Keeps the row's serial, layer and entry rather than its index. A row out of range leaves the
// selection as it was.
void ShopGump::selectRow(int row) {
  const std::vector<ShopRow> all = rows();
  if (row < 0 || row >= static_cast<int>(all.size())) return;
  m_selectedSerial = all[row].serial;
  m_selectedLayer = all[row].layer;
  m_selectedEntry = all[row].entry;
}

// m_clickState is 0 when idle, 1 after a first press and 2 after a second one in time. The release
// and the tick decide what the press meant.
void ShopGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  // The window is checked again after being raised, before its members are written.
  if (!Live(this)) return;
  m_pressed = true;
  m_dragging = false;
  pressX = x_;
  pressY = y_;
  m_pressRow = rowAt(x_, y_);
  if (m_pressRow >= 0) {
    selectRow(m_pressRow);
    rebuildList();
  }
  // Only a second press within the double-click time moves on to state 2; a later one starts over
  // as a first press.
  if (m_clickState == 1 && CurrentTick() - m_pressTime <= GetDoubleClickTime()) {
    m_clickState = 2;
  } else {
    m_clickState = 1;
    m_pressTime = CurrentTick();
  }
}

void ShopGump::onMouseUp(int, int) {
  m_pressed = false;
  // A drag cancels the click. A double click adds the selected ware, while state 1 is left for
  // onMouseTick to settle.
  if (m_dragging) {
    m_dragging = false;
    m_clickState = 0;
  } else if (m_clickState == 2) {
    m_clickState = 0;
    if (selectedRow() >= 0) addSelected();
  }
  ReleaseCapturedGump(this);
}

// The row is looked up afresh and checked, since the stock may have changed while the double-click
// time ran out.
void ShopGump::singleClick() {
  const std::vector<ShopRow> all = rows();
  if (m_pressRow < 0 || m_pressRow >= static_cast<int>(all.size())) return;
  const ShopRow& row = all[m_pressRow];
  if (g_targeting && g_targetCallback) {
    if (WorldObject* object = FindObjectBySerial(row.serial)) g_targetCallback(object);
    // An active target cursor uses up the click even if no object has this serial, so no
    // properties open.
    return;
  }
  ShowItemProperties(row.serial, true, true);
}

void ShopGump::onMouseTick() {
  // Waits until a second press can no longer count as a double click; otherwise each double click
  // would also open the properties.
  if (m_clickState == 1 && !m_pressed && !m_dragging && CurrentTick() - m_pressTime > GetDoubleClickTime()) {
    m_clickState = 0;
    singleClick();
  }
}

void ShopGump::onMouseOver(int x_, int y_) {
  Gump::onMouseOver(x_, y_);
  const int row = rowAt(x_, y_);
  const std::vector<ShopRow> all = rows();
  if (row >= 0 && row < static_cast<int>(all.size())) {
    ShowHoveredItemProperties(all[row].serial, false);
  } else {
    HideHoveredItemProperties();
  }
}

void ShopGump::onMovedAside(int, int) {
  if (BillGump* b = bill()) MoveGumpTo(b, x + kBillOffsetX, y + kBillOffsetY, 1, 0);
}

void ShopGump::onMouseDrag(int x_, int y_) {
  if (!m_pressed) return;
  if (!m_dragging && (std::abs(x_ - pressX) > kDragDistance || std::abs(y_ - pressY) > kDragDistance)) {
    m_dragging = true;
  }
  // A press on a row does not move the window, but it still counts as a drag, so its release adds
  // nothing.
  if (!m_dragging || m_pressRow >= 0) return;
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
  if (BillGump* b = bill()) MoveGumpTo(b, x + kBillOffsetX, y + kBillOffsetY, 1, 0);
}

void ShopGump::onRightMouseUp(int, int) {
  // The mouse capture is given up before the window is destroyed.
  ReleaseCapturedGump(this);
  destroy();
}

void ShopGump::onThumbMove(int offset, int trackLength, Gump*) {
  if (billSigning() || trackLength <= 0) return;
  const int count = static_cast<int>(rows().size());
  if (count == 0) return;
  // The product is formed in 64 bits so that a large row count cannot overflow it. Halfway down a
  // track of 188, offset 94 with 10 rows gives row 5.
  m_firstRow = std::clamp(static_cast<int>(int64_t{offset} * count / trackLength), 0, count - 1);
  rebuildList();
}

void ShopGump::scrollBy(int step) {
  if (billSigning()) return;
  const int count = static_cast<int>(rows().size());
  m_firstRow = std::clamp(m_firstRow + step, 0, std::max(count - 1, 0));
  rebuildList();
}

void ShopGump::addSelected() {
  if (billSigning()) return;
  const std::vector<ShopRow> all = rows();
  const int row = selectedRow();
  if (row < 0) return;
  const ShopRow& r = all[row];
  // Shift takes the whole stack at once: the amount is passed as at most 1000, and addToBuyList
  // cuts it to 999.
  if (m_mode == kBuy && platform::GetKeyModifiers().shift) {
    addToBuyList(r.layer, r.serial, static_cast<int>(std::min<uint32_t>(r.amount, 1000)));
  } else {
    // Stopping the count at 100 changes nothing in the step, which is at its largest from 50 on.
    m_repeat = std::min(m_repeat + 1, 100);
    const int step = StepLimit(m_repeat);
    if (m_mode == kBuy) {
      addToBuyList(r.layer, r.serial, step);
    } else {
      addToSellList(r.entry, step);
    }
  }
  rebuildList();
}

void ShopGump::listChanged() {
  if (BillGump* b = bill()) b->rebuildList();
}

void ShopGump::addToBuyList(uint8_t layer, uint32_t serial, int delta) {
  Item* item = ItemIn(VendorContainer(owner, layer), serial);
  auto line = std::find_if(m_list.begin(), m_list.end(), [&](const ShoppingListLine& l) { return l.serial == serial; });
  auto limited = [&](int quantity) {
    // A ware no longer in its box allows a quantity of 0, so a line that still names it is
    // dropped.
    if (item == nullptr) return 0;
    if (layer == 26) quantity = std::min<int64_t>(quantity, item->amount);
    if (layer == 27) quantity = std::min(quantity, 1);
    return std::min(quantity, kMaxQuantity);
  };
  // A new line needs the ware to be there and, on layer 26, to have an amount. The last two values
  // are the entry, unused when buying, and the quantity, which ChangeListLine fills in.
  ChangeListLine(m_list, line, delta, item != nullptr && (layer == 27 || item->amount != 0), limited,
                 {layer, serial, 0, 0});
  listChanged();
}

void ShopGump::addToSellList(int entry, int delta) {
  if (entry < 0 || entry >= static_cast<int>(m_entries.size())) return;
  const ShopEntry& e = m_entries[entry];
  // Matched by entry rather than serial, so each entry of the sell list gets a line of its own.
  auto line = std::find_if(m_list.begin(), m_list.end(), [&](const ShoppingListLine& l) { return l.entry == entry; });
  auto limited = [&](int quantity) { return std::min({quantity, static_cast<int>(e.amount), kMaxQuantity}); };
  ChangeListLine(m_list, line, delta, true, limited, {0, e.serial, static_cast<uint16_t>(entry), 0});
  listChanged();
}

void ShopGump::changeLine(size_t index, int delta) {
  if (index >= m_list.size()) return;
  // A copy, because the change may erase this very line from m_list.
  const ShoppingListLine line = m_list[index];
  if (m_mode == kBuy) {
    addToBuyList(line.layer, line.serial, delta);
  } else {
    addToSellList(line.entry, delta);
  }
  rebuildList();
}

void ShopGump::clearList() {
  m_list.clear();
  rebuildList();
  listChanged();
}

// Summed in 64 bits, as one line of 999 can already exceed 32. A ware that has left its box, or an
// entry out of range, adds nothing.
uint64_t ShopGump::total() const {
  uint64_t sum = 0;
  for (const ShoppingListLine& line : m_list) {
    uint64_t price = 0;
    if (m_mode == kSell) {
      if (line.entry < m_entries.size()) price = m_entries[line.entry].price;
    } else if (Item* item = ItemIn(VendorContainer(owner, line.layer), line.serial)) {
      price = item->vendorPrice;
    }
    sum += price * line.quantity;
  }
  return sum;
}

void ShopGump::setGold(uint32_t value) {
  m_gold = value;
  // Only the bill shows the gold, so the ware list is not marked for drawing.
  redrawLater(false, true);
}

void ShopGump::sendOffer() {
  // The list stays as it is after sending; it is emptied when FinishShopping gets flag 1, or when
  // the shop closes.
  m_offerSent = true;
  // Room for 16 bytes and 7 more per line: three lines make 37.
  std::vector<uint8_t> message(16 + 7 * m_list.size());
  if (m_mode == kSell) {
    std::vector<SellReplyItem> items;
    for (const ShoppingListLine& line : m_list) items.push_back({line.serial, line.quantity});
    BuildSellReply(message, ownerSerial, items);
  } else {
    std::vector<BuyReplyItem> items;
    for (const ShoppingListLine& line : m_list) items.push_back({line.layer, line.serial, line.quantity});
    BuildBuyReply(message, ownerSerial, items);
  }
  SendGameMessage(message.data());
}

void ShopGump::resetAfterOffer() {
  m_offerSent = false;
  m_list.clear();
  rebuildList();
  if (BillGump* b = bill()) {
    // The bill goes back to its first line before it is drawn, so it does not start from the old
    // scroll position.
    b->resetThumb();
    b->rebuildList();
  }
}

// An unlisted ware needs only the shop's list redrawn. A listed one has its bill line judged as
// well, at once or, during a VendorStockChange, when that ends.
void ShopGump::onVendorItemChanged(uint32_t itemSerial) {
  if (m_mode != kBuy || m_closing) return;
  const bool listed = std::any_of(m_list.begin(), m_list.end(),
                                  [&](const ShoppingListLine& l) { return l.serial == itemSerial; });
  if (!listed) {
    redrawLater(true, false);
    return;
  }
  if (g_vendorStockChanges > 0) {
    // The ware may be on its way back: the line is judged once the message has put every ware in place.
    if (!m_billCheckDue) {
      // The flag keeps the shop from being noted twice; the end of the stock change clears it.
      m_billCheckDue = true;
      BillsToCheck().emplace_back(this);
    }
    return;
  }
  checkBillLine(itemSerial);
  redrawLater(true, true);
}

void ShopGump::checkBillLine(uint32_t itemSerial) {
  auto line = std::find_if(m_list.begin(), m_list.end(), [&](const ShoppingListLine& l) { return l.serial == itemSerial; });
  if (line == m_list.end()) return;
  Item* item = ItemIn(VendorContainer(owner, line->layer), itemSerial);
  if (item == nullptr) {
    // The ware has gone from its box, so its line goes too and the player is told.
    m_list.erase(line);
    ShowSystemMessage(0, 3, "Item removed from shopping list.");
  } else if (line->layer == 26 && item->amount < line->quantity) {
    // With 20 on the bill and 12 left, the line becomes 12. With none left, the message still
    // appears and the line is then erased.
    line->quantity = item->amount;
    const std::u16string name = ShopRowText(itemSerial, item->vendorName, item->vendorPrice, true);
    char text[200];
    // A long name is cut so that the message fits into 199 characters and its terminator.
    std::snprintf(text, sizeof text, "%s dropped to quantity (%d).", Narrow(name).c_str(), item->amount);
    ShowSystemMessage(0, 3, text);
    if (line->quantity == 0) m_list.erase(line);
  }
}

VendorStockChange::VendorStockChange() {
  // Only the outermost change takes the snapshot; an inner one would record wares that have
  // already lost their price.
  if (g_vendorStockChanges++ > 0) return;
  std::vector<ListedWare>& wares = ListedWares();
  wares.clear();
  for (ShopGump* shop : OpenShops()) {
    if (!Live(shop) || shop->m_mode != ShopGump::kBuy || shop->m_closing) continue;
    for (const ShoppingListLine& line : shop->m_list) {
      if (const Item* item = ItemIn(VendorContainer(shop->owner, line.layer), line.serial)) {
        // The description is copied, since the item itself may be released before the change ends.
        wares.push_back({shop->ownerSerial, line.layer, line.serial, item->vendorPrice, item->vendorName});
      }
    }
  }
}

VendorStockChange::~VendorStockChange() {
  if (--g_vendorStockChanges > 0) return;
  std::vector<LiveRef<ShopGump>> due;
  // Both lists are taken over and left empty before the work starts, so what is noted meanwhile
  // goes into a fresh list.
  due.swap(BillsToCheck());
  std::vector<ListedWare> wares;
  wares.swap(ListedWares());
  for (const LiveRef<ShopGump>& noted : due) {
    ShopGump* shop = noted.get();
    if (shop == nullptr) continue;
    // Cleared ahead of the checks, so a later stock change can note this shop again.
    shop->m_billCheckDue = false;
    if (shop->m_closing) continue;
    for (const ListedWare& ware : wares) {
      if (ware.vendor != shop->ownerSerial) continue;
      Item* back = ItemIn(VendorContainer(shop->owner, ware.layer), ware.serial);
      // Restores the saved values only where both are blank: a price or name that has arrived from
      // the server stays.
      if (back != nullptr && back->vendorPrice == 0 && back->vendorName.empty()) {
        back->vendorPrice = ware.price;
        back->vendorName = ware.description;
      }
    }
    // The serials are copied first because checkBillLine may erase lines from the list being read.
    std::vector<uint32_t> serials;
    for (const ShoppingListLine& line : shop->m_list) serials.push_back(line.serial);
    for (uint32_t serial : serials) shop->checkBillLine(serial);
    shop->redrawLater(true, true);
  }
}

void ShopGump::redrawLater(bool list, bool billToo) {
  // Either flag being set means the shop is already in ShopsDue, so several changes before the
  // next drawing lead to one entry and one redraw.
  const bool noted = m_rebuildDue || m_billDue;
  m_rebuildDue = m_rebuildDue || list;
  m_billDue = m_billDue || billToo;
  if (!noted) ShopsDue().emplace_back(this);
}

void RebuildChangedShops() {
  std::vector<LiveRef<ShopGump>> due;
  // Taken over by swapping, so a shop noted during the redraw goes into the new list and not into
  // the one being walked.
  due.swap(ShopsDue());
  for (const LiveRef<ShopGump>& noted : due) {
    ShopGump* shop = noted.get();
    if (shop == nullptr) continue;
    const bool list = shop->m_rebuildDue, billToo = shop->m_billDue;
    // Cleared before the drawing starts; were they still set, a change noted meanwhile would not
    // get the shop into ShopsDue again.
    shop->m_rebuildDue = shop->m_billDue = false;
    if (list) shop->rebuildList();
    if (billToo) shop->listChanged();
  }
}

uint32_t ShopGump::getVendorAmount(uint32_t serial) const {
  for (const ShopRow& row : rows()) {
    if (row.serial == serial) return availableOf(row);
  }
  return 0;
}

uint32_t ShopGump::getListedAmount(uint32_t serial) const { return static_cast<uint32_t>(listedQuantity(serial)); }

void ShopGump::onDestroy() {
  // Set first, because releasing the wares below can report them as changed, and
  // onVendorItemChanged then returns at once.
  m_closing = true;
  m_offerSent = true;
  std::erase(OpenShopList(), this);
  if (Live(owner) && owner->gump == this) owner->gump = nullptr;
  m_entries.clear();
  m_list.clear();
  // The vendor's stock is sent again on the next visit.
  ContainerItem* stock = VendorContainer(owner, 26);
  ContainerItem* resale = VendorContainer(owner, 27);
  if (stock != nullptr && resale != nullptr) {
    WorldWalkGuard guard;
    // Takes the first ware again and again until the box is empty, so each release has to unlink
    // its item from the chain.
    for (ContainerItem* box : {stock, resale}) {
      while (box->contents != nullptr) box->contents->release();
    }
  }
  // The shop lets go of the bill and the bill of the shop before the bill is destroyed; otherwise
  // the bill's onDestroy would turn round and destroy this shop again.
  BillGump* b = bill();
  m_bill = nullptr;
  if (b != nullptr) {
    b->forgetShop();
    b->destroy();
  }
}

// ---------------------------------------------------------------------------------------------
// The bill

BillGump::BillGump(int x_, int y_, ShopGump* shop_, int sellMode)
    : Gump(x_, y_, 0, nullptr, 1, 260, 230), m_shop(shop_), m_sell(sellMode != 0), m_art(sellMode ? 2163 : 2161) {
  m_typeName = "bill gump";
  // The list is not drawn here: ShopGump::init does that once its m_bill is set.
  MakeLayer(this, m_art, 260, 230);
  for (HtmlTextControl*& text : m_texts) {
    text = new HtmlTextControl(this, 0, kNameFlags, 0, 1);
    text->active = false;
    text->noHit = true;
  }
  m_thumb = new ThumbGump(236, 66, 1, 154, this, 2088);
  AddGump(m_thumb, this);
  AddGump(new ButtonGump(232, 50, 251, 62, 0, kAutoRepeatButton, 0,
                         [](Gump& g) {
                           static_cast<BillGump&>(g).resetRepeat();
                           static_cast<BillGump&>(g).scrollBy(-1);
                         },
                         0),
          this);
  AddGump(new ButtonGump(232, 156, 251, 171, 0, kAutoRepeatButton, 0,
                         [](Gump& g) {
                           static_cast<BillGump&>(g).resetRepeat();
                           static_cast<BillGump&>(g).scrollBy(1);
                         },
                         0),
          this);
  AddGump(new ButtonGump(34, 196, 54, 218, 0, kPushButton, 0, [](Gump& g) { static_cast<BillGump&>(g).accept(); }, 0),
          this);
  AddGump(new ButtonGump(207, 200, 223, 215, 0, kPushButton, 0, [](Gump& g) { static_cast<BillGump&>(g).clear(); }, 0),
          this);
}

// Null once the shop is gone; the methods that need it then do nothing.
ShopGump* BillGump::shop() const { return Live(m_shop) ? m_shop : nullptr; }

void BillGump::drawArt() { DrawArtInto(this, m_art); }

void BillGump::rebuildList() {
  ShopGump* s = shop();
  Bitmap16* b = layers[0].bitmap.get();
  if (s == nullptr || b == nullptr) return;
  drawArt();
  for (HtmlTextControl* text : m_texts) {
    if (Live(text)) text->active = false;
  }
  const std::vector<ShoppingListLine>& list = s->shoppingList();
  // Lines may have been removed since the last drawing, so the first visible one is brought back
  // into range.
  m_firstLine = std::clamp(m_firstLine, 0, std::max(static_cast<int>(list.size()) - 1, 0));
  const std::vector<ShopRow> all = s->rows();
  const Rect clip{0, 0, b->width, b->height};
  int used = 0;
  for (int i = m_firstLine, top = kBillList.top + 2; i < static_cast<int>(list.size()) && top < kBillList.bottom - 2;
       ++i, top += kBillRowHeight) {
    const ShoppingListLine& line = list[i];
    // Stays null for a ware no longer among the rows; such a line shows its quantity without a
    // name.
    const ShopRow* row = nullptr;
    for (const ShopRow& r : all) {
      if (m_sell ? r.entry == line.entry : r.serial == line.serial) row = &r;
    }
    const std::string quantity = std::to_string(line.quantity);
    // Right-aligned to x 44, but a wide number starts no further left than x 19.
    const int qx = std::max(kBillList.left + 27 - AsciiTextWidth(kQuantityFont, quantity.c_str()), kBillList.left + 2);
    DrawAsciiText(qx, top + 12, kQuantityFont, 543, quantity.c_str(), b->pixels.data(), b->width, clip);
    if (row != nullptr && used < 10) {
      ShowName(m_texts[used++], kBillList.left + 37, top, 130, kBillRowHeight,
               ShopRowText(row->serial, *row->description, row->price, m_sell), kNameColour);
    }
  }
  const uint64_t sum = s->total();
  // A sale shows only the total; a purchase shows the total and, to its right, the player's gold.
  if (m_sell) {
    DrawAsciiText(188, 172, kQuantityFont, 902, std::to_string(sum).c_str(), b->pixels.data(), b->width, clip);
  } else {
    DrawAsciiText(70, 171, kQuantityFont, 902, std::to_string(sum).c_str(), b->pixels.data(), b->width, clip);
    DrawAsciiText(188, 171, kQuantityFont, 902, std::to_string(s->gold()).c_str(), b->pixels.data(), b->width, clip);
  }
  layoutRowButtons();
}

// Gives each visible line a raise and a lower button. The pairs are created when first needed,
// then kept and reused by position.
void BillGump::layoutRowButtons() {
  ShopGump* s = shop();
  const size_t count = s ? s->shoppingList().size() : 0;
  size_t visible = 0;
  for (int top = kBillList.top + 2; m_firstLine + static_cast<int>(visible) < static_cast<int>(count) &&
                                    top < kBillList.bottom - 2;
       top += kBillRowHeight) {
    if (visible >= m_raise.size()) {
      const size_t slot = visible;
      auto* raise = new ButtonGump(0, 0, 0, kAutoRepeatButton, 0,
                                   [slot](Gump& g) {
                                     auto& billGump = static_cast<BillGump&>(g);
                                     billGump.raiseQuantity(static_cast<size_t>(billGump.m_firstLine) + slot);
                                   },
                                   55, 55, 0);
      auto* lower = new ButtonGump(0, 0, 0, kAutoRepeatButton, 0,
                                   [slot](Gump& g) {
                                     auto& billGump = static_cast<BillGump&>(g);
                                     billGump.lowerQuantity(static_cast<size_t>(billGump.m_firstLine) + slot);
                                   },
                                   56, 56, 0);
      AddGump(raise, this);
      AddGump(lower, this);
      m_raise.push_back(raise);
      m_lower.push_back(lower);
    }
    ButtonGump* pair[2] = {m_raise[visible], m_lower[visible]};
    const int xs[2] = {kBillList.right - 42, kBillList.right - 22};
    for (int k = 0; k < 2; ++k) {
      if (!Live(pair[k])) continue;
      pair[k]->x = xs[k];
      pair[k]->y = top + 8;
      // At most 17 high, cut at the list's bottom; a button without art keeps a pressable size.
      pair[k]->width = std::max(pair[k]->width, 16);
      // The first line's button starts at 76 and gets the full 17. The third starts at 146 and is
      // cut to 10 by the list's end at 156.
      pair[k]->height = std::clamp(kBillList.bottom - (top + 8), 1, 17);
      pair[k]->pixelHitTest = 0;
      pair[k]->active = true;
    }
    ++visible;
  }
  // Pairs beyond the visible lines are hidden, not removed, and return when the list grows.
  for (size_t i = visible; i < m_raise.size(); ++i) {
    if (Live(m_raise[i])) m_raise[i]->active = false;
    if (Live(m_lower[i])) m_lower[i]->active = false;
  }
}

void BillGump::stepQuantity(size_t line, int sign) {
  ShopGump* s = shop();
  if (m_signing || s == nullptr) return;
  // A fresh press of a button starts the steps again; its repeats accelerate.
  if (buttonPressWord == 0) {
    m_repeat = 0;
    buttonPressWord = 1;
  }
  m_repeat = std::min(m_repeat + 1, 100);
  // The tenth repeat on the lower button, for example, changes the line by -2.
  s->changeLine(line, sign * ShopRepeatStep(m_repeat));
  rebuildList();
}

void BillGump::raiseQuantity(size_t line) { stepQuantity(line, 1); }
void BillGump::lowerQuantity(size_t line) { stepQuantity(line, -1); }

void BillGump::clear() {
  ShopGump* s = shop();
  if (m_signing || s == nullptr) return;
  s->clearList();
  resetThumb();
  rebuildList();
}

void BillGump::resetThumb() {
  m_firstLine = 0;
  SetThumbPosition(m_thumb, 0, 1);
}

// Sends nothing itself: it starts the signature, and update() sends the offer at its end. Until
// then clearing, scrolling and quantity steps are refused, and another press does not restart it.
void BillGump::accept() {
  if (m_signing) return;
  m_signing = true;
  m_revealed = 0;
}

void BillGump::scrollBy(int step) {
  ShopGump* s = shop();
  if (m_signing || s == nullptr) return;
  const int count = static_cast<int>(s->shoppingList().size());
  m_firstLine = std::clamp(m_firstLine + step, 0, std::max(count - 1, 0));
  SetThumbPosition(m_thumb, m_firstLine, count);
  rebuildList();
}

// Turns the thumb's offset into a line in the same proportion as ShopGump::onThumbMove does for
// rows.
void BillGump::onThumbMove(int offset, int trackLength, Gump*) {
  ShopGump* s = shop();
  if (m_signing || s == nullptr || trackLength <= 0) return;
  const int count = static_cast<int>(s->shoppingList().size());
  if (count == 0) return;
  m_firstLine = std::clamp(static_cast<int>(int64_t{offset} * count / trackLength), 0, count - 1);
  rebuildList();
}

void BillGump::update() {
  if (!m_signing) return;
  const char* name = g_characterName[0] != '\0' ? g_characterName : "NoName";
  // The name's width plus 2, but at most 124; a longer name is cut off there.
  const int full = std::min(AsciiTextWidth(kSignatureFont, name) + 2, kSignatureMaxWidth);
  m_revealed = std::min(m_revealed + kSignatureStep, full);
  if (Bitmap16* b = layers[0].bitmap.get()) {
    // The name is drawn aside and copied in as far as it is revealed, colour 0 transparent.
    Bitmap16 signature(static_cast<uint16_t>(std::max(full, 1)), 24);
    DrawAsciiText(0, 18, kSignatureFont, kSignatureHue, name, signature.pixels.data(), signature.width,
                  Rect{0, 0, signature.width, signature.height});
    for (int row = 0; row < signature.height && 194 + row < b->height; ++row) {
      // Copies from column 0 each time, so the part already revealed returns if the bill was
      // redrawn in between. The bounds also hold for a smaller bill picture.
      for (int col = 0; col < m_revealed && 74 + col < b->width; ++col) {
        const uint16_t p = signature.pixels[static_cast<size_t>(row) * signature.width + col];
        if (p != 0) b->pixels[static_cast<size_t>(194 + row) * b->width + 74 + col] = p;
      }
    }
  }
  if (m_revealed >= full) {
    // Cleared before sending, so the offer goes out once per signature.
    m_signing = false;
    if (ShopGump* s = shop()) s->sendOffer();
  }
}

bool BillGump::hitTest(int localX, int localY) { return HitLayer(this, localX, localY) || ActiveChildTakesPoint(this, localX, localY); }

int BillGump::lineAt(int localX, int localY) const {
  ShopGump* s = shop();
  if (s == nullptr || localX < kBillList.left || localX >= kBillList.right || localY < kBillList.top + 2) return -1;
  const int index = m_firstLine + (localY - kBillList.top - 2) / kBillRowHeight;
  if (localY >= kBillList.bottom - 2 + kBillRowHeight) return -1;
  return index < static_cast<int>(s->shoppingList().size()) ? index : -1;
}

void BillGump::onMouseDown(int x_, int y_) {
  if (ShopGump* s = shop()) s->bringToFront(0);
  if (!Live(this)) return;
  m_pressed = true;
  m_dragging = false;
  pressX = x_;
  pressY = y_;
  m_pressLine = lineAt(x_, y_);
  m_pressTime = CurrentTick();
  // The bill has no double click: each press starts a single click, which onMouseTick completes
  // after the double-click time.
  m_clickState = 1;
}

void BillGump::onMouseUp(int, int) {
  m_pressed = false;
  if (m_dragging) m_clickState = 0;
  m_dragging = false;
  ReleaseCapturedGump(this);
}

void BillGump::onMouseTick() {
  ShopGump* s = shop();
  if (m_clickState != 1 || m_pressed || CurrentTick() - m_pressTime <= GetDoubleClickTime()) return;
  m_clickState = 0;
  // The list may have become shorter since the press, so the line is checked again before it is
  // read.
  if (s == nullptr || m_pressLine < 0 || m_pressLine >= static_cast<int>(s->shoppingList().size())) return;
  ShowItemProperties(s->shoppingList()[m_pressLine].serial, true, true);
}

void BillGump::onMouseOver(int x_, int y_) {
  Gump::onMouseOver(x_, y_);
  ShopGump* s = shop();
  const int line = lineAt(x_, y_);
  if (s != nullptr && line >= 0) {
    ShowHoveredItemProperties(s->shoppingList()[line].serial, false);
  } else {
    HideHoveredItemProperties();
  }
}

void BillGump::onMouseDrag(int x_, int y_) {
  if (!m_pressed) return;
  if (!m_dragging && (std::abs(x_ - pressX) > kDragDistance || std::abs(y_ - pressY) > kDragDistance)) {
    m_dragging = true;
  }
  // Unlike in the shop, a drag that starts on a line moves the window too.
  if (!m_dragging) return;
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
  if (ShopGump* s = shop()) MoveGumpTo(s, x - kBillOffsetX, y - kBillOffsetY, 1, 0);
}

void BillGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  // onDestroy takes the shop along, so a right click on the bill ends the whole visit.
  destroy();
}

void BillGump::onDestroy() {
  ShopGump* s = shop();
  // The link to the shop is kept only in the local copy, and the shop forgets the bill before it
  // is destroyed, so its onDestroy does not come back here.
  m_shop = nullptr;
  if (s != nullptr) {
    s->forgetBill();
    s->destroy();
  }
}

// ---------------------------------------------------------------------------------------------
// The world's and the server's ways in

void CloseShopGumpOf(uint32_t vendorSerial) {
  // Walks a copy, since destroying a shop erases it from the open list.
  for (ShopGump* shop : OpenShops()) {
    if (Live(shop) && shop->vendorSerial() == vendorSerial) shop->destroy();
  }
}

void RebuildShopLists() {
  // The list itself can be walked here, because redrawLater only sets flags and notes the shop;
  // none closes on the way.
  for (ShopGump* shop : OpenShopList()) shop->redrawLater(true, true);
}

void SetShopGold(uint32_t gold) {
  for (ShopGump* shop : OpenShops()) {
    if (Live(shop)) shop->setGold(gold);
  }
}

void NotifyVendorItemChanged(uint32_t itemSerial, uint32_t vendorSerial) {
  for (ShopGump* shop : OpenShops()) {
    if (Live(shop) && shop->vendorSerial() == vendorSerial) shop->onVendorItemChanged(itemSerial);
  }
}

bool ShopOffersSerial(uint32_t serial) {
  for (ShopGump* shop : OpenShops()) {
    // Both amounts count: a ware whose whole stock is on the bill has none available but is still
    // offered.
    if (Live(shop) && (shop->getVendorAmount(serial) != 0 || shop->getListedAmount(serial) != 0)) return true;
  }
  return false;
}

ShopGump* OpenSellList(uint32_t vendorSerial, std::vector<ShopEntry> entries) {
  WorldObject* vendor = FindObjectBySerial(vendorSerial);
  // Checked before the old shop is closed, so a serial that names no mobile leaves the open
  // windows as they are.
  if (vendor == nullptr || !vendor->isMobile()) return nullptr;
  // Closing the vendor's earlier shop first also frees its gump pointer for the new one to take.
  CloseShopGumpOf(vendorSerial);
  auto* shop = new ShopGump(100, 0, vendor, std::move(entries));
  AddGump(shop, nullptr);
  // The bill was added during construction, before the shop itself, so it is raised again to stand
  // in front.
  if (BillGump* b = shop->bill()) b->bringToFront(0);
  return shop;
}

// Flag 1 empties the list and keeps the shop open for another offer, and 0 closes it; other values
// change nothing.
void FinishShopping(uint32_t vendorSerial, uint8_t flag) {
  if (FindObjectBySerial(vendorSerial) == nullptr) return;
  for (ShopGump* shop : OpenShops()) {
    if (!Live(shop) || shop->vendorSerial() != vendorSerial) continue;
    if (flag == 1) {
      shop->resetAfterOffer();
    } else if (flag == 0) {
      // The earlier value is put back afterwards rather than false, so a caller that had already
      // set it keeps its setting.
      const bool saved = g_suppressConnectionLost;
      g_suppressConnectionLost = true;
      shop->destroy();
      g_suppressConnectionLost = saved;
    }
  }
}
