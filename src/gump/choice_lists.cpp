/*
 * Two list gumps paint their rows into a bitmap of their own, and draw() merely copies that
 * bitmap, so new entries, scrolling or hover show up after redraw(). The scroll list stores the
 * point of a press and picks from the mouse tick, then hides itself and notifies its listener. The
 * panel hands a press straight to its owner instead. Entries live in parallel vectors sharing one
 * index.
 */
#include "gump/choice_lists.h"

#include <algorithm>

#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "shell/cursor.h"
#include "view/fonts.h"
#include "view/spans.h"

namespace {

constexpr uint16_t kDefaultRowColour = 902;
constexpr uint16_t kHoverRowColour = 53;
constexpr uint16_t kPanelHoverColour = 33;

bool Valid(const Gump* gump) { return gump && IsValidObject(gump, __FILE__, __LINE__); }

void RowMetrics(int font, int& height, int& baseline) {
  int w = 0;
  height = 0;
  baseline = 0;
  MeasureAsciiText(font, "Aq", &w, &height, &baseline);
  // rowAt() divides by this height and ScrollChoiceList::redraw() steps by it, so a font that
  // measures nothing must not leave it at zero.
  if (height <= 0) height = 14;
}

// The bitmap is made on first use and then kept, so a later change of width or height doesn't
// resize it. Negative sizes become 0 first, because -1 cast to 16 bits would ask for 65535.
Bitmap16& OwnBitmap(Gump* gump) {
  if (gump->layers.empty()) gump->layers.resize(1);
  if (!gump->layers[0].bitmap) {
    gump->layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(gump->width, 0)),
                                                        static_cast<uint16_t>(std::max(gump->height, 0)));
    gump->pitch = gump->width;
  }
  return *gump->layers[0].bitmap;
}

}  // namespace

ScrollChoiceList::ScrollChoiceList(Gump* owner, int art, int w, int h)
    : Gump(0, 0, 0, nullptr, 1, w, h), m_art(art) {
  m_typeName = "scrollchoice gump";
  (void)owner;
  // The rows end where the arrow column starts: with w = 200 and h = 100 the rectangle runs from
  // (20, 10) to (180, 75), and both arrows stand at x = 180.
  listRect = Rect{20, 10, w - 20, h - 25};
  const int arrowX = w - 19;
  upArrow = new ButtonGump(arrowX - 1, 0, 0, kAutoRepeatButton, 0,
                           [](Gump& list) { static_cast<ScrollChoiceList&>(list).scrollUp(); }, 250, 251, 0);
  upArrow->hoverArt = 250;
  AddGump(upArrow, this);
  downArrow = new ButtonGump(arrowX - 1, h - 21, 0, kAutoRepeatButton, 0,
                             [](Gump& list) { static_cast<ScrollChoiceList&>(list).scrollDown(); }, 252, 253, 0);
  downArrow->hoverArt = 252;
  AddGump(downArrow, this);
  redraw();
}

void ScrollChoiceList::addEntry(int id, const std::string& text) {
  if (entryCount() >= kChoiceListCapacity) return;
  ids.push_back(id);
  texts.push_back(text.substr(0, 79));
}

int ScrollChoiceList::rowHeight() const {
  int h = 0, b = 0;
  RowMetrics(rowFont, h, b);
  return h;
}

void ScrollChoiceList::redraw() {
  Bitmap16& b = OwnBitmap(this);
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawNinePieceBackground(0, 0, width - 20, height, m_art, b, true);
  int rh = 0, baseline = 0;
  RowMetrics(rowFont, rh, baseline);
  const Rect clip{0, listRect.top, listRect.right, listRect.bottom};
  int top = listRect.top;
  // The test is on a row's top, so the last row may be cut by the clip. With a list from 10 to 75
  // and rows of 14, tops are 10, 24, 38, 52 and 66, the fifth reaching past 75.
  for (int i = firstRow; i < entryCount() && top < listRect.bottom; ++i, top += rh) {
    const uint16_t colour = i == hoverRow ? kHoverRowColour : kDefaultRowColour;
    DrawAsciiTextEllipsis(listRect.left, top + baseline, rowFont, colour, texts[size_t(i)].c_str(), b.pixels.data(),
                          b.width, clip);
  }
}

void ScrollChoiceList::scrollUp() {
  if (firstRow <= 0) return;
  --firstRow;
  redraw();
}

void ScrollChoiceList::scrollDown() {
  // Scrolling stops with the last entry on the top row. An empty list compares 0 with -1 and
  // returns as well.
  if (firstRow >= entryCount() - 1) return;
  ++firstRow;
  redraw();
}

void ScrollChoiceList::draw(const Rect& clip) {
  if (active) BlitOwnBitmap(this, clip);
}

bool ScrollChoiceList::hitTest(int x_, int y_) { return active && x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

int ScrollChoiceList::rowAt(int x_, int y_) const {
  if (x_ < listRect.left || x_ >= listRect.right || y_ < listRect.top || y_ >= listRect.bottom) return -1;
  // With firstRow 3, top 10 and rows of 14, y = 40 gives 3 + 30 / 14 = 5.
  const int row = firstRow + (y_ - listRect.top) / rowHeight();
  return row < entryCount() ? row : -1;
}

void ScrollChoiceList::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  pressed = 1;
  // Starting at 1 makes the first tick pick. If the point holds no row, the press stays and the
  // same point is tried again on every second tick until release.
  pickCounter = 1;
  bringToFront(0);
}

void ScrollChoiceList::onMouseTick() {
  if (!pressed) return;
  if (++pickCounter < 2) return;
  pickCounter = 0;
  pick(pressX, pressY);
}

void ScrollChoiceList::pick(int x_, int y_) {
  const int row = rowAt(x_, y_);
  if (row < 0) return;
  pressed = 0;
  active = false;
  pickedIndex = row;
  // Notified last, so the listener already finds the list hidden and pickedIndex set. A null
  // listenerGump skips the validity check.
  if (listener && (!listenerGump || Valid(listenerGump))) listener->notify(listenerCode);
}

void ScrollChoiceList::onMouseUp(int, int) {
  // A release before the tick clears the press, so nothing is picked.
  pressed = 0;
  ReleaseCapturedGump(this);
}

void ScrollChoiceList::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (closable) active = false;
}

void ScrollChoiceList::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  const int row = rowAt(x_, y_);
  // Mouse moves within one row cost no repaint.
  if (row == hoverRow) return;
  hoverRow = row;
  redraw();
}

void ScrollChoiceList::onMouseLeave() {
  if (hoverRow == -1) return;
  hoverRow = -1;
  redraw();
}

CPanelChoiceGump::CPanelChoiceGump(int x_, int y_, int w, int h, Gump* owner, InputControl* input, int art)
    : Gump(x_, y_, 0, nullptr, 1, w, h), ownerGump(owner), linkedInput(input), m_art(art) {
  m_typeName = "CPanelChoiceGump";
  artId = art;
  redraw();
}

void CPanelChoiceGump::addChoice(int id, const std::string& text, uint16_t colour) {
  if (static_cast<int>(ids.size()) >= kChoiceListCapacity) return;
  ids.push_back(id);
  texts.push_back(text.substr(0, 79));
  colours.push_back(colour);
}

void CPanelChoiceGump::redraw() {
  Bitmap16& b = OwnBitmap(this);
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawNinePieceBackground(0, 0, width, height, m_art, b, true);
  int rh = 0, baseline = 0;
  RowMetrics(9, rh, baseline);
  const Rect clip{0, 0, b.width, b.height};
  for (size_t i = 0; i < texts.size(); ++i) {
    // Hover recolours all rows together; a stored colour of 0 stands for the default one.
    const uint16_t colour = panelHover ? kPanelHoverColour : (colours[i] ? colours[i] : kDefaultRowColour);
    int w = 0, h = 0, bl = 0;
    MeasureAsciiText(9, texts[i].c_str(), &w, &h, &bl);
    // One entry stands centred in its panel.
    const int top = (height - rh * static_cast<int>(texts.size())) / 2 + rh * static_cast<int>(i);
    // Rows are centred as a block: height 60 with two rows of 14 puts their tops at 16 and 30. A
    // text wider than the panel starts at x = 0.
    DrawAsciiTextEllipsis(std::max(0, (width - w) / 2), top + baseline, 9, colour, texts[i].c_str(), b.pixels.data(),
                          b.width, clip);
  }
}

void CPanelChoiceGump::draw(const Rect& clip) {
  if (active) BlitOwnBitmap(this, clip);
}

bool CPanelChoiceGump::hitTest(int x_, int y_) { return active && x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

void CPanelChoiceGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  bringToFront(0);
  if (Valid(ownerGump)) ownerGump->onChildChanged(this);
}

void CPanelChoiceGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }

void CPanelChoiceGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  cancelled = 1;
}

void CPanelChoiceGump::onMouseOver(int, int) {
  ResetCursor(0);
  if (panelHover) return;
  panelHover = 1;
  redraw();
}

void CPanelChoiceGump::onMouseLeave() {
  if (!panelHover) return;
  panelHover = 0;
  redraw();
}
