// The draggable knob of scroll bars and sliders, moving along a straight track inside its parent
// and telling the parent where it is while dragged and when released; and the check box or radio
// button with an optional label, which flips on each click and tells its parent.
#pragma once

#include <string>
#include <vector>

#include "gump/gump.h"

class ThumbGump : public Gump {
 public:
  // trackEnd: the far end along the moving axis (the thumb's far edge may reach it).
  ThumbGump(int x, int y, int vertical, int trackEnd, Gump* parent, int art);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  bool isThumbGump() const override { return true; }

  // Offset from the track start and the track length along the thumb's axis.
  int offset() const { return vertical ? y - trackStartY : x - trackStartX; }
  int trackLength() const { return vertical ? trackEndY - trackStartY : trackEndX - trackStartX; }

  int vertical = 0;
  int hover = 0;
  int trackStartX = 0;
  int trackEndX = 0;
  int trackStartY = 0;
  int trackEndY = 0;
  int hoverArt = 0;
  int dragging = 0;
};

// Places the thumb at start + (end - start + 1) * value / count along its axis, within the track.
void SetThumbPosition(ThumbGump* thumb, int value, int count);

// What a journal view tells a thumb about where it stands in the journal.
class JournalScrollSource {
 public:
  virtual ~JournalScrollSource() = default;
  virtual int textLeft() const = 0;
  virtual int textRight() const = 0;
  virtual int firstVisibleEntry() const = 0;
  virtual int lineOffset() const = 0;
  // The journal's entry texts, oldest first.
  virtual std::vector<std::string> entryTexts() const = 0;
};
// Places the thumb by the journal view's place among the journal's wrapped entries.
void SetThumbPositionFromTextList(ThumbGump* thumb, const JournalScrollSource& journal);

class ToggleControl : public Gump {
 public:
  ToggleControl(int x, int y, int spare, int offArt, int onArt, int font, int colour, const std::string& label,
                int initialState, int disabledOffArt, int disabledOnArt);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  bool isToggleControl() const override { return true; }
  virtual void redraw();

  int onArt = 0;
  int disabledOffArt = 0;
  int disabledOnArt = 0;
  int hoverOffArt = 0;
  int hoverOnArt = 0;
  int pressed = 0;
  int hover = 0;
  uint8_t on = 0;
  int disabled = 0;
};
