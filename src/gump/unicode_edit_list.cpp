/*
 * Keeps a scrolling column of text fields, each a child gump paired with a record in a doubly
 * linked list whose last record is the entry line. Edits arrive through onChildChanged, which
 * grows the list, removes an emptied line or redraws the changed one. scrollIndex decides the
 * positions, topLine and which fields are active, so code that changes it has to call placeLines
 * and redrawBackground afterwards. Records are owned here, while the fields belong to the gump's
 * children.
 */
#include "gump/unicode_edit_list.h"

#include <algorithm>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/unicode_input_control.h"

namespace {

constexpr int kLineWidth = 136;

}  // namespace

UnicodeEditListGump::UnicodeEditListGump(int x_, int y_, int, int, int backgroundArt, int maxLines_,
                                         int lineMaxLength_)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0), maxLines(maxLines_), lineMaxLength(lineMaxLength_) {
  m_typeName = "unicode edit list gump";
  artId = backgroundArt;
  int w = 0, h = 0;
  if (backgroundArt > 0) GetGumpSize(backgroundArt, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  redrawBackground();
  upButton = new ButtonGump(width - 14, 8, 0, kAutoRepeatButton, 0,
                            [](Gump& list) { static_cast<UnicodeEditListGump&>(list).scrollUp(); }, 2435, 2435, 0);
  upButton->hoverArt = 2436;
  // Both arrows start inactive because the list is empty; addLine and the scroll methods switch
  // them on.
  upButton->active = false;
  AddGump(upButton, this);
  downButton = new ButtonGump(width - 14, height - 20, 0, kAutoRepeatButton, 0,
                              [](Gump& list) { static_cast<UnicodeEditListGump&>(list).scrollDown(); }, 2437, 2437,
                              0);
  downButton->hoverArt = 2438;
  downButton->active = false;
  AddGump(downButton, this);
}

UnicodeEditListGump::~UnicodeEditListGump() { freeLines(); }

void UnicodeEditListGump::onDestroy() {
  // The fields go with the list's children; their records go here.
  freeLines();
}

// Runs from onDestroy and again from the destructor; the second run finds firstLine null and does
// nothing. A field can outlive its record, so its row is cleared before the record is deleted.
void UnicodeEditListGump::freeLines() {
  for (UnicodeEditLine* line = firstLine; line;) {
    UnicodeEditLine* next = line->next;
    if (KZ_IS_VALID(line->control)) line->control->row = nullptr;
    delete line;
    line = next;
  }
  firstLine = lastLine = topLine = focusedLine = nullptr;
  lineCount = 0;
}

int UnicodeEditListGump::indexOf(const UnicodeEditLine* line) const {
  int index = 0;
  for (const UnicodeEditLine* l = firstLine; l; l = l->next, ++index) {
    if (l == line) return index;
  }
  return -1;
}

UnicodeEditLine* UnicodeEditListGump::lineOf(const Gump* control) const {
  if (!KZ_IS_VALID(control)) return nullptr;
  for (UnicodeEditLine* l = firstLine; l; l = l->next) {
    if (l->control == control) return l;
  }
  return nullptr;
}

void UnicodeEditListGump::placeLines() {
  int index = 0;
  topLine = nullptr;
  for (UnicodeEditLine* l = firstLine; l; l = l->next, ++index) {
    if (index == scrollIndex) topLine = l;
    if (!KZ_IS_VALID(l->control)) continue;
    l->control->x = lineX;
    l->control->y = lineY(index);
    l->control->active = inBand(l->control->y);
  }
}

void UnicodeEditListGump::redrawBackground() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  // Both draws below skip transparent pixels, so without clearing first a longer band from an
  // earlier state would remain visible.
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
  DrawGump(CopySpanTransparent, artId, 0, 0, bitmap->pixels.data(), bitmap->width, bitmap->height);
  if (lineCount <= 0) return;
  // Three lines with no scroll give 3 * 29 + 13 = 100, which is 6 pixels past the last line's end
  // at 94. The clamp keeps the band inside the bitmap when more lines follow than fit.
  const int bottom = std::clamp((lineCount - scrollIndex) * kEditLinePitch + 13, 0, static_cast<int>(bitmap->height));
  DrawGumpInRect(CopySpanTransparent, artId - 1, Rect{0, 0, bitmap->width, bottom}, 0, 0, bitmap->pixels.data(),
                 bitmap->width, bitmap->height);
}

void UnicodeEditListGump::renderLine(UnicodeEditLine* line) {
  if (line && KZ_IS_VALID(line->control)) line->control->redraw();
}

void UnicodeEditListGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool UnicodeEditListGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

// A full list drops the new line silently, and callers get no sign of it.
void UnicodeEditListGump::addLine(const std::u16string& text, int id) {
  if (lineCount >= maxLines) return;
  ++lineCount;
  if (scrollIndex + 1 < lineCount && KZ_IS_VALID(downButton)) downButton->active = true;
  const int index = lineCount - 1;
  // pickMode is read here to make the field editable or not, so it has to be set before lines are
  // added; changing it later leaves existing fields as they are.
  auto* control = new UnicodeInputControl(UnicodeInputControl::Sized{}, lineX, lineY(index), 0, kLineWidth,
                                          kEditLinePitch, kInputText, lineMaxLength, 1, 902, pickMode ? 0 : 1, 0, 0);
  control->setText(text);
  control->number = id;
  auto* line = new UnicodeEditLine{control, nullptr, lastLine};
  control->row = line;
  control->active = inBand(control->y);
  AddGump(control, this);
  control->redraw();
  if (lastLine) {
    lastLine->next = line;
  } else {
    firstLine = topLine = line;
  }
  lastLine = line;
  // The band behind the lines reaches one line further: a line typed into the entry line, or one
  // the list was filled with, would otherwise stand outside it until the next scroll.
  redrawBackground();
}

void UnicodeEditListGump::addLineAscii(const std::string& text, int id) {
  std::u16string wide;
  // Up to the first NUL, at most 1023 bytes, never past the text's end.
  const size_t length = std::min({text.find('\0'), text.size(), size_t{1023}});
  wide.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    wide.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(text[i]))));
  }
  addLine(wide, id);
}

// The line is looked up by walking the list, so null or a line of another list is ignored. The
// record is unlinked and deleted first, then its field is destroyed, and the parent is told last,
// when list, scroll and arrows agree again.
void UnicodeEditListGump::removeLine(UnicodeEditLine* line) {
  const int index = indexOf(line);
  if (index < 0) return;
  if (scrollIndex >= index) scrollIndex = std::max(0, scrollIndex - 1);
  if (focusedLine == line) focusedLine = nullptr;
  if (line->prev) line->prev->next = line->next;
  if (line->next) line->next->prev = line->prev;
  if (firstLine == line) firstLine = line->next;
  if (lastLine == line) lastLine = line->prev;
  // The field pointer is taken out now because the record is gone before the field is destroyed.
  UnicodeInputControl* control = line->control;
  delete line;
  if (KZ_IS_VALID(control)) {
    control->row = nullptr;
    control->destroy();
  }
  --lineCount;
  if (scrollIndex >= lineCount) scrollIndex = std::max(0, lineCount - 1);
  // Positions follow from the scroll, so the first shown line and the places always agree.
  placeLines();
  if (scrollIndex + 1 >= lineCount && KZ_IS_VALID(downButton)) downButton->active = false;
  if (scrollIndex == 0 && KZ_IS_VALID(upButton)) upButton->active = false;
  redrawBackground();
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}

void UnicodeEditListGump::releaseFocus() {
  renderLine(focusedLine);
  focusedLine = nullptr;
}

// Moves by one line for each call. The down arrow can be switched on without a test, since the
// line that was on top now lies below the first shown one.
void UnicodeEditListGump::scrollUp() {
  if (scrollIndex <= 0 || !topLine || !topLine->prev) return;
  --scrollIndex;
  placeLines();
  if (scrollIndex == 0 && KZ_IS_VALID(upButton)) upButton->active = false;
  if (KZ_IS_VALID(downButton)) downButton->active = true;
  redrawBackground();
}

// Scrolling may go on until the last line stands on top, even when all the lines would fit in the
// band.
void UnicodeEditListGump::scrollDown() {
  if (scrollIndex + 1 >= lineCount || !topLine || !topLine->next) return;
  ++scrollIndex;
  placeLines();
  if (scrollIndex >= lineCount - 1 && KZ_IS_VALID(downButton)) downButton->active = false;
  if (KZ_IS_VALID(upButton)) upButton->active = true;
  redrawBackground();
}

void UnicodeEditListGump::onChildChanged(Gump* child) {
  UnicodeEditLine* line = lineOf(child);
  if (!line) return;
  UnicodeInputControl* control = line->control;
  if (line == lastLine) {
    // Once the entry line has text it becomes an ordinary line and a fresh one follows it. At
    // maxLines nothing is added, so the filled line remains the last one.
    if (!control->text().empty()) addLine(pickMode ? u"(new)" : u"", 0);
  } else if (control->text().empty()) {
    // An emptied line goes; the focus stays in the list, on the line above when there is one.
    UnicodeEditLine* target = line->prev ? line->prev : line->next;
    if (target && KZ_IS_VALID(target->control)) {
      // The focus moves before the removal, so that it never rests on the field about to be
      // destroyed.
      ReleaseKeyboardFocus();
      SetKeyboardFocus(target->control);
      target->control->onKey(0xE023);
      target->control->redraw();
      if (target->control->y < 8) scrollUp();
    }
    removeLine(line);
    // removeLine has already told the parent, and the record must not be touched after it.
    return;
  }
  renderLine(line);
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}

// The list takes the keyboard focus itself instead of leaving it with the pressed field;
// focusedLine remembers which line was meant, for onKey to act on. A child that is no line, such
// as an arrow, leaves focusedLine null.
void UnicodeEditListGump::onChildPressed(Gump* child) {
  renderLine(focusedLine);
  focusedLine = lineOf(child);
  renderLine(focusedLine);
  if (g_keyboardFocusGump != this) {
    ReleaseKeyboardFocus();
    SetKeyboardFocus(this);
  }
}

void UnicodeEditListGump::onKey(int key) {
  if (!pickMode || key != 0xE02E) return;
  // The entry line is exempt, since the list needs it to grow.
  if (focusedLine && focusedLine != lastLine) removeLine(focusedLine);
}

void UnicodeEditListGump::onTab() {
  // The start is the field that holds the keyboard focus, not focusedLine. On the last line, or
  // when the focus is elsewhere, nothing happens.
  UnicodeEditLine* line = lineOf(g_keyboardFocusGump);
  if (!line || !line->next || !KZ_IS_VALID(line->next->control)) return;
  UnicodeInputControl* next = line->next->control;
  ReleaseKeyboardFocus();
  SetKeyboardFocus(next);
  next->redraw();
  int artW = 0, artH = 0;
  GetGumpSize(5031, artW, artH);
  // The height of art 5031 stands in for the field's height here; one scroll is made when the
  // field would pass the list's lower edge.
  if (next->y + artH + 1 > height) scrollDown();
}

void UnicodeEditListGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  pressed = 1;
  bringToFront(0);
  // Raising the window may run other code, so the gump is tested again before its members are
  // used.
  if (!KZ_IS_VALID(this)) return;
  CountPress(clickCount, firstPressTime);
}

void UnicodeEditListGump::onMouseDrag(int x_, int y_) {
  if (!pressed) return;
  const int dx = x_ - pressX, dy = y_ - pressY;
  // The drag moves the parent window, and the list goes along as its child. Even one pixel moves
  // it, but only more than 4 pixels on either axis count as a drag and cancel the clicks: an
  // offset of (3, 4) still leaves a click.
  if (KZ_IS_VALID(parent) && (dx != 0 || dy != 0)) MoveGumpBy(parent, dx, dy, 1, 1);
  if (std::abs(dx) > 4 || std::abs(dy) > 4) {
    dragging = 1;
    clickCount = 0;
  }
}

void UnicodeEditListGump::onMouseUp(int, int) {
  if (!EndPress(pressed, dragging, clickCount) && clickCount == 2) clickCount = 0;
  SetCapturedGump(nullptr);
}

void UnicodeEditListGump::onMouseTick() {
  LapsePress(clickCount, firstPressTime, pressed, dragging);
}

void UnicodeEditListGump::onRightMouseUp(int, int) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(0, 0);
}
