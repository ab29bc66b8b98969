// Popup help: the small framed, scrolling window that shows the help text the server sends (0xB7)
// for the world object the pointer rests on, and whether popup help is on by default.
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <string>

#include "gump/panel_gump.h"

class TextLogControl;

class PopupHelpGump : public PanelGump {
 public:
  PopupHelpGump(int x, int y, int width, int height, const std::u16string& text);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  bool takesPress(int x, int y, bool right) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onScrollExtent(int position, int range, int source) override;
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;

  LogPanelFrame frame() const;

  TextLogControl* textLog = nullptr;
  ScrollBarControl* scrollBar = nullptr;
  FrameStrip* topStrip = nullptr;
  FrameStrip* bottomStrip = nullptr;
  FrameStrip* leftStrip = nullptr;
  FrameStrip* rightStrip = nullptr;

 protected:
  void onDestroy() override;
};

// The open popup, or null.
extern LiveRef<PopupHelpGump> g_popupHelpGump;
// Where the last dragged popup was left (sticky popups open there).
struct PopupHelpPosition {
  int x = 0, y = 0;
};
extern PopupHelpPosition g_popupHelpPosition;

// The server's item or mobile the pointer rests on, as the hover last found it where no window stands
// in front of the world (0: none), unless a press has met it since the pointer came to it. The help
// the server sends is that object's; help for another comes late, for an object the pointer has
// left, and opening it where the pointer now is would hide whatever the pointer rests on now; help
// for an object the player has pressed would open over what the press is doing (the second click
// of a double click, the item lifted).
extern uint32_t g_helpHoverSerial;

// Once, on the first help text: unless the settings said, popup help is off for English and on for
// any other language.
void InitPopupHelpDefault();
// Forgets that the default was decided (tests).
void ResetPopupHelpDefault();
void ShowPopupHelp(uint32_t serial, const std::u16string& text);
// 0xB7: length, serial, UTF-16 text (big-endian).
void HandleObjectHelpText(const uint8_t* message);
