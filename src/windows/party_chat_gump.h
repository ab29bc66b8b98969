// The party chat window: a small framed log of the party's messages, moved by dragging, closed by its
// button or a right click. One at a time; it stays open when the transient windows close.
#pragma once

#include "base/validity.h"

#include <string>

#include "gump/panel_gump.h"

class ButtonGump;
class TextLogControl;

class PartyChatGump : public PanelGump {
 public:
  PartyChatGump(int x, int y, int width, int height);

  bool isPartyChatGump() const override { return true; }
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void resize(int width, int height, int) override;
  void onScrollExtent(int position, int range, int) override;
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) override;
  void onScrollBarStep(int command, ScrollBarControl*) override;

  // Appends a line in the "PartyMessageColor" colour.
  void addLine(const std::u16string& text);
  const TextLogControl* log() const { return m_log; }

 protected:
  void onDestroy() override;

 private:
  void layout();
  LogPanelFrame frame() const;
  FrameStrip* m_top = nullptr;
  FrameStrip* m_bottom = nullptr;
  FrameStrip* m_left = nullptr;
  FrameStrip* m_right = nullptr;
  ScrollBarControl* m_scrollBar = nullptr;
  TextLogControl* m_log = nullptr;
  ButtonGump* m_close = nullptr;
};

extern LiveRef<PartyChatGump> g_partyChatGump;
// Brings the open chat to the front, or opens it at 1, 1 (200 x 100) with the line "Party Chat",
// but only when the player is in the party.
PartyChatGump* OpenPartyChat();
