// The small menu the chat window opens: a framed list of one-line entries with a scroll bar, at most
// 11 rows shown; picking an entry reports its text to the window.
#pragma once

#include <string>
#include <vector>

#include "gump/panel_gump.h"

class TextLogControl;

class PopupList : public PanelGump {
 public:
  // background: a gump art as a negative number, or a 555 colour.
  PopupList(Gump* chatWindow, const std::vector<std::u16string>& entries, int background);
  void relayout();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onScrollExtent(int position, int range, int source) override;
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;

  FrameStrip* top = nullptr;
  FrameStrip* bottom = nullptr;
  FrameStrip* left = nullptr;
  FrameStrip* right = nullptr;
  TextLogControl* log = nullptr;
  ScrollBarControl* scrollBar = nullptr;

 protected:
  void onDestroy() override;

 private:
  void layout();
  LogPanelFrame frame() const;
};
