// Context menus: the popup list of actions the server offers for one object. A single click asks
// for it (0xBF 0x13), the server's entries (0xBF 0x14) open the menu at the click, and the entry
// chosen goes back (0xBF 0x15).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap16.h"
#include "gump/gump.h"

constexpr uint16_t kContextEntryDisabled = 0x01;
constexpr uint16_t kContextEntryHidden = 0x02;   // left out of the first display
constexpr uint16_t kContextEntryColoured = 0x20;
constexpr uint16_t kContextEntryExtra40 = 0x40;
constexpr uint16_t kContextEntryExtra84 = 0x84;

struct ContextMenuEntry {
  uint32_t cliloc = 0;  // 3,000,000 + the number sent
  uint16_t tag = 0;     // what a choice sends back
  uint16_t colour = 0;
  uint16_t flags = 0;
  uint16_t extra84 = 0;  // kept, not used
  uint16_t extra40 = 0;
};

struct ContextMenuData {
  std::vector<ContextMenuEntry> entries;
  int x = 0, y = 0;  // the press the menu was asked with
  uint32_t requestedSerial = 0;
  uint16_t leading = 0;  // the first field of 0x14, kept, not used
};
extern ContextMenuData g_contextMenuData;

class ContextMenuGump : public Gump {
 public:
  // Mode 1: the entries without flag 0x02 (and a button for the rest); mode 2: every entry.
  ContextMenuGump(int mode, const ContextMenuData& data);
  bool hitTest(int localX, int localY) override;
  void onMouseUp(int localX, int localY) override;
  void onRightMouseUp(int localX, int localY) override;
  void onMouseOver(int localX, int localY) override;
  void onMouseLeave() override;
  bool drawsTransparent() const override { return true; }
  bool isDisposable() const override { return true; }

  int mode;
  uint32_t serial;
  std::vector<uint16_t> tags;  // of the shown entries, in display order
  int widest = 0;
  int textHeight = 0;
  int lineHeight = 0;
  int row = -1;  // highlighted row
  Bitmap16 normal;
  Bitmap16 highlighted;

 protected:
  void onDestroy() override;

 private:
  int rowAt(int localX, int localY) const;
  // Ends the world highlight this menu set, if it still holds.
  void dropHighlight();
  void compose();
};

// The open menu's gump, and whether a menu is shown.
extern LiveRef<Gump> g_contextMenu;
extern bool g_contextMenuActive;

// Asks the server for the object's menu; false (and nothing sent) unless menus are allowed.
bool RequestContextMenu(uint32_t serial);
// 0xBF 0x14, read from the cursor after the subcommand. A body cut short changes nothing.
void HandleContextMenuDisplay(const uint8_t* message, int32_t cursor);
// Opens the menu from g_contextMenuData (mode 1 first display, 2 every entry).
void ShowContextMenu(int mode);
bool IsContextMenuOpen();
// True when the screen point lies on the open menu.
bool ContextMenuContainsPoint(int x, int y);
// Destroys the open menu, if any.
void CloseContextMenu();
