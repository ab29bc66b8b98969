// The frame strip, message log and scroll bar of the GM chat window: the same controls as their
// twins, told apart as GM chat parts (not panel gumps) by mass closes, with no tooltip taken from
// their window, the log in the chat font with a fixed space width of 6 and no shading, and the bar
// two pixels wider than its track art.
#pragma once

#include "gump/panel_gump.h"
#include "gump/text_log.h"

class GmChatFrameStrip : public FrameStrip {
 public:
  using FrameStrip::FrameStrip;
  bool isGMChatPart() const override { return true; }
  bool isPanelGump() const override { return false; }
  std::u16string getTooltipText(int screenX, int screenY) override { return Gump::getTooltipText(screenX, screenY); }
};

class GmChatTextLog : public TextLogControl {
 public:
  using TextLogControl::TextLogControl;
  bool isGMChatPart() const override { return true; }
  bool isPanelGump() const override { return false; }
  std::u16string getTooltipText(int screenX, int screenY) override { return Gump::getTooltipText(screenX, screenY); }
  ChatFont chatFont() const override;
};

class GmChatScrollBar : public ScrollBarControl {
 public:
  using ScrollBarControl::ScrollBarControl;
  bool isGMChatPart() const override { return true; }
  bool isPanelGump() const override { return false; }
  std::u16string getTooltipText(int screenX, int screenY) override { return Gump::getTooltipText(screenX, screenY); }

 protected:
  int extraWidth() const override { return 2; }
};
