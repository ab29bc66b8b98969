// The property popup on servers with object property lists: one window that shows the list of the
// object under the cursor or the one clicked, in one of four modes ("ItemPropsMode"): at a fixed
// place after a hover of 400 ms (0), always up (1), beside the cursor after the hover (2), or beside
// the press point after a single click, for a time that grows with the list (3). It folds rather
// than closes; in the cursor-bound modes a small icon can hold the folded popup.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"
#include "gump/icon_gump.h"

class ButtonGump;
class HtmlTextControl;
class ItemPropertiesIconGump;

class ItemPropGump : public Gump {
 public:
  // Folded, at the saved place.
  ItemPropGump(int x, int y);
  void draw(const Rect& clip) override;
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onCommand(int) override { fold(); }
  bool isItemPropGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // by the pointer or where the player left it
  bool isDisposable() const override { return false; }

  // Minimized, the texts hidden; "Always Up" becomes "Follow Mouse"; back at the saved place.
  void fold();
  void repaint();
  bool folded() const { return minimized != 0; }

  std::u16string titleText, bodyText;
  bool hasBody = false;
  uint16_t titleColour = 0x7FE0;
  ItemPropertiesIconGump* icon = nullptr;
  ButtonGump* closeButton = nullptr;
  HtmlTextControl* titleControl = nullptr;
  HtmlTextControl* bodyControl = nullptr;

 protected:
  void onDestroy() override;

 private:
  int m_clickState = 0;
  uint32_t m_clickTime = 0;
  bool m_held = false;
  bool m_moved = false;
};

// The small icon that holds a folded popup in modes 2 and 3; a double click moves to the next mode.
class ItemPropertiesIconGump : public IconGump {
 public:
  ItemPropertiesIconGump(int x, int y, ItemPropGump* popup);
  void activate(int, int) override;
  ItemPropGump* popup;

 protected:
  void onDestroy() override;
};

// The popup, from EnterWorld on; null outside the world.
extern LiveRef<ItemPropGump> g_itemPropGump;
// Makes the popup at the saved place (folded, or open in "Always Up").
void CreateItemPropGump();
// The saved popup position.
extern int g_itemPropX, g_itemPropY;

// Asks to show an object's list: a click request acts only in "Single Click", a hover never there;
// in modes 0 and 2 the same serial must be hovered for 400 ms.
void ShowItemProperties(uint32_t serial, bool fromClick, bool valueFlag);
// The pointer rests on an object that shows its properties (the world view, containers, shop and
// bill rows): its popup is asked for in the hover modes unless it is the one shown or waited for.
void ShowHoveredItemProperties(uint32_t serial, bool valueFlag);
// The pointer rests on nothing that shows properties: a shown or awaited popup is hidden.
void HideHoveredItemProperties();
// The hover ended: the popup folds (not before its time in "Single Click"; never in "Always Up").
void HideItemProperties();
// Lays the popup out again for the shown object; keepIfShown leaves an unfolded popup as it is.
void RefreshItemProperties(bool keepIfShown);
// Per gump update: the popup's activity, the single-click timeout and the hover timer.
void UpdateItemPropertiesHover();
// Values of 4 and above become 0; the request queue follows the mode; `store` writes the option.
void SetItemPropsMode(int mode, bool store);
// The shown and waiting serials (0 for none).
uint32_t ShownItemPropertiesSerial();
