/*
 * Lays out, draws and scrolls the journal in a window, with layout functions that work on any text
 * area. A view is a pair, the number of its first entry and the pixel rows of that entry hidden
 * above the area; scrolling, paging and thumb moves all change this pair, then redraw. Entry
 * heights come from JournalViewHeight, so layout, thumb and drawing agree. A new line moves the
 * view and thumb at once but only marks the picture as behind, and it is redrawn before the next
 * frame or when a hit test needs its pixels.
 */
#include "text/journal_gump.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/tick.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_layer.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "text/journal.h"

namespace {

constexpr int kJournalBackgroundArt = 2080;
constexpr int kTitleArt = 2090;
constexpr int kSideArt = 2091;
constexpr int kHoldArt = 2092;
constexpr int kMinimizeArt = 2093;
constexpr int kResizeArt = 2094;
constexpr int kResizeHighlightArt = 2095;
constexpr int kMinimizedArt = 2096;
constexpr int kUpArt = 2084;
constexpr int kDownArt = 2085;
// The data set's common scroll thumb.
constexpr int kJournalThumbArt = 254;
constexpr int kMinHeight = 300;
constexpr int kScrollStep = 6;
constexpr int kPageEntries = 10;

// Art 2080 as a frame of any height: its top rows (as tall as the top part), its middle rows
// repeated, its bottom rows (as tall as the bottom part) at the foot.
void DrawStretchedBackground(Bitmap16& b, int top, int bottom) {
  // For example, art 100 rows high with top 20 and bottom 30 leaves a middle of 50. In a bitmap
  // 300 high the middle then repeats at rows 20, 70, 120, 170 and 220, and the foot starts at 270.
  const int artH = GumpArtHeight(kJournalBackgroundArt);
  uint16_t* d = b.pixels.data();
  if (artH <= 0) return;
  top = std::clamp(top, 0, artH);
  bottom = std::clamp(bottom, 0, artH - top);
  const int middle = artH - top - bottom;
  DrawGumpInRect(CopySpanTransparent, kJournalBackgroundArt, Rect{0, 0, b.width, std::min<int>(top, b.height)}, 0, 0, d,
                 b.width, b.height);
  const int middleEnd = b.height - bottom;
  // With no middle rows the loop would never advance, so it is skipped.
  if (middle > 0) {
    for (int y = top; y < middleEnd; y += middle) {
      DrawGumpInRect(CopySpanTransparent, kJournalBackgroundArt, Rect{0, y, b.width, std::min(y + middle, middleEnd)}, 0,
                     y - top, d, b.width, b.height);
    }
  }
  // The art is placed so that its last row falls on the bitmap's last row; the rectangle lets only
  // the foot through.
  DrawGumpInRect(CopySpanTransparent, kJournalBackgroundArt, Rect{0, std::max(middleEnd, 0), b.width, b.height}, 0,
                 b.height - artH, d, b.width, b.height);
}

// The journal windows open: a line posted reaches them without a walk of every window.
std::vector<JournalGump*> g_journalWindows;

}  // namespace

void JournalWindowsFollowNewLine() {
  for (JournalGump* j : g_journalWindows) j->onJournalChanged();
}

void DrawJournalWindowsBehind() {
  for (JournalGump* j : g_journalWindows) {
    // Several windows may each have asked for this call; the first one draws them all and the rest
    // find nothing behind.
    if (j->pictureBehind()) j->redraw();
  }
}

int JournalViewHeight(const JournalEntry& e, const JournalTextArea& area) {
  // Both edges are inclusive, hence the 1: left 38 and right 232 give a wrap width of 195.
  const int wrap = area.right - area.left + 1;
  // A line is measured again only at another width or in another font state: what the windows do at
  // each line added does not grow with the lines kept.
  JournalEntry::Wrapped now;
  now.width = wrap;
  // 8-bit entries leave the font fields at their defaults, so a change of Unicode font state does
  // not make them be measured again.
  if (e.unicode) {
    now.font = GetUnicodeFont();
    now.space = GetUnicodeSpaceWidth();
    now.style = GetUnicodeTextStyle();
    now.shading = GetUnicodeShading();
  }
  if (e.wrapped[0] == now) return e.wrapped[0].height;
  if (e.wrapped[1] == now) {
    // The slot used last is kept in front, so a new measurement replaces the one that has gone
    // unused longer.
    std::swap(e.wrapped[0], e.wrapped[1]);
    return e.wrapped[0].height;
  }
  int w = 0, h = 0, b = 0;
  if (e.unicode) {
    MeasureUnicodeTextWrapped(e.wide.c_str(), wrap, &w, &h, &b);
  } else {
    MeasureAsciiTextWrapped(kJournalAsciiFont, e.text.c_str(), wrap, &w, &h, &b, 2);
  }
  // At least 1, so walks down the entries always advance and a last row of height - 1 is never
  // negative.
  now.height = std::max(h, 1);
  e.wrapped[1] = e.wrapped[0];
  e.wrapped[0] = now;
  return now.height;
}

// Needs at least one entry unless the position is at the start, since the other cases look up an
// entry. Between the ends, position 50 on a track of 200 in a journal 1000 rows high gives row
// 250.
JournalThumbPlace PlaceJournalViewAtThumb(const JournalTextArea& area, int position, int trackLength,
                                          uint64_t& firstEntry, int& offset) {
  const int count = JournalCount();
  const uint64_t oldest = JournalFirstNumber();
  if (position <= 1) {
    firstEntry = oldest;
    offset = 0;
    return JournalThumbPlace::kStart;
  }
  if (position >= trackLength) {
    firstEntry = oldest + static_cast<uint64_t>(count - 1);
    offset = JournalViewHeight(*JournalEntryByNumber(firstEntry), area) - 1;
    return JournalThumbPlace::kEnd;
  }
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += JournalViewHeight(*JournalEntryByNumber(oldest + static_cast<uint64_t>(i)), area);
  PlaceJournalViewAtRow(area, total * position / std::max(trackLength, 1), firstEntry, offset);
  return JournalThumbPlace::kBetween;
}

void LayoutJournalFromEnd(const JournalTextArea& area, uint64_t& firstEntry, int& offset) {
  offset = 0;
  // In an empty journal this is the number the next line will get.
  firstEntry = JournalFirstNumber();
  if (JournalCount() == 0) return;
  firstEntry += static_cast<uint64_t>(JournalCount() - 1);
  // At the minimum window height the area runs from 68 to 222, which gives 150 rows. With entries
  // 40 rows high three fit, as a fourth would need 160.
  const int space = area.bottom - area.top - 4;
  int used = JournalViewHeight(*JournalEntryByNumber(firstEntry), area);
  if (used > space) {
    // A newest entry taller than the area shows its end.
    offset = used - 1 - std::max(space, 0);
    return;
  }
  // Older entries above it while each fits whole: the top line is never cut by the area's top (the
  // rows an older entry would not fill stay blank under the newest).
  while (firstEntry > JournalFirstNumber()) {
    const int h = JournalViewHeight(*JournalEntryByNumber(firstEntry - 1), area);
    if (used + h > space) break;
    used += h;
    --firstEntry;
  }
}

// Walks down from the oldest entry, taking each height off the row. With heights 20, 30 and 40,
// row 35 lands 15 rows into the second entry, while row 500 runs past the end and is held at row
// 39 of the third.
void PlaceJournalViewAtRow(const JournalTextArea& area, int64_t row, uint64_t& firstEntry, int& offset) {
  const uint64_t oldest = JournalFirstNumber();
  const int count = JournalCount();
  firstEntry = oldest;
  offset = 0;
  if (count == 0) return;
  row = std::max<int64_t>(row, 0);
  for (int i = 0; i < count; ++i) {
    const int h = JournalViewHeight(*JournalEntryByNumber(oldest + static_cast<uint64_t>(i)), area);
    firstEntry = oldest + static_cast<uint64_t>(i);
    if (row < h || i == count - 1) break;
    row -= h;
  }
  offset = static_cast<int>(std::min<int64_t>(row, JournalViewHeight(*JournalEntryByNumber(firstEntry), area) - 1));
}

void DrawJournalLines(Bitmap16& layer, const JournalTextArea& text, uint64_t firstEntry, int offset) {
  // The text area's edges are inclusive and the clip's right and bottom are exclusive, so 1 is
  // added.
  const Rect clip = Rect{std::max(text.left, 0), std::max(text.top, 0), std::min<int>(text.right + 1, layer.width),
                         std::min<int>(text.bottom + 1, layer.height)};
  if (clip.isEmpty()) return;
  uint16_t* d = layer.pixels.data();
  const int wrap = text.right - text.left + 1;
  // The first entry starts above the area by its hidden rows, and the clip cuts them off.
  int y = text.top - offset;
  for (uint64_t n = firstEntry; y <= text.bottom; ++n) {
    const JournalEntry* e = JournalEntryByNumber(n);
    if (!e) break;
    if (e->unicode) {
      const HueEntry* hue = LookupHueNumber(e->hue);
      DrawUnicodeTextWrapped(d, wrap, layer.width, e->wide.c_str(), text.left, y, hue ? hue->colors[30] : 0x7FFF, clip, 0);
    } else {
      DrawAsciiTextWrapped(text.left, y, kJournalAsciiFont, e->hue, e->text.c_str(), wrap, d, layer.width, clip, 2, 0, 0);
    }
    y += JournalViewHeight(*e, text);
  }
}

JournalGump::JournalGump(int x_, int y_) : Gump(x_, y_, 0, nullptr, 2, 0, kMinHeight) {
  m_typeName = "text gump";
  // Rounded up to a multiple of 8, so art 281 wide gives 288. Equal minimum and maximum keep the
  // width fixed.
  width = (GumpArtWidth(kJournalBackgroundArt) + 7) & ~7;
  minWidth = maxWidth = width;
  minHeight = kMinHeight;
  m_topHeight = GumpArtHeight(kMinimizeArt);
  m_bottomHeight = GumpArtHeight(kResizeArt);
  minimizedWidth = GumpArtWidth(kMinimizedArt);
  minimizedHeight = GumpArtHeight(kMinimizedArt);
  // Needs the sizes set above; the text area in turn must be known before the first layout below.
  makeLayers();
  computeTextArea();

  const int foot = height - m_bottomHeight;
  thumb = new ThumbGump(256, 72, 1, foot - 56, this, kJournalThumbArt);
  AddGump(thumb, this);
  AddGump(new ButtonGump(137, 0, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, kMinimizeArt, kMinimizeArt, 0),
          this);
  AddGump(new ResizeGripButton(137, foot - 3, [](Gump& g) { OpenResizeGump(g); }, kResizeArt, kResizeHighlightArt),
          this);
  hold = new ButtonGump(233, foot - 52, 0, kToggleButton, 0,
                        [](Gump& g) { static_cast<JournalGump&>(g).onHoldToggled(); }, kHoldArt, kHoldArt, 0);
  AddGump(hold, this);
  AddGump(new ButtonGump(249, 56, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<JournalGump&>(g).scrollUp(); },
                         kUpArt, kUpArt, 0),
          this);
  AddGump(new ButtonGump(249, foot - 52, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<JournalGump&>(g).scrollDown(); }, kDownArt, kDownArt, 0),
          this);
  layoutFromEnd();
  placeThumb();
  redraw();
  // Registered last, so a posted line reaches only a window whose layers, thumb and hold button
  // exist.
  g_journalWindows.push_back(this);
}

// Erasing a pointer that is already gone does nothing, so this and onDestroy can both run, in
// either order.
JournalGump::~JournalGump() { std::erase(g_journalWindows, this); }

void JournalGump::onDestroy() { std::erase(g_journalWindows, this); }

void JournalGump::makeLayers() {
  // Rows padded to a multiple of 8 pixels; drawing reads them at the bitmap's own width.
  const int rowLength = (width + 7) & ~7;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(rowLength), static_cast<uint16_t>(height));
  // The minimized picture has a fixed size and is made once; the full one is made anew at each
  // resize.
  if (!layers[1].bitmap && minimizedWidth > 0 && minimizedHeight > 0) {
    layers[1].bitmap =
        std::make_unique<Bitmap16>(static_cast<uint16_t>(minimizedWidth), static_cast<uint16_t>(minimizedHeight));
    Bitmap16& m = *layers[1].bitmap;
    DrawGump(CopySpanTransparent, kMinimizedArt, 0, 0, m.pixels.data(), m.width, m.height);
  }
}

void JournalGump::computeTextArea() {
  textLeft = 38;
  textTop = 68;
  textRight = width - 55;
  // Keeps the right edge even: a width of 288 gives 233, so 232 is used.
  if (textRight & 1) textRight = width - 56;
  textBottom = height - 78;
}

bool JournalGump::held() const { return KZ_IS_VALID(hold) && hold->state() != 0; }

void JournalGump::pressHold() {
  if (KZ_IS_VALID(hold)) hold->setState(1);
}

int JournalGump::viewHeight(const JournalEntry& e) const { return JournalViewHeight(e, textArea()); }

// Call this before relying on firstEntry or offset, as lines may have been dropped since they were
// set. Null means there is no line to show.
const JournalEntry* JournalGump::first() {
  if (firstEntry < JournalFirstNumber()) {
    firstEntry = JournalFirstNumber();
    offset = 0;
  }
  return JournalEntryByNumber(firstEntry);
}

void JournalGump::layoutFromEnd() { LayoutJournalFromEnd(textArea(), firstEntry, offset); }

void JournalGump::redraw() {
  m_pictureBehind = false;
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  // Cleared to 0 because the art is copied with transparency, which would leave old text showing
  // through, and because hitTest takes a 0 pixel as outside the window.
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  DrawStretchedBackground(*b, m_topHeight, m_bottomHeight);
  uint16_t* d = b->pixels.data();
  DrawGump(CopySpanTransparent, kTitleArt, 111, m_topHeight + 10, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kSideArt, 30, m_topHeight + 34, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kSideArt, 31, height - m_bottomHeight - 48, d, b->width, b->height);

  if (first()) DrawJournalLines(*b, textArea(), firstEntry, offset);
}

void JournalGump::placeThumb() {
  if (!KZ_IS_VALID(thumb)) return;
  int64_t above = 0, total = 0;
  // Called for its effect: it moves the view off a dropped entry before the rows above it are
  // counted.
  first();
  for (int i = 0; i < JournalCount(); ++i) {
    const uint64_t n = JournalFirstNumber() + static_cast<uint64_t>(i);
    const int h = viewHeight(*JournalEntryByNumber(n));
    total += h;
    if (n < firstEntry) above += h;
  }
  thumb->y = thumb->trackStartY;
  if (total == 0) return;
  const int64_t span = thumb->trackEndY - thumb->trackStartY;
  // The thumb stands for the view's top row. With a span of 100, 400 rows in all, 180 above and an
  // offset of 20, it sits 50 below the track's start.
  thumb->y = thumb->trackStartY + static_cast<int>(std::min<int64_t>(span, span * (above + offset) / total));
}

void JournalGump::onJournalChanged() {
  if (!held()) layoutFromEnd();
  // Needed even when held, since a new line changes the total height and may drop the oldest
  // entry.
  placeThumb();
  // One request is enough until redraw clears the flag, so twenty lines posted between frames cost
  // one drawing.
  if (m_pictureBehind) return;
  m_pictureBehind = true;
  DoBeforeNextFrame(DrawJournalWindowsBehind);
}

void JournalGump::scrollDown() {
  // Holding the view keeps the next posted line from pulling it back to the end.
  pressHold();
  if (const JournalEntry* e = first()) {
    offset += kScrollStep;
    const int h = viewHeight(*e);
    if (offset >= h) {
      if (JournalEntryByNumber(firstEntry + 1)) {
        // The surplus carries over: offset 15 plus 6 in an entry 18 high becomes offset 3 in the
        // next one.
        offset -= h;
        ++firstEntry;
      } else {
        // At the newest entry scrolling stops with its last row still in view.
        offset = h - 1;
      }
    }
  }
  placeThumb();
  redraw();
}

void JournalGump::scrollUp() {
  pressHold();
  if (first()) {
    offset -= kScrollStep;
    if (offset < 0) {
      if (firstEntry > JournalFirstNumber()) {
        --firstEntry;
        // Offset 2 less 6 is -4; above it an entry 18 high gives offset 14. The clamp below covers
        // an entry shorter than the overshoot.
        offset += viewHeight(*JournalEntryByNumber(firstEntry));
        offset = std::max(offset, 0);
      } else {
        offset = 0;
      }
    }
  }
  placeThumb();
  redraw();
}

void JournalGump::onHoldToggled() {
  // Pressing hold leaves the view as it is; releasing it returns to the newest line at once.
  if (held()) return;
  layoutFromEnd();
  placeThumb();
  redraw();
}

void JournalGump::onThumbMove(int position, int trackLength, Gump*) {
  pressHold();
  // The thumb is not placed again afterwards, so it stays where the user has put it.
  if (JournalCount() > 0) PlaceJournalViewAtThumb(textArea(), position, trackLength, firstEntry, offset);
  redraw();
}

void JournalGump::resize(int newWidth, int newHeight, int) {
  newWidth = width;  // the width is fixed
  newHeight = std::max(newHeight, kMinHeight);
  const int dw = newWidth - width, dh = newHeight - height;
  const int oldWidth = width, oldHeight = height;
  // Children in the lower half follow the foot and the others keep their distance from the top;
  // the hold button and thumb are always shifted. This must use the old size, so the new one is
  // stored only after the loop.
  for (Gump* child = firstChild; child; child = child->next) {
    const bool full = child->isThumbGump() || child == hold;
    if (full || child->x > oldWidth / 2) child->x += dw;
    if (full || child->y > oldHeight / 2) child->y += dh;
    if (child->isThumbGump()) {
      auto* t = static_cast<ThumbGump*>(child);
      // Only the end of the track moves with the foot. The thumb's own place is provisional until
      // placeThumb runs below.
      t->trackEndY += dh;
      t->trackStartY = std::min(t->trackStartY, t->trackEndY);
      t->y = t->trackStartY;
    }
  }
  width = newWidth;
  height = newHeight;
  makeLayers();
  computeTextArea();
  // A held view keeps its entry and offset, which remain right because the fixed width leaves the
  // wrapping unchanged.
  if (!held()) layoutFromEnd();
  placeThumb();
  redraw();
}

void JournalGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool JournalGump::hitTest(int x_, int y_) {
  // The test reads pixels, so a picture that is behind is brought up to date first.
  if (m_pictureBehind) redraw();
  const Bitmap16* b = currentBitmap();
  if (!b || x_ < 0 || y_ < 0 || x_ >= b->width || y_ >= b->height) return false;
  return b->pixels[static_cast<size_t>(y_) * b->width + static_cast<size_t>(x_)] != 0;
}

void JournalGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  const uint32_t now = g_getTickCount();
  // The unsigned difference stays correct when the tick counter wraps past zero.
  m_clicks = m_clicks > 0 && now - m_pressTick <= GetDoubleClickTime() ? m_clicks + 1 : 1;
  m_pressTick = now;
  m_pressX = x_;
  m_pressY = y_;
  m_dragging = false;
  // The strip holding the scroll track; at a width of 288 it covers x from 240 to 263. A press
  // there pages and does not drag the window.
  m_trackPressed = !minimized && x_ >= width - 48 && x_ <= width - 25 && y_ >= textTop && y_ <= textBottom;
  m_trackTicks = 0;
  SetCapturedGump(this);
}

void JournalGump::onMouseUp(int, int) {
  m_trackPressed = false;
  m_dragging = false;
  SetCapturedGump(nullptr);
}

void JournalGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void JournalGump::onMouseDrag(int x_, int y_) {
  if (m_trackPressed) return;
  const int dx = x_ - m_pressX, dy = y_ - m_pressY;
  // A movement of 4 pixels is still a click and 5 starts a drag. Once started, the drag also
  // follows smaller movements until the button is released.
  if (!m_dragging && (std::abs(dx) > 4 || std::abs(dy) > 4)) m_dragging = true;
  if (m_dragging) MoveGumpBy(this, dx, dy, 1, 1);
}

void JournalGump::onMouseTick() {
  if (m_clicks > 0 && g_getTickCount() - m_pressTick > GetDoubleClickTime()) m_clicks = 0;
  // Pages on every second tick while the button is down, so the first page comes on the second
  // tick after the press.
  if (m_trackPressed && (++m_trackTicks % 2) == 0) pageOnTrack();
}

void JournalGump::pageOnTrack() {
  // A null first line means an empty journal, for which the newest number below could not be
  // formed.
  if (!first() || !KZ_IS_VALID(thumb)) return;
  const uint64_t oldest = JournalFirstNumber();
  const uint64_t newest = oldest + static_cast<uint64_t>(JournalCount() - 1);
  if (m_pressY - 8 < thumb->y) {
    // Comparing the distance first avoids unsigned wrap. With oldest 40, a view at 55 goes to 45,
    // and one at 45 goes to 40.
    firstEntry = firstEntry - oldest >= kPageEntries ? firstEntry - kPageEntries : oldest;
    if (firstEntry == oldest) offset = 0;
  } else {
    firstEntry = std::min(newest, firstEntry + kPageEntries);
    if (firstEntry == newest) offset = viewHeight(*JournalEntryByNumber(newest)) - 1;
  }
  // The offset was set for another entry, so it is held within the height of the one now first.
  offset = std::min(offset, viewHeight(*JournalEntryByNumber(firstEntry)) - 1);
  pressHold();
  placeThumb();
  redraw();
}
