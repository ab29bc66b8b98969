// The journal window: a resizable view over the journal's lines that follows the newest line unless
// its hold toggle is pressed, scrolled by arrows, thumb and paging on the track.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;
struct Bitmap16;
struct JournalEntry;

// The journal's lines as the journal window lays them out, shared by the mahjong table's text pane:
// a view starts at an entry (its journal number) with some pixel rows of it scrolled above a text
// area (inclusive edges), and every entry is wrapped to the area's width.
struct JournalTextArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// An entry's height wrapped to the area (8-bit entries indented by 2 after the first line); at least 1.
int JournalViewHeight(const JournalEntry& entry, const JournalTextArea& area);
// The view that ends with the newest entry, the entries above it as many as fit whole.
void LayoutJournalFromEnd(const JournalTextArea& area, uint64_t& firstEntry, int& offset);
// The view that starts that many pixel rows below the top of the oldest kept entry.
void PlaceJournalViewAtRow(const JournalTextArea& area, int64_t row, uint64_t& firstEntry, int& offset);
// The view for a scroll thumb at `position` of a track `trackLength` long, in a journal that holds
// entries: at the start the oldest entry's top, at the end the newest entry's last row, between them
// the row in proportion to the journal's whole height. Answers which of the three it was.
enum class JournalThumbPlace { kStart, kEnd, kBetween };
JournalThumbPlace PlaceJournalViewAtThumb(const JournalTextArea& area, int position, int trackLength,
                                          uint64_t& firstEntry, int& offset);
// The lines from the view's start down to the area's bottom, clipped to the area.
void DrawJournalLines(Bitmap16& layer, const JournalTextArea& area, uint64_t firstEntry, int offset);

// The open journal windows follow a line posted: each its view (to the newest unless held) and its
// thumb at once, its picture for the frame that shows it (drawn once however many lines a read posts).
void JournalWindowsFollowNewLine();
// The pictures of the journal windows that lines changed since they were drawn, drawn again: before
// the frame, and for whoever reads a window's picture between frames.
void DrawJournalWindowsBehind();

class JournalGump : public Gump {
 public:
  JournalGump(int x, int y);
  ~JournalGump() override;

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

  // A line was added: follow it unless held, then place the thumb; the picture is drawn before the
  // frame that shows it (DrawJournalWindowsBehind).
  void onJournalChanged();
  void layoutFromEnd();
  void redraw();
  void scrollUp();
  void scrollDown();
  void onHoldToggled();
  bool held() const;
  bool pictureBehind() const { return m_pictureBehind; }

  // The text area (inclusive edges).
  int textLeft = 38, textTop = 68, textRight = 0, textBottom = 0;
  uint64_t firstEntry = 0;  // the journal number of the first visible line
  int offset = 0;           // pixel rows of that line scrolled above the text area
  ThumbGump* thumb = nullptr;
  ButtonGump* hold = nullptr;

 private:
  JournalTextArea textArea() const { return {textLeft, textTop, textRight, textBottom}; }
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
  bool m_pictureBehind = false;  // lines came since its picture was drawn

 protected:
  void onDestroy() override;
};
