/*
 * Shows a column of text inputs that can be scrolled and edited, and grows or shrinks it as the
 * user types. m_rows holds the order, and placeRows turns it and scrollIndex into positions,
 * visibility, arrow states and the background, so code that changes either must call it
 * afterwards. Edits arrive through onChildChanged, which appends or removes rows and tells the
 * parent. Presses arrive through onChildPressed, which moves the highlight. Dragging the list's
 * own area moves the parent window instead.
 */
#include "windows/edit_list_gump.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/input_control.h"
#include "platform/keys.h"

namespace {

constexpr int kEditListRowPitch = 17;
constexpr int kRowX = 10, kRowWidth = 136;
constexpr int kSelectedHue = 88;
constexpr int kRowHue = 902;

}  // namespace

EditListGump::EditListGump(int x_, int y_, int backgroundArt, int maxRows_)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0), maxRows(maxRows_), m_backgroundArt(backgroundArt) {
  m_typeName = "edit list gump";
  int w = 0, h = 0;
  GetGumpSize(backgroundArt, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 0)), static_cast<uint16_t>(std::max(h, 0)));
  // The arrows start inactive, as there are no rows yet; placeRows switches them later. Their
  // callbacks cast the gump they receive back to this list.
  upButton = new ButtonGump(width - 14, 8, 0, kAutoRepeatButton, 0,
                            [](Gump& list) { static_cast<EditListGump&>(list).scrollUp(); }, 2435, 2435, 0);
  upButton->hoverArt = 2436;
  upButton->active = false;
  AddGump(upButton, this);
  downButton = new ButtonGump(width - 14, height - 20, 0, kAutoRepeatButton, 0,
                              [](Gump& list) { static_cast<EditListGump&>(list).scrollDown(); }, 2437, 2437, 0);
  downButton->hoverArt = 2438;
  downButton->active = false;
  AddGump(downButton, this);
  redrawBackground();
}

int EditListGump::rowY(int index) const {
  // The row places fit the lines of the list's background art.
  int y_ = kEditListRowPitch * (index - scrollIndex) + 3;
  // Places three to five are nudged to match the art: the rows start at 3, 20, 38, 55, 73 and 88.
  // Rows scrolled off the top get negative places.
  if (y_ == 37) y_ = 38;
  else if (y_ == 54) y_ = 55;
  else if (y_ == 71) y_ = 73;
  return y_;
}

bool EditListGump::isNewRow(const InputControl* row) const {
  // The row is recognised by position, not by its caption, so it still counts after its text was
  // emptied or typed over.
  return newFlag && !m_rows.empty() && row == m_rows.back();
}

int EditListGump::indexOf(const Gump* row) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i] == row) return static_cast<int>(i);
  return -1;
}

std::vector<InputControl*> EditListGump::dataRows() const {
  std::vector<InputControl*> rows_;
  for (InputControl* row : m_rows) {
    // The "(new)" row holds no data, whether it shows its caption or was emptied for typing.
    if (isNewRow(row) && (row->text() == kNewRowText || row->text().empty())) continue;
    if (!row->text().empty()) rows_.push_back(row);
  }
  return rows_;
}

void EditListGump::placeRows() {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    InputControl* row = m_rows[i];
    row->x = kRowX;
    row->y = rowY(static_cast<int>(i));
    // Only a row that fits completely is active. After one step of scrolling, the first row stands
    // at -14 and is switched off.
    row->active = row->y >= 3 && row->y + row->height <= height;
  }
  if (KZ_IS_VALID(upButton)) upButton->active = scrollIndex > 0;
  // Scrolling down is offered while the last row is out of view. Its active flag was refreshed by
  // the loop above, so this has to follow it.
  if (KZ_IS_VALID(downButton)) downButton->active = !m_rows.empty() && !m_rows.back()->active && scrollIndex < static_cast<int>(m_rows.size()) - 1;
  redrawBackground();
}

void EditListGump::redrawBackground() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b) return;
  // The bitmap is reused, so it is cleared first; otherwise a taller filled part from an earlier
  // state could show through.
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  DrawGump(CopySpanTransparent, m_backgroundArt, 0, 0, b->pixels.data(), b->width, b->height);
  int inView = 0;
  for (InputControl* row : m_rows) inView += row->active ? 1 : 0;
  // The second picture covers the part in use: three visible rows give 3 * 17 + 9 = 60 pixels,
  // limited to the bitmap's height.
  const int used = std::min<int>(inView * kEditListRowPitch + 9, b->height);
  if (used > 0) DrawGump(CopySpanTransparent, m_backgroundArt + 1, 0, 0, b->pixels.data(), b->width, static_cast<uint16_t>(used));
}

bool EditListGump::addRow(const std::string& text, uint32_t value) {
  // The limit counts the "(new)" row too, so maxRows of 10 leaves room for nine others beside it.
  if (static_cast<int>(m_rows.size()) >= maxRows) return false;
  auto* row = new InputControl(InputControl::Sized{}, kRowX, rowY(static_cast<int>(m_rows.size())), 0, kRowWidth,
                               kEditListRowPitch, kInputText, kRowMaxLength, 1, kRowHue, 1, 0, 0);
  row->setText(text.substr(0, kRowMaxLength));
  row->number = static_cast<int32_t>(value);
  row->redraw();
  AddGump(row, this);
  m_rows.push_back(row);
  placeRows();
  return true;
}

// Drops the row from every place that refers to it (selection, m_rows, keyboard focus) before
// destroying it, so that placeRows does not touch a dead control. Unknown rows are ignored.
void EditListGump::removeRow(InputControl* row) {
  const int index = indexOf(row);
  if (index < 0) return;
  if (selected == row) selected = nullptr;
  m_rows.erase(m_rows.begin() + index);
  if (g_keyboardFocusGump == row) ReleaseKeyboardFocus();
  row->destroy();
  // A shorter list may leave the scroll position past its end; an empty one brings it back to 0.
  scrollIndex = std::clamp(scrollIndex, 0, std::max(0, static_cast<int>(m_rows.size()) - 1));
  placeRows();
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}

void EditListGump::scrollUp() {
  if (scrollIndex <= 0) return;
  --scrollIndex;
  placeRows();
}

void EditListGump::scrollDown() {
  // Stops once the last row is visible, so the list does not scroll on into empty space.
  if (m_rows.empty() || m_rows.back()->active) return;
  ++scrollIndex;
  placeRows();
}

void EditListGump::draw(const Rect& clip) {
  Gump::draw(clip);
}

bool EditListGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

void EditListGump::onMouseDown(int x_, int y_) {
  m_held = true;
  m_dragging = false;
  m_pressX = x_;
  m_pressY = y_;
  // The capture keeps drag events coming here when the pointer leaves the list; the release gives
  // it up.
  SetCapturedGump(this);
}

void EditListGump::onMouseUp(int, int) {
  m_held = false;
  m_dragging = false;
  SetCapturedGump(nullptr);
}

void EditListGump::onRightMouseUp(int x_, int y_) {
  // Adding the list's own position turns the point into the parent's coordinates.
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_ + x, y_ + y);
}

void EditListGump::onMouseDrag(int x_, int y_) {
  if (!m_held) return;
  // Small movements within kDragDistance do not start a drag. Once begun, it continues even if the
  // pointer returns to the start.
  if (!m_dragging && (std::abs(x_ - m_pressX) > kDragDistance || std::abs(y_ - m_pressY) > kDragDistance)) m_dragging = true;
  if (m_dragging && KZ_IS_VALID(parent)) MoveGumpBy(parent, x_ - m_pressX, y_ - m_pressY, 1, 1);
}

void EditListGump::onChildPressed(Gump* child) {
  const int index = indexOf(child);
  if (index < 0) return;
  // The old row gets its colour back first, because selectedHue is overwritten below with the new
  // row's colour. This also keeps a second press on the same row from saving the highlight as its
  // normal colour.
  if (KZ_IS_VALID(selected)) {
    selected->colour = selectedHue;
    selected->redraw();
  }
  selected = m_rows[static_cast<size_t>(index)];
  // Typing into the "(new)" row starts from an empty text, not after its caption.
  if (isNewRow(selected) && selected->text() == kNewRowText) {
    selected->setText("");
    selected->caret = 0;
  }
  selectedHue = selected->colour;
  selected->colour = kSelectedHue;
  selected->redraw();
}

void EditListGump::commitOnFocusLoss() {
  if (!KZ_IS_VALID(selected)) return;
  // Only the highlight goes; selected stays set, so the row remains the target of the Delete key.
  selected->colour = selectedHue;
  selected->redraw();
}

void EditListGump::onKey(int key) {
  // The "(new)" row is spared, as the list would otherwise lose the place where entries are added.
  if (key == kNavigationKeyBase + platform::kVkDelete && newFlag && KZ_IS_VALID(selected) && !isNewRow(selected))
    removeRow(selected);
}

void EditListGump::onTab() {
  const int index = indexOf(g_keyboardFocusGump);
  if (index < 0 || index + 1 >= static_cast<int>(m_rows.size())) return;
  InputControl* next = m_rows[static_cast<size_t>(index) + 1];
  // The scroll comes before the focus change, so a next row just below the view is shown before it
  // receives the keyboard.
  if (!next->active) scrollDown();
  SetKeyboardFocus(next);
  next->caret = static_cast<int>(next->text().size());
  next->redraw();
}

void EditListGump::onChildChanged(Gump* child) {
  const int index = indexOf(child);
  if (index < 0) return;
  InputControl* row = m_rows[static_cast<size_t>(index)];
  // Without newFlag, the last row plays the same part but is followed by an empty row instead of a
  // captioned one.
  if (isNewRow(row) || (!newFlag && index + 1 == static_cast<int>(m_rows.size()))) {
    // The first typed character adds a new last row, so this row stops being last and further
    // typing adds nothing. A full list adds none.
    if (!row->text().empty() && row->text() != kNewRowText) addRow(newFlag ? kNewRowText : "", 0);
  } else if (row->text().empty()) {
    // The focus moves to the next row (or the one above) with its caret at the end.
    InputControl* focus = index + 1 < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(index) + 1]
                          : index > 0                                  ? m_rows[static_cast<size_t>(index) - 1]
                                                                       : nullptr;
    removeRow(row);
    if (KZ_IS_VALID(focus)) {
      if (!focus->active) scrollUp();
      SetKeyboardFocus(focus);
      focus->caret = static_cast<int>(focus->text().size());
      focus->redraw();
    }
    // removeRow has already told the parent, so returning here avoids a second notice.
    return;
  }
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}
