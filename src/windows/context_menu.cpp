/*
 * Asks the server for an object's context menu, reads the reply and shows its entries as a window
 * whose row under the pointer is highlighted. A request records the press position and serial in
 * g_contextMenuData, and the reply is accepted only for that serial. The window is then built from
 * that shared data, first without the hidden entries and, when its extra button is used, again
 * with all of them. Two full pictures are drawn once at construction, and pointer movement only
 * copies rows between them. Releasing the button over a row sends its tag back, and a release
 * closes the menu whether or not a row was hit.
 */
#include "windows/context_menu.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/unicode_text.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "l10n/cliloc.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/server_addresses.h"
#include "view/cursor.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

// Outlives the window: reopening with every entry reads the same position, serial and entries
// again, with no second request to the server.
ContextMenuData g_contextMenuData;
LiveRef<Gump> g_contextMenu;
bool g_contextMenuActive = false;

namespace {

constexpr int kMargin = 12;
constexpr int kEdgeGap = 10;
constexpr int kContextMenuFrameArt = 2620;
constexpr int kMoreArt = 5602, kMorePressedArt = 5606;
constexpr uint16_t kDisabledColour = 0xCA52;
constexpr uint16_t kContextMenuTextColour = 0xFFFF;
constexpr uint16_t kHighlightFill = 0xB18C;
constexpr uint32_t kClilocBase = 3000000;

bool MenusAllowed() { return HasCharacterListFlag(3) || g_editServerAddress != 0; }

void InvalidateRequestedObject(uint32_t serial) {
  if (WorldObject* object = FindObjectBySerial(serial)) InvalidateObjectRect(object);
}

// A null tag sends the serial alone, as the menu request does; the answer to a chosen row adds the
// entry's tag after it.
void SendGeneralSerial(uint16_t subcommand, uint32_t serial, const uint16_t* tag) {
  uint8_t message[16];
  BuildGeneralCommand(message, subcommand);
  PacketWriteU32(message, serial);
  if (tag != nullptr) PacketWriteU16(message, *tag);
  SendGameMessage(message);
}

void DrawEntry(Bitmap16& b, const std::u16string& text, int y, uint16_t colour) {
  const Rect clip{0, 0, b.width, b.height};
  DrawUnicodeText(b.pixels.data(), b.width, text.c_str(), kMargin, y, colour, clip);
}

// Opens the menu again with every entry (the first display's button).
void ShowFullContextMenu(Gump&) {
  CloseContextMenu();
  ShowContextMenu(2);
}

}  // namespace

ContextMenuGump::ContextMenuGump(int menuMode, const ContextMenuData& data)
    : Gump(0, 0, 0, nullptr, 1, 0, 0), mode(menuMode), serial(data.requestedSerial) {
  m_typeName = "context menu gump";
  int h = 0, extra = 0;
  // One sample string sets the height of every row. It is saved in lineHeight because h is
  // overwritten as each entry is measured below.
  MeasureUnicodeTextLine(u"jL", nullptr, &h, &extra);
  lineHeight = h;
  std::vector<const ContextMenuEntry*> shown;
  std::vector<std::u16string> texts;
  bool leftOut = false;
  for (const ContextMenuEntry& e : data.entries) {
    // Hidden entries are dropped in mode 1 only. The skip comes before the three pushes, so shown,
    // texts and tags stay parallel and a row number indexes all of them.
    if (mode == 1 && (e.flags & kContextEntryHidden)) {
      leftOut = true;
      continue;
    }
    shown.push_back(&e);
    texts.push_back(GetCliloc(e.cliloc));
    int w = 0;
    MeasureUnicodeTextLine(texts.back().c_str(), &w, &h, &extra);
    widest = std::max(widest, w);
    tags.push_back(e.tag);
  }
  // With three rows of 18 pixels the text takes 54 and the window 78, before any button is added.
  textHeight = static_cast<int>(shown.size()) * lineHeight;
  width = widest + 2 * kMargin;
  height = textHeight + 2 * kMargin;
  // The button sits below the text area, where rowAt answers -1, and the window grows to hold it.
  // This must precede the bitmaps, which are created at the final height.
  if (mode == 1 && leftOut) {
    auto* more = new ButtonGump(kMargin + 10, textHeight + 2 * kMargin - 5, 0, kPushButton, 0, ShowFullContextMenu,
                                kMoreArt, kMorePressedArt, 0);
    AddGump(more, this);
    height += more->height + kMargin;
  }
  // The plain picture is drawn in the layer the screen shows (and kept as `normal`), so that its
  // texts are written where the window shows them (what the glyph watch reports).
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& plain = *layers[0].bitmap;
  highlighted = Bitmap16(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  DrawPieceFrame(kContextMenuFrameArt, plain, true);
  // Every pixel at odd x and odd y lets the world show through, a fine checkerboard.
  for (int py = 1; py < height; py += 2) {
    // Done before the texts are drawn, so that no holes are punched in the letters.
    for (int px = 1; px < width; px += 2) plain.pixels[static_cast<size_t>(py * width + px)] = 0;
  }
  std::fill(highlighted.pixels.begin(), highlighted.pixels.end(), kHighlightFill);
  for (size_t i = 0; i < shown.size(); ++i) {
    const ContextMenuEntry& e = *shown[i];
    const int y = kMargin + static_cast<int>(i) * lineHeight;
    const bool disabled = e.flags & kContextEntryDisabled;
    const uint16_t colour = disabled                            ? kDisabledColour
                            : (e.flags & kContextEntryColoured) ? e.colour
                                                                : kContextMenuTextColour;
    DrawEntry(plain, texts[i], y, colour);
    // A highlighted entry loses its own colour for the common text colour, but a disabled one
    // stays in the disabled colour.
    DrawEntry(highlighted, texts[i], y, disabled ? kDisabledColour : kContextMenuTextColour);
  }
  // Copied only once frame and texts are complete, since compose restores the window from it.
  normal = plain;
  const int screenW = g_gameWindowSize.width, screenH = g_gameWindowSize.height;
  // A menu that would cross the right edge is moved back inside: 200 wide at x 700 on an 800
  // screen, it lands at 800 - 200 - 10 = 590. The bottom edge works alike.
  x = data.x + width < screenW ? data.x : screenW - width - kEdgeGap;
  y = data.y + height < screenH ? data.y : screenH - height - kEdgeGap;
  // A menu larger than the screen would get a negative position here; its top left corner is kept
  // visible instead.
  x = std::max(x, 0);
  y = std::max(y, 0);
}

bool ContextMenuGump::hitTest(int localX, int localY) {
  return localX >= 0 && localY >= 0 && localX < width && localY < height;
}

// Gives the row under a local point, or -1 in the margins and below the text. With rows of 18
// pixels, y 50 gives (50 - 12) / 18 = row 2.
int ContextMenuGump::rowAt(int localX, int localY) const {
  if (localX < kMargin || localX > kMargin + widest || localY < kMargin || localY >= kMargin + textHeight) return -1;
  if (lineHeight <= 0) return -1;
  return (localY - kMargin) / lineHeight;
}

void ContextMenuGump::compose() {
  Bitmap16& out = *layers[0].bitmap;
  // Starting from the plain picture removes the previous row's highlight; with no row pointed at,
  // nothing more is needed.
  out.pixels = normal.pixels;
  if (row < 0) return;
  const int top = kMargin + row * lineHeight;
  for (int py = top; py < std::min<int>(top + lineHeight, height); ++py) {
    const size_t start = static_cast<size_t>(py * width + kMargin);
    const size_t count = static_cast<size_t>(std::min(widest, width - kMargin));
    std::copy_n(highlighted.pixels.begin() + static_cast<ptrdiff_t>(start), count,
                out.pixels.begin() + static_cast<ptrdiff_t>(start));
  }
}

void ContextMenuGump::onMouseOver(int localX, int localY) {
  // The object the menu is for is shown highlighted in the world while the pointer is on the menu.
  WorldObject* object = FindObjectBySerial(serial);
  // Tested so that the object is marked for redrawing once, when the highlight changes, and not at
  // every pointer move.
  if (object != nullptr && g_player != nullptr && g_player->hoveredSerial != serial) {
    g_player->hoveredSerial = serial;
    g_player->highlightingGump = this;
    InvalidateObjectRect(object);
  }
  ResetCursor(0);
  const int now = rowAt(localX, localY);
  if (now == row) return;
  row = now;
  compose();
}

void ContextMenuGump::onMouseLeave() {
  dropHighlight();
  InvalidateRequestedObject(serial);
  row = -1;
  compose();
}

void ContextMenuGump::onMouseUp(int localX, int localY) {
  const int chosen = rowAt(localX, localY);
  // The object may have gone while the menu was open; then nothing is sent, but the menu still
  // closes.
  if (chosen >= 0 && chosen < static_cast<int>(tags.size()) && FindObjectBySerial(serial) != nullptr) {
    SendGeneralSerial(0x15, serial, &tags[static_cast<size_t>(chosen)]);
  }
  CloseContextMenu();
}

void ContextMenuGump::onRightMouseUp(int, int) { CloseContextMenu(); }

void ContextMenuGump::dropHighlight() {
  // Only the gump that set the highlight may clear it, so one taken over by another gump is left
  // alone.
  if (g_player == nullptr || g_player->highlightingGump != this) return;
  g_player->hoveredSerial = 0;
  g_player->highlightingGump = nullptr;
}

void ContextMenuGump::onDestroy() {
  // Must come before dropHighlight, which clears the field this test reads.
  if (g_player != nullptr && g_player->highlightingGump == this) InvalidateRequestedObject(serial);
  dropHighlight();
  // Covers a menu destroyed other than through CloseContextMenu, which clears both globals itself
  // beforehand.
  if (g_contextMenu == this) {
    g_contextMenu = nullptr;
    g_contextMenuActive = false;
  }
}

bool RequestContextMenu(uint32_t serial) {
  if (!MenusAllowed()) return false;
  // Closed before the serial is replaced, because closing redraws the object named by the old
  // requestedSerial.
  CloseContextMenu();
  g_contextMenuData.x = g_mouseDownPosition.x;
  g_contextMenuData.y = g_mouseDownPosition.y;
  g_contextMenuData.requestedSerial = serial;
  SendGeneralSerial(0x13, serial, nullptr);
  return true;
}

void HandleContextMenuDisplay(const uint8_t* message, int32_t cursor) {
  uint16_t leading = 0;
  uint32_t serial = 0;
  uint8_t count = 0;
  if (!PacketReadU16(message, cursor, leading) || !PacketReadU32(message, cursor, serial) ||
      !PacketReadU8(message, cursor, count)) {
    return;
  }
  if (serial != g_contextMenuData.requestedSerial || FindObjectBySerial(serial) == nullptr) return;
  // Read into a local list, so a message that ends early leaves the stored entries and the open
  // menu as they were.
  std::vector<ContextMenuEntry> entries(count);
  for (ContextMenuEntry& e : entries) {
    uint16_t offset = 0;
    if (!PacketReadU16(message, cursor, e.tag) || !PacketReadU16(message, cursor, offset) ||
        !PacketReadU16(message, cursor, e.flags)) {
      return;
    }
    e.cliloc = kClilocBase + offset;
    // The optional fields follow in this fixed order, each present only when its flag is set;
    // reading one out of turn would shift all later entries.
    if ((e.flags & kContextEntryExtra84) && !PacketReadU16(message, cursor, e.extra84)) return;
    if ((e.flags & kContextEntryExtra40) && !PacketReadU16(message, cursor, e.extra40)) return;
    if ((e.flags & kContextEntryColoured) && !PacketReadU16(message, cursor, e.colour)) return;
  }
  g_contextMenuData.entries = std::move(entries);
  g_contextMenuData.leading = leading;
  CloseContextMenu();
  ShowContextMenu(1);
}

void ShowContextMenu(int mode) {
  auto* menu = new ContextMenuGump(mode, g_contextMenuData);
  g_contextMenu = menu;
  g_contextMenuActive = true;
  AddGump(menu, nullptr);
  menu->bringToFront(0);
}

bool IsContextMenuOpen() { return g_contextMenuActive && IsValidObject(g_contextMenu, __FILE__, __LINE__); }

bool ContextMenuContainsPoint(int x, int y) {
  // The local position is worked out only for a live menu, as g_contextMenu may be null otherwise.
  if (!IsContextMenuOpen()) return false;
  ToGumpLocalPosition(g_contextMenu, x, y);
  return g_contextMenu->hitTest(x, y);
}

void CloseContextMenu() {
  g_contextMenuActive = false;
  if (g_contextMenu == nullptr) return;
  Gump* menu = g_contextMenu;
  // Cleared before the destruction, so that nothing run by it finds the dying window as the
  // current menu.
  g_contextMenu = nullptr;
  InvalidateRequestedObject(g_contextMenuData.requestedSerial);
  DestroyGump(menu);
}
