// The opaque single-bitmap gumps from which resizable text windows are built, with the operations
// through which a part tells its window about picks, scroll positions, scroll-bar movement, entered
// text, prompts and focus loss; the frame strip that borders such windows (its presses, drags and
// right clicks act on the window); and the vertical scroll bars: the panel scroll bar and the
// options window's pane, which report arrow steps and thumb drags and never scroll by themselves.
#pragma once

#include <string>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;
class ScrollBarControl;

class PanelGump : public Gump {
 public:
  // A 1 x 1 member with a zeroed bitmap, linked as the parent's frontmost child (none: top level).
  explicit PanelGump(Gump* parent);

  virtual void onChildEvent(const std::u16string& value, Gump* child);
  virtual void onScrollExtent(int, int, int) {}
  virtual int onTextEntered(const std::u16string&, Gump*) { return 1; }
  virtual void onScrollBarMoved(int, int, ScrollBarControl*) {}
  virtual void onScrollBarStep(int, ScrollBarControl*) {}
  virtual void onPromptCancelled(Gump*) {}
  virtual void onPromptConfirmed(Gump*, const std::u16string*, const std::u16string*) {}
  virtual void onFocusLost() {}

  void onMouseTick() override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  bool drawsTransparent() const override { return false; }
  bool isPanelGump() const override { return true; }
  void commitOnFocusLoss() override { onFocusLost(); }

  // Replaces the bitmap with a zeroed one of the size (the gump takes that size).
  Bitmap16& resizeBitmap(int w, int h);

 protected:
  // A frameless panel is only its children (drawn by Gump::drawChildren): the panel is hit where one
  // of them is.
  bool hitTestChildren(int x, int y);
  // A frameless panel moves with the pointer from a press anywhere its children leave to it.
  void startMove(int x, int y);
  void moveTo(int x, int y);
  void endMove() { m_moving = false; }

  // A 1 x 1 member with a zeroed bitmap that its own constructor links (or never links).
  struct Unlinked {};
  explicit PanelGump(Unlinked);

  bool m_moving = false;
  int m_grabX = 0, m_grabY = 0;
};

// The parent as a panel, or null.
PanelGump* PanelParent(const Gump* gump);

class FrameStrip : public PanelGump {
 public:
  explicit FrameStrip(Gump* parent);
  void setArt(int vertical, int art, int x, int y, int length);
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
};

class TextLogControl;

// The frame of the log panels (popup help, party chat, the chat's pop-up lists): four strips of art
// 2700 and 2701 around a scroll bar and the log beside it.
struct LogPanelFrame {
  FrameStrip* top = nullptr;
  FrameStrip* bottom = nullptr;
  FrameStrip* left = nullptr;
  FrameStrip* right = nullptr;
  ScrollBarControl* scrollBar = nullptr;
  TextLogControl* log = nullptr;
  // Places the parts in a panel of the size.
  void layout(int width, int height) const;
  // The panel's answers to its scroll bar and log: the thumb follows the log's extent, the log
  // follows the thumb and the arrows.
  void onScrollExtent(int position, int range) const;
  void onScrollBarMoved(int offset, int trackLength) const;
  void onScrollBarStep(int command) const;
};

// Tiles art down (across) the bitmap from (x, y) over `length` pixels, the last tile cut at the end;
// an art of no size tiles nothing.
void TileArtVertically(Bitmap16& bitmap, int art, int x, int y, int length);
void TileArtHorizontally(Bitmap16& bitmap, int art, int x, int y, int length);

// The arrows, track target and thumb that both scroll bars keep, in the same order.
struct ScrollBarParts {
  ButtonGump* up = nullptr;
  ButtonGump* down = nullptr;
  ButtonGump* pressedArrow = nullptr;
  ThumbGump* thumb = nullptr;
  uint8_t trackPressed = 0;
};

class ScrollBarControl : public PanelGump {
 public:
  explicit ScrollBarControl(Gump* parent);
  void setGeometry(int x, int y, int height);
  void setThumbPosition(int value, int count);
  void onCommand(int code) override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseTick() override;
  void onCaptureLost() override;
  void onMouseDrag(int x, int y) override;
  void onRightMouseUp(int x, int y) override;

  ScrollBarParts parts;

 protected:
  // Columns the bar is wider than its track art (left empty at the right).
  virtual int extraWidth() const { return 0; }
};

class OptionsScrollPane : public Gump {
 public:
  explicit OptionsScrollPane(Gump* optionsWindow);
  void setGeometry(int x, int y, int height);
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseTick() override;
  void onCaptureLost() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void onCommand(int code) override;

  ScrollBarParts parts;
};

// The draw of HTML text controls and the full-screen front-end gumps: while active, the current layer
// with colour 0 see-through where it meets the clip (no further than the gump's rectangle), then the
// children back to front.
void DrawTransparentWithChildren(Gump* gump, const Rect& clip);

// Places the thumb of either scroll bar at value / count of its track (a count of 0 taken as 1).
void SetScrollThumbPosition(ScrollBarParts& parts, int value, int count);
