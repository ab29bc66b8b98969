/*
 * Builds the parts of framed scrolling panels: edge strips, scroll bars tiled from gump art, and
 * the layout that joins them to a text log. Both kinds of scroll bar keep their arrows and thumb
 * in a ScrollBarParts and share the functions that place them and turn a press on the track into a
 * press on an arrow. Commands and thumb moves climb from the bar to its parent; a log's frame
 * hands them to the log and sets the thumb from the extent it is told.
 */
#include "gump/panel_gump.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_text.h"
#include "gump/text_log.h"
#include "gump/thumb_gump.h"
#include "gump/waiting_gump.h"

namespace {

// The local point of `from` in `to`'s coordinates.
void Convert(const Gump* from, const Gump* to, int& x, int& y) {
  // Goes by way of absolute coordinates, so neither gump has to be the other's parent.
  GetGumpAbsolutePosition(from, x, y);
  ToGumpLocalPosition(to, x, y);
}

std::u16string TextOf(int number) {
  // Both -123 and -1 stand for no text.
  if (number == -123 || number == -1) return {};
  const WideString* text = GetGumpText(number);
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

void Tile(Bitmap16& b, int art, int x, int y, int length, bool vertical) {
  const GumpSize size = GumpArtSizeOrNone(art);
  const int step = vertical ? size.h : size.w;
  // A step of 0, from art without a size, would keep the loop below from ever ending.
  if (step <= 0 || length <= 0) return;
  const Rect clip = vertical ? Rect{x, y, b.width, std::min<int>(y + length, b.height)}
                             : Rect{x, y, std::min<int>(x + length, b.width), b.height};
  // Every tile is drawn from its start and cut by clip: a length of 50 with art 20 high puts tiles
  // at 0, 20 and 40, and the last shows 10 rows.
  for (int t = vertical ? y : x; t < (vertical ? y : x) + length; t += step) {
    const int px = vertical ? x : t, py = vertical ? t : y;
    DrawGumpInRect(CopySpan, art, clip, px, py, b.pixels.data(), b.width, b.height);
  }
}

ButtonGump* Arrow(Gump* bar, int normal, int pressed, int value) {
  auto* arrow = new ButtonGump(0, 0, 0, kAutoRepeatButton, 0, ForwardButtonClick, normal, pressed, 0);
  arrow->value = value;
  arrow->reportsValue = 1;
  AddGump(arrow, bar);
  return arrow;
}

void MakeParts(Gump* bar, ScrollBarParts& parts) {
  parts.up = Arrow(bar, 250, 251, 0);
  parts.down = Arrow(bar, 252, 253, 1);
  // Only a placeholder with an empty track; PlaceParts replaces it once the bar has a height.
  parts.thumb = new ThumbGump(0, 0, 1, 0, bar, 254);
  AddGump(parts.thumb, bar);
}

// The down arrow to the bottom and a new thumb over the track between the arrows.
void PlaceParts(Gump* bar, ScrollBarParts& parts) {
  // Reads the bar's height, so the bar must be resized first. The thumb is made anew because its
  // track is given at construction: a bar of 200 with arrows of 20 gives 20 to 180.
  if (KZ_IS_VALID(parts.down)) parts.down->y = bar->height - parts.down->height;
  if (KZ_IS_VALID(parts.thumb)) parts.thumb->destroy();
  const int upHeight = KZ_IS_VALID(parts.up) ? parts.up->height : 0;
  const int downHeight = KZ_IS_VALID(parts.down) ? parts.down->height : 0;
  parts.thumb = new ThumbGump(0, upHeight, 1, bar->height - downHeight, bar, 254);
  AddGump(parts.thumb, bar);
}

// A press on the track acts as a press on the arrow on that side of the thumb.
void TrackDown(Gump* bar, ScrollBarParts& parts, int x, int y) {
  const int thumbTop = KZ_IS_VALID(parts.thumb) ? parts.thumb->y : 0;
  // The arrow is remembered, so that tick and release go to the same one even after the thumb has
  // moved past the pointer.
  parts.pressedArrow = y < thumbTop ? parts.up : parts.down;
  if (!KZ_IS_VALID(parts.pressedArrow)) return;
  int ax = x, ay = y;
  Convert(bar, parts.pressedArrow, ax, ay);
  parts.trackPressed = 1;
  parts.pressedArrow->onMouseDown(ax, ay);
}

void TrackUp(Gump* bar, ScrollBarParts& parts, int x, int y) {
  parts.trackPressed = 0;
  SetCapturedGump(nullptr);
  if (!KZ_IS_VALID(parts.pressedArrow)) return;
  int ax = x, ay = y;
  Convert(bar, parts.pressedArrow, ax, ay);
  parts.pressedArrow->onMouseUp(ax, ay);
}

void TrackTick(ScrollBarParts& parts) {
  // The press was on the bar, so the ticks reach the bar; passing them on lets the auto-repeat
  // arrow go on.
  if (parts.trackPressed && KZ_IS_VALID(parts.pressedArrow)) parts.pressedArrow->onMouseTick();
}

// The track held when the bar was hidden: the arrow it holds is let go with it.
void TrackLost(ScrollBarParts& parts) {
  parts.trackPressed = 0;
  if (KZ_IS_VALID(parts.pressedArrow)) parts.pressedArrow->onCaptureLost();
}

}  // namespace

PanelGump::PanelGump(Gump* parent_) : Gump(0, 0, 0, nullptr, 1, 1, 1) {
  layers[0].bitmap = std::make_unique<Bitmap16>(1, 1);
  AddGump(this, parent_);
}

// Joins no list; whoever makes the panel has to add it.
PanelGump::PanelGump(Unlinked) : Gump(0, 0, 0, nullptr, 1, 1, 1) {
  layers[0].bitmap = std::make_unique<Bitmap16>(1, 1);
}

void DrawTransparentWithChildren(Gump* gump, const Rect& clip) {
  if (!KZ_IS_VALID(gump) || !gump->active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  // No more of the bitmap than the gump's own rectangle.
  const Rect screen{ax, ay, ax + gump->width, ay + gump->height};
  if (RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    gump->blitCurrentBitmap(overlap);
  }
  // The children get the whole clip, not the overlap, so one that reaches beyond its parent is
  // still drawn.
  gump->drawChildren(clip);
}

PanelGump* PanelParent(const Gump* gump) {
  Gump* p = KZ_IS_VALID(gump) ? gump->parent : nullptr;
  return KZ_IS_VALID(p) ? dynamic_cast<PanelGump*>(p) : nullptr;
}

// Climbs from panel to panel until an override takes the event or a parent isn't a panel. Each
// level names itself as the sender, so a handler sees its direct child, not the origin.
void PanelGump::onChildEvent(const std::u16string& value, Gump*) {
  if (PanelGump* p = PanelParent(this)) p->onChildEvent(value, this);
}

void PanelGump::onMouseTick() {
  if (KZ_IS_VALID(parent)) parent->onMouseTick();
}

std::u16string PanelGump::getTooltipText(int screenX, int screenY) {
  // Its own text comes first, then the parent's; artId is used only at the top of the chain.
  if (tooltipTextId != -123 && tooltipTextId != -1) return TextOf(tooltipTextId);
  if (KZ_IS_VALID(parent)) return parent->getTooltipText(screenX, screenY);
  return TextOf(artId);
}

// Replaces the bitmap, so a reference from an earlier call is dead afterwards. Negative sizes, as
// from a frame lower than its two strips, become 0.
Bitmap16& PanelGump::resizeBitmap(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  if (layers.empty()) layers.resize(1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  return *layers[0].bitmap;
}

bool PanelGump::hitTestChildren(int x_, int y_) {
  int sx = x_, sy = y_;
  GetGumpAbsolutePosition(this, sx, sy);
  for (Gump* child = firstChild; child; child = child->next) {
    // An invalid child ends the walk, since its next pointer can't be followed.
    if (!KZ_IS_VALID(child)) return false;
    int cx = sx, cy = sy;
    ToGumpLocalPosition(child, cx, cy);
    if (child->hitTest(cx, cy)) return true;
  }
  return false;
}

void PanelGump::startMove(int x_, int y_) {
  m_moving = true;
  m_grabX = x_;
  m_grabY = y_;
}

void PanelGump::moveTo(int x_, int y_) {
  // The point is in the gump's own coordinates, so its distance from the grab point is what the
  // gump still has to move.
  if (m_moving) MoveGumpBy(this, x_ - m_grabX, y_ - m_grabY, 1, 1);
}

// The strips take the full width; the sides, bar and log share what is left between them. At 300
// by 200, with strips 10 high, sides 8 wide and arrows 15 wide, the sides are 180 high and the log
// starts at x 23 with a width of 269.
void LogPanelFrame::layout(int w, int h) const {
  int stripW = 0, stripH = 0, sideW = 0, sideH = 0, arrowW = 0, arrowH = 0;
  GetGumpSize(2700, stripW, stripH);
  GetGumpSize(2701, sideW, sideH);
  GetGumpSize(252, arrowW, arrowH);
  top->setArt(0, 2700, 0, 0, w);
  bottom->setArt(0, 2700, 0, h - stripH, w);
  left->setArt(1, 2701, 0, stripH, h - 2 * stripH);
  right->setArt(1, 2701, w - sideW, stripH, h - 2 * stripH);
  scrollBar->setGeometry(sideW, stripH, h - 2 * stripH);
  log->setGeometry(sideW + arrowW, stripH, w - 2 * sideW - arrowW, h - 2 * stripH);
}

void LogPanelFrame::onScrollExtent(int position, int range) const {
  if (KZ_IS_VALID(scrollBar)) scrollBar->setThumbPosition(position, range);
}

void LogPanelFrame::onScrollBarMoved(int offset, int trackLength) const {
  if (KZ_IS_VALID(log)) log->scrollProportional(offset, trackLength);
}

void LogPanelFrame::onScrollBarStep(int command) const {
  if (KZ_IS_VALID(log)) log->scrollByLine(command);
}

FrameStrip::FrameStrip(Gump* parent_) : PanelGump(parent_) {}

void FrameStrip::setArt(int vertical, int art, int x_, int y_, int length) {
  x = x_;
  y = y_;
  const GumpSize size = GumpArtSizeOrNone(art);
  Bitmap16& b = vertical ? resizeBitmap(size.w, length) : resizeBitmap(length, size.h);
  if (vertical) {
    TileArtVertically(b, art, 0, 0, length);
  } else {
    TileArtHorizontally(b, art, 0, 0, length);
  }
}

void FrameStrip::onMouseDown(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  // The parent gets the point in its own coordinates, as if pressed directly.
  Convert(this, parent, x_, y_);
  parent->onMouseDown(x_, y_);
}

void FrameStrip::onMouseUp(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  Convert(this, parent, x_, y_);
  parent->onMouseUp(x_, y_);
}

void FrameStrip::onRightMouseUp(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  Convert(this, parent, x_, y_);
  parent->onRightMouseUp(x_, y_);
}

void FrameStrip::onMouseDrag(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  Convert(this, parent, x_, y_);
  parent->onMouseDrag(x_, y_);
}

void TileArtVertically(Bitmap16& bitmap, int art, int x, int y, int length) { Tile(bitmap, art, x, y, length, true); }

void TileArtHorizontally(Bitmap16& bitmap, int art, int x, int y, int length) {
  Tile(bitmap, art, x, y, length, false);
}

void SetScrollThumbPosition(ScrollBarParts& parts, int value, int count) {
  // A count of 0 goes on as 1, so the thumb is never given a range of 0.
  if (KZ_IS_VALID(parts.thumb)) SetThumbPosition(parts.thumb, value, count == 0 ? 1 : count);
}

ScrollBarControl::ScrollBarControl(Gump* parent_) : PanelGump(parent_) { MakeParts(this, parts); }

void ScrollBarControl::setGeometry(int x_, int y_, int h) {
  x = x_;
  y = y_;
  const int w = GumpArtSize(256).w;
  Bitmap16& b = resizeBitmap(w + extraWidth(), h);
  TileArtVertically(b, 256, 0, 0, h);
  PlaceParts(this, parts);
}

void ScrollBarControl::setThumbPosition(int value, int count) { SetScrollThumbPosition(parts, value, count); }

void ScrollBarControl::onCommand(int code) {
  // The bar passes itself along, so a panel with several bars can tell them apart.
  if (PanelGump* p = PanelParent(this)) p->onScrollBarStep(code, this);
}

void ScrollBarControl::onThumbMove(int offset, int trackLength, Gump*) {
  if (PanelGump* p = PanelParent(this)) p->onScrollBarMoved(offset, trackLength, this);
}

void ScrollBarControl::onMouseDown(int x_, int y_) { TrackDown(this, parts, x_, y_); }

void ScrollBarControl::onMouseUp(int x_, int y_) { TrackUp(this, parts, x_, y_); }

void ScrollBarControl::onMouseTick() { TrackTick(parts); }

void ScrollBarControl::onCaptureLost() { TrackLost(parts); }

void ScrollBarControl::onMouseDrag(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  Convert(this, parent, x_, y_);
  parent->onMouseDrag(x_, y_);
}

void ScrollBarControl::onRightMouseUp(int x_, int y_) {
  if (!KZ_IS_VALID(parent)) return;
  Convert(this, parent, x_, y_);
  parent->onRightMouseUp(x_, y_);
}

OptionsScrollPane::OptionsScrollPane(Gump* optionsWindow) : Gump(0, 0, 0, nullptr, 1, 0, 0) {
  MakeParts(this, parts);
  AddGump(this, optionsWindow);
}

void OptionsScrollPane::setGeometry(int x_, int y_, int h) {
  x = x_;
  y = y_;
  const GumpSize top = GumpArtSize(257);
  const int topH = top.h, bottomH = GumpArtSize(255).h;
  width = top.w;
  height = std::max(h, 0);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpan, 257, 0, 0, b.pixels.data(), b.width, b.height);
  // In a pane lower than both end pieces the length is negative and Tile draws nothing.
  TileArtVertically(b, 256, 0, topH, height - bottomH - topH);
  DrawGump(CopySpan, 255, 0, height - bottomH, b.pixels.data(), b.width, b.height);
  PlaceParts(this, parts);
}

void OptionsScrollPane::onMouseDown(int x_, int y_) { TrackDown(this, parts, x_, y_); }

void OptionsScrollPane::onMouseUp(int x_, int y_) { TrackUp(this, parts, x_, y_); }

void OptionsScrollPane::onMouseTick() { TrackTick(parts); }

void OptionsScrollPane::onCaptureLost() { TrackLost(parts); }

void OptionsScrollPane::onThumbMove(int offset, int trackLength, Gump*) {
  // Under a parent that isn't an options gump the move is dropped.
  if (KZ_IS_VALID(parent) && parent->isOptionsGump()) parent->scrollTo(offset, trackLength, this);
}

void OptionsScrollPane::onCommand(int code) {
  if (KZ_IS_VALID(parent) && parent->isOptionsGump()) parent->scrollStep(code, this);
}
