/*
 * Builds, draws and operates the drop-down list whose choice goes into a linked text field. Items
 * are added first, which settles the size; the first redraw then allocates the bitmap, and
 * dragging moves the selection by repainting the rows affected. pickInto copies the selected id
 * and name into the field, after which the list destroys itself. The plain variant shares the
 * items and pickInto but replaces the painting and the mouse rules.
 */
#include "gump/list_box.h"

#include <algorithm>

#include "graphics/fonts.h"
#include "graphics/spans.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "view/cursor.h"

namespace {

int TextBaseline(int font, const std::string& text) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, text.c_str(), &w, &h, &b);
  return b;
}

}  // namespace

ListBoxControl::ListBoxControl(int x_, int y_, int art, int, int, int font_, int colour_, int visibleRows_)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0), visibleRows(visibleRows_), font(static_cast<uint16_t>(font_)),
      colour(static_cast<uint16_t>(colour_)) {
  m_typeName = "ListBoxControl gump";
  artId = art;
  const GumpSize top = GumpArtSizeOrNone(art), bottom = GumpArtSizeOrNone(art + 4);
  width = top.w;
  // Starts as the two end pieces alone; addItem adds the rows. Ends of 10 pixels each and three
  // items give 20 + 42 = 62.
  height = top.h + bottom.h;
  scrollable = visibleRows != 0;
  active = false;
}

ListBoxControl::ListBoxControl(Sized, int x_, int y_, int art, int width_, int height_, int font_, int colour_,
                               int visibleRows_)
    : Gump(x_, y_, 0, nullptr, 1, width_, height_), visibleRows(visibleRows_), font(static_cast<uint16_t>(font_)),
      colour(static_cast<uint16_t>(colour_)) {
  m_typeName = "ListBoxControl gump";
  artId = art;
  scrollable = visibleRows != 0;
  // The list stays undrawn until its creator sets active. The height passed in is a starting
  // value, as addItem still adds rows to it.
  active = false;
}

void ListBoxControl::addItem(int id, const std::string& name) {
  // Items beyond the capacity are dropped without notice.
  if (itemCount >= kListBoxCapacity) return;
  itemIds[static_cast<size_t>(itemCount)] = id;
  // A name holds at most 40 characters.
  itemNames[static_cast<size_t>(itemCount)] = name.substr(0, kListBoxNameLength);
  ++itemCount;
  // A scrolling list stops growing at its visible rows: with visibleRows 5, the sixth item adds no
  // height.
  if (!scrollable || itemCount <= visibleRows) height += kListBoxRowHeight;
  if (y < 0) y = 0;
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, itemNames[static_cast<size_t>(itemCount - 1)].c_str(), &w, &h, &b);
  if (w > width - 12) {
    // Widening keeps the list centred where it stood: at width 100, a name of 108 pixels needs
    // 120, so x moves left by 10.
    const int growth = w + 12 - width;
    width = w + 12;
    x -= growth / 2;
  }
}

Bitmap16& ListBoxControl::bitmap() {
  if (layers.empty()) layers.resize(1);
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) {
    // The bitmap takes the size the list has at the first call and is not resized later, so all
    // items must be added before the first redraw.
    layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 0)),
                                                  static_cast<uint16_t>(std::max(height, 0)));
    b = layers[0].bitmap.get();
  }
  return *b;
}

int ListBoxControl::rowsTop() const { return GumpArtSizeOrNone(artId).h; }

int ListBoxControl::rowsBottom() const { return height - GumpArtSizeOrNone(artId + 4).h; }

int ListBoxControl::rowsLeft() const {
  const GumpSize middle = GumpArtSizeOrNone(artId + 1);
  // Rows start 6 pixels inside the centred middle piece: a piece of 100 in a list of 120 gives 10
  // + 6 = 16. A piece as wide as the list or wider gives 6.
  return (middle.w < width ? (width - middle.w) / 2 : 0) + 6;
}

void ListBoxControl::drawRow(int item, Bitmap16& b) {
  const int row = item - firstItem;
  // Rows scrolled out of view are skipped here, so select can ask for the old row without checking
  // whether it still shows.
  if (item < 0 || item >= itemCount || row < 0 || (scrollable && row >= visibleRows)) return;
  const int top = rowsTop() + row * kListBoxRowHeight;
  const int left = rowsLeft();
  if (item == selected) DrawLightenedBar(left, top, width - 2 * left, 5109, b);
  const std::string& name = itemNames[static_cast<size_t>(item)];
  const Rect area{left, rowsTop(), width - 6, rowsBottom()};
  DrawAsciiTextEllipsis(left, top + TextBaseline(font, name) + 1, font, colour, name.c_str(), b.pixels.data(), b.width, area);
}

void ListBoxControl::drawMarkers(Bitmap16& b) {
  if (!scrollable) return;
  if (firstItem > 0) {
    const GumpSize up = GumpArtSizeOrNone(2435);
    DrawGump(CopySpanTransparent, 2435, width - 12 - up.w, rowsTop(), b.pixels.data(), b.width, b.height);
  }
  // With 10 items and 4 visible rows, the lower marker goes once firstItem reaches 6, as 6 + 4 is
  // no longer below 10.
  if (firstItem + visibleRows < itemCount) {
    const GumpSize down = GumpArtSizeOrNone(2437);
    DrawGump(CopySpanTransparent, 2437, width - 12 - down.w, rowsBottom() - down.h, b.pixels.data(), b.width, b.height);
  }
}

void ListBoxControl::redraw(int item) {
  Bitmap16& b = bitmap();
  if (item == -1) {
    std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
    DrawVerticalFrame(artId, 3, b, 0, 0);
    const int last = scrollable ? std::min(itemCount, firstItem + visibleRows) : itemCount;
    for (int i = scrollable ? firstItem : 0; i < last; ++i) drawRow(i, b);
    drawMarkers(b);
    return;
  }
  const int row = item - firstItem;
  if (item < 0 || item >= itemCount || row < 0) return;
  const int top = rowsTop() + row * kListBoxRowHeight;
  // One row is repainted by restoring the frame within this band, which removes the old text and
  // bar before drawRow puts the new ones down.
  const Rect band{0, top, b.width, top + kListBoxRowHeight};
  const GumpSize middle = GumpArtSizeOrNone(artId + 1);
  const int mx = middle.w < width ? (width - middle.w) / 2 : 0;
  int y_ = rowsTop() - 1;
  // The three middle pieces are stepped through from the top, so the band gets the pieces that
  // belong at its height. With rows starting at 10 and pieces 20 tall, row 2 covers 38 to 52: the
  // piece at 9 is skipped, those at 29 and 49 are drawn, and 69 ends the loop.
  for (int i = 0; y_ < band.bottom; i = (i + 1) % 3) {
    const int art = artId + 1 + i;
    const int h = GumpArtSizeOrNone(art).h;
    // A piece without height would never advance y_, and the loop would not end.
    if (h <= 0) break;
    if (y_ + h > band.top) DrawGumpInRect(CopySpanTransparent, art, band, mx, y_, b.pixels.data(), b.width, b.height);
    y_ += h;
  }
  drawRow(item, b);
  // The markers lie over the rows, so restoring a band may have wiped part of one.
  drawMarkers(b);
}

void ListBoxControl::draw(const Rect& clip) {
  if (active) blitCurrentBitmap(clip);
}

bool ListBoxControl::hitTest(int x_, int y_) { return onCurrentBitmap(x_, y_); }

void ListBoxControl::select(int item) {
  if (item == selected) return;
  const int old = selected;
  // Set before the repaints, because drawRow compares with selected: the old row must already
  // count as unselected to lose its bar.
  selected = item;
  if (old != -1) redraw(old);
  if (item != -1) redraw(item);
}

void ListBoxControl::onMouseDrag(int x_, int y_) {
  if (x_ >= 0 && x_ < width && y_ >= rowsTop() && y_ < rowsBottom()) {
    // With rows starting at 10 and firstItem 3, y 40 gives 3 + 30 / 14 = 5. Space below the last
    // item selects nothing.
    const int item = firstItem + (y_ - rowsTop()) / kListBoxRowHeight;
    select(item < itemCount ? item : -1);
  } else {
    select(-1);
  }
}

bool ListBoxControl::scrollByCursor() {
  if (!scrollable) return false;
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  ToGumpLocalPosition(this, cx, cy);
  // Each call scrolls by at most one row, and only while the cursor is above or below the list.
  // The selection stays on its item, not on its place on screen.
  if (cy < 0 && firstItem > 0) {
    --firstItem;
  } else if (cy > height && firstItem + visibleRows < itemCount) {
    ++firstItem;
  }
  redraw(-1);
  return true;
}

void ListBoxControl::onMouseTick() { scrollByCursor(); }

bool ListBoxControl::pickInto(int item) {
  InputControl* input = KZ_IS_VALID(linkedInput) ? linkedInput : nullptr;
  // With nothing to write the answer is still true, so the caller goes on to close the list.
  if (item < 0 || item >= itemCount || !input) return true;
  input->number = itemIds[static_cast<size_t>(item)];
  input->setText(itemNames[static_cast<size_t>(item)]);
  input->redraw();
  if (KZ_IS_VALID(input->parent)) input->parent->onChildChanged(input);
  // The parent's handler may have destroyed this list; callers must then leave without touching
  // it.
  return KZ_IS_VALID(this);
}

void ListBoxControl::onMouseUp(int, int) {
  SetCapturedGump(nullptr);
  if (!pickInto(selected)) return;
  destroy();
}

PlainListBoxControl::PlainListBoxControl(int x_, int y_, int art, int width_, int height_, int, int font_, int colour_,
                                         int visibleRows_)
    : ListBoxControl(Sized{}, x_, y_, art, width_, height_, font_, colour_, visibleRows_) {}

void PlainListBoxControl::redraw(int item) {
  Bitmap16& b = bitmap();
  const Rect whole{0, 0, b.width, b.height};
  if (item == -1) {
    std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
    DrawPieceFrame(artId, b, false);
    for (int i = 0; i < itemCount; ++i) {
      const std::string& name = itemNames[static_cast<size_t>(i)];
      DrawAsciiText(0, i * kListBoxRowHeight + TextBaseline(font, name) + 1, font, colour, name.c_str(), b.pixels.data(),
                    b.width, whole);
    }
    return;
  }
  const int row = item - firstItem;
  if (item < 0 || item >= itemCount || row < 0) return;
  const std::string& name = itemNames[static_cast<size_t>(item)];
  // The same text is drawn over itself in another colour, so the background needs no restoring.
  DrawAsciiText(0, row * kListBoxRowHeight + TextBaseline(font, name) + 1, font, item == selected ? 33 : colour,
                name.c_str(), b.pixels.data(), b.width, whole);
}

void PlainListBoxControl::onMouseDrag(int x_, int y_) {
  if (x_ < 0 || y_ < 0 || x_ >= width || y_ >= height) {
    if (selected != -1) {
      const int old = selected;
      selected = -1;
      redraw(old);
    }
    return;
  }
  // Below the last item the selection stays on that item, unlike the base list: with 5 items and
  // firstItem 0, y 100 gives row 7, cut to 4. An empty list gives -1.
  const int item = std::min(firstItem + y_ / kListBoxRowHeight, itemCount - 1);
  if (item == selected) return;
  const int old = selected;
  selected = item;
  if (old != -1) redraw(old);
  if (item != -1) redraw(item);
}

void PlainListBoxControl::onMouseDown(int, int) {
  SetCapturedGump(nullptr);
  InputControl* input = KZ_IS_VALID(linkedInput) ? linkedInput : nullptr;
  // Picking the id the field already holds closes the list without telling the parent, as does a
  // press with nothing selected.
  if (selected != -1 && input && input->number != itemIds[static_cast<size_t>(selected)]) {
    if (!pickInto(selected)) return;
  }
  destroy();
}
