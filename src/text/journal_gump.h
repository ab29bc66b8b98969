// The journal window: a resizable view over the journal's lines that follows the newest line unless
// its hold toggle is pressed, scrolled by arrows, thumb and paging on the track.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;
struct JournalEntry;

class JournalGump : public Gump {
 public:
  JournalGump(int x, int y);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onThumbMove(int position, int trackLength, Gump* thumb) override;
  void resize(int width, int height, int) override;
  bool isJournalGump() const override { return true; }

  // A line was added: follow it unless held, then place the thumb and redraw.
  void onJournalChanged();
  void layoutFromEnd();
  void redraw();
  void scrollUp();
  void scrollDown();
  void onHoldToggled();
  bool held() const;

  // The text area (inclusive edges).
  int textLeft = 38, textTop = 68, textRight = 0, textBottom = 0;
  uint64_t firstEntry = 0;  // the journal number of the first visible line
  int offset = 0;           // pixel rows of that line scrolled above the text area
  ThumbGump* thumb = nullptr;
  ButtonGump* hold = nullptr;

 private:
  int viewHeight(const JournalEntry& entry) const;
  // The first visible line, moved to the oldest kept one when its own was dropped.
  const JournalEntry* first();
  void pressHold();
  void placeThumb();
  void computeTextArea();
  void makeLayers();
  void pageOnTrack();

  int m_topHeight = 0;
  int m_bottomHeight = 0;
  int m_clicks = 0;
  uint32_t m_pressTick = 0;
  int m_pressX = 0, m_pressY = 0;
  bool m_dragging = false;
  bool m_trackPressed = false;
  int m_trackTicks = 0;
};
