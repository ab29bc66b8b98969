/*
 * Runs the two windows that belong to the board: the table controller's panel and the pane showing
 * the journal. Both keep a pointer to the board and hand it their drags and right clicks; the
 * panel also places itself beside the board and takes the board with it when destroyed. The
 * panel's seat buttons start a target cursor, whose callback turns the pointer's place into a seat
 * and sends the action. The pane's view is a pair, firstEntry and the pixel offset into it, which
 * new lines, paging and the thumb adjust before redraw paints from it.
 */
#include "mahjong/mahjong_panel_gumps.h"

#include <algorithm>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "gump/button_gump.h"
#include "gump/gump_text.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "mahjong/board_geometry.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "settings/client_core.h"
#include "text/journal.h"
#include "view/cursor.h"
#include "view/targeting.h"

namespace {

// The open board's model when the player holds its table controller's seat.
MahjongBoard* ControlledBoard() {
  // Null without a board, without an own seat, or when that seat is not the controller's. The
  // actions ask again at the moment they send, since control can change while a seat pick is
  // pending.
  MahjongBoard* board = GetMahjongBoard();
  const MahjongSeat* own = board != nullptr ? board->findOwnSeat() : nullptr;
  return own != nullptr && own->isTableController() ? board : nullptr;
}

// The view seat of another player's side under the pointer, or -1.
int SeatUnderPointer() {
  if (g_mahjongBoardGump == nullptr) return -1;
  int x = 0, y = 0;
  GetCursorPosition(x, y);
  ToGumpLocalPosition(g_mahjongBoardGump, x, y);
  // Two regions stand for one side, so 6 and 10 both give seat 2. Seat 1 is not among the answers,
  // and other regions give -1.
  switch (FindBoardRegion(x, y)) {
    case 4: case 8: return 0;
    case 6: case 10: return 2;
    case 7: case 11: return 3;
    default: return -1;
  }
}

void PickSeat(bool second) {
  MahjongBoard* board = ControlledBoard();
  if (g_mahjongBoardGump == nullptr || board == nullptr) return;
  const int seat = SeatUnderPointer();
  if (seat >= 0) {
    if (second)
      board->sendSeatAction2(seat);
    else
      board->sendSeatAction1(seat);
  }
  // One click ends the pick, even if it hit no seat and nothing was sent.
  EndMahjongSeatPick();
}

void StartSeatPick(void (*pick)(WorldObject*)) {
  if (ControlledBoard() == nullptr) return;
  ResetCursor(39);
  BeginTargeting();
  g_targetCallback = pick;
  // This type is how EndMahjongSeatPick tells a seat pick from other targeting.
  g_targetType = kSeatPickTargetType;
}

// A missing text becomes an empty string, so callers can use the result without a null check.
std::u16string Text(int number) {
  const WideString* text = GetGumpText(number);
  return text != nullptr ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

}  // namespace

void EndMahjongSeatPick() {
  ResetCursor(0);
  // Targeting begun for another purpose is left running. For a seat pick the callback and type are
  // cleared before the cancel, so no seat callback is in place while it runs.
  if (!g_targeting || g_targetType != kSeatPickTargetType) return;
  g_targetCallback = nullptr;
  g_targetType = 0;
  CancelTargeting();
}

void MahjongPanelAction1(Gump&) {
  if (MahjongBoard* board = ControlledBoard()) board->sendPanelAction1();
}
void MahjongPanelAction2(Gump&) {
  if (MahjongBoard* board = ControlledBoard()) board->sendPanelAction2();
}
void StartSeatPick1(Gump&) { StartSeatPick(&PickSeatForAction1); }
void StartSeatPick2(Gump&) { StartSeatPick(&PickSeatForAction2); }
// The target callback carries nothing but an object, which is ignored here because the seat comes
// from the pointer. Hence one function per action, each passing its own flag to PickSeat.
void PickSeatForAction1(WorldObject*) { PickSeat(false); }
void PickSeatForAction2(WorldObject*) { PickSeat(true); }

// ---- the control panel ----

MahjongControlPanelGump::MahjongControlPanelGump(MahjongBoardGump* owner_) : MahjongWindowGump(0, 0, 0, nullptr, 1, 0, 0), owner(owner_) {
  m_typeName = "mahjong board gump";
  artId = kPanelArt;
  int w = 0, h = 0;
  GetGumpSize(kPanelArt, w, h);
  width = w;
  height = h;
  // The bitmap must exist, in the size of the art, before drawPanel writes into it.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  drawPanel();
  struct Button {
    int y, caption, tooltip;
    void (*action)(Gump&);
  } const kButtons[4] = {{80, 1062700, 1062768, &MahjongPanelAction1},
                         {120, 1062702, 1062767, &MahjongPanelAction2},
                         {160, 1062705, 1062765, &StartSeatPick1},
                         {200, 1062706, 1062766, &StartSeatPick2}};
  for (int i = 0; i < 4; ++i) {
    auto* button = new TextButtonGump(19, kButtons[i].y, 0, kPushButton, 0, kButtons[i].action, kPanelButtonArt,
                                      kPanelButtonPressedArt, 0);
    button->hoverArt = kPanelButtonLitArt;
    button->captionColour = 0x7BDE;
    button->setCaption(Text(kButtons[i].caption));
    button->tooltipTextId = kButtons[i].tooltip;
    AddGump(button, this);
    buttons[i] = button;
  }
  showScores = new ToggleControl(25, 430, 0, kPanelToggleOffArt, kPanelToggleOnArt, 1, 902, "", 0, 0, 0);
  showScores->tooltipTextId = 1062764;
  AddGump(showScores, this);
  secondOption = new ToggleControl(25, 470, 0, kPanelToggleOffArt, kPanelToggleOnArt, 1, 902, "", 0, 0, 0);
  secondOption->tooltipTextId = 1062708;
  AddGump(secondOption, this);
}

void MahjongControlPanelGump::drawPanel() {
  Bitmap16& layer = *layers[0].bitmap;
  std::fill(layer.pixels.begin(), layer.pixels.end(), uint16_t{0});
  DrawGump(CopySpan, kPanelArt, 0, 0, layer.pixels.data(), layer.width, layer.height);
  const Rect clip{0, 0, layer.width, layer.height};
  const std::u16string first = Text(1062701), second = Text(1062703);
  // The captions share the toggles' heights, 430 and 470, and start 35 pixels to their right;
  // moving a toggle in the constructor means moving its caption here.
  DrawUnicodeText(layer.pixels.data(), layer.width, first.c_str(), 60, 430, 0x0001, clip);
  DrawUnicodeText(layer.pixels.data(), layer.width, second.c_str(), 60, 470, 0x0001, clip);
}

void MahjongControlPanelGump::saveUnder(const Rect& clip) {
  // Worked out anew on each call, so the panel follows the player gaining or losing control of the
  // table.
  active = KZ_IS_VALID(owner) && ControlledBoard() != nullptr;
  if (KZ_IS_VALID(owner)) {
    int ox = 0, oy = 0;
    GetGumpAbsolutePosition(owner, ox, oy);
    // MoveGumpBy takes a distance, not a place. With the board at x 100 and 670 wide, a panel at
    // 750 moves by 100 + 670 - 750 = 20 to touch the board's right edge.
    MoveGumpBy(this, ox + owner->width - x, oy - y, 1, 0);
  }
  Gump::saveUnder(clip);
}

void MahjongControlPanelGump::bringToFront(int keepFocus) {
  Gump::bringToFront(keepFocus);
  // The qualified call skips the board's own override, which brings this panel forward again and
  // would recurse without end.
  if (KZ_IS_VALID(owner)) owner->Gump::bringToFront(keepFocus);
}

void MahjongControlPanelGump::onChildChanged(Gump* child) {
  MahjongBoard* board = GetMahjongBoard();
  if (board == nullptr || child == nullptr) return;
  // Children are told apart by pointer, so a change reported by one of the push buttons alters no
  // option.
  if (child == showScores) board->setShowScoresOption(showScores->on != 0);
  if (child == secondOption) board->setSecondOption(secondOption->on != 0);
}

void MahjongControlPanelGump::onMouseDrag(int x_, int y_) {
  // The board moves; the panel follows it on the next frame.
  if (pressed && KZ_IS_VALID(owner)) MoveGumpBy(owner, x_ - pressX, y_ - pressY, 1, 1);
}

void MahjongControlPanelGump::onMouseUp(int, int) {
  pressed = 0;
  endPress();
  SetCapturedGump(nullptr);
}

void MahjongControlPanelGump::onMouseOver(int, int) { ShowWindowHoverCursor(minimized); }

void MahjongControlPanelGump::onRightMouseUp(int x_, int y_) {
  SetCapturedGump(nullptr);
  if (KZ_IS_VALID(owner)) owner->onRightMouseUp(x_, y_);
}

void MahjongControlPanelGump::onDestroy() {
  // A seat pick started from this panel must not outlive it.
  EndMahjongSeatPick();
  MahjongBoardGump* window = owner;
  // Both pointers between panel and board are cleared before the board is destroyed, so its
  // teardown doesn't come back to a panel already going away.
  owner = nullptr;
  if (KZ_IS_VALID(window)) {
    window->panel = nullptr;
    window->destroy();
  }
}

// ---- the text pane ----

void MahjongPaneJournalChanged() {
  if (g_mahjongBoardGump != nullptr && KZ_IS_VALID(g_mahjongBoardGump->textPane)) g_mahjongBoardGump->textPane->onJournalChanged();
}

MahjongTextGump::MahjongTextGump(MahjongBoardGump* owner_) : Gump(170, 170, 0, nullptr, 2, 336, 330), owner(owner_) {
  m_typeName = "text gump";
  artId = kTextPaneArt;
  for (GumpLayer& layer : layers) layer.bitmap = std::make_unique<Bitmap16>(336, 330);
  textRight = width - 15;
  // The right edge is kept odd: a width of 336 gives 321, which stays, while 337 would give 322
  // and be lowered to 321.
  if ((textRight & 1) == 0) --textRight;
  textBottom = height - 15;
  int tw = 0, th = 0;
  GetGumpSize(kTextPaneThumbArt, tw, th);
  thumb = new ThumbGump(302, 15, 1, 330 - th, this, kTextPaneThumbArt);
  AddGump(thumb, this);
  // The action is a plain function without captures, so it gets the pane as a general Gump and
  // checks that it is alive and of the right kind before the cast.
  newestButton = new ButtonGump(305, 330 - th, 0, kPushButton, 0,
                                [](Gump& pane) {
                                  if (IsValidObject(&pane, __FILE__, __LINE__) && pane.isMahjongTextGump())
                                    static_cast<MahjongTextGump&>(pane).showNewest();
                                },
                                kTextPaneNewestArt, kTextPaneNewestArt, 0);
  AddGump(newestButton, this);
  // The view has to be laid out before the first redraw, which paints from firstEntry and offset.
  layoutFromEnd();
  placeThumbAtEnd();
  redraw(1, 1);
}

// Entry numbers stay with their entries while the journal drops old ones. If the view starts at 40
// and the oldest entry is now 45, it moves to 45 with offset 0. The result can be null, which
// redraw checks.
const JournalEntry* MahjongTextGump::first() {
  if (firstEntry < JournalFirstNumber()) {
    firstEntry = JournalFirstNumber();
    offset = 0;
  }
  return JournalEntryByNumber(firstEntry);
}

int MahjongTextGump::lastLineOffset(uint64_t entry) const {
  const JournalEntry* e = JournalEntryByNumber(entry);
  // The offset that leaves just the entry's last line showing: 54 pixels of text in 18-pixel lines
  // give 36. The inner limit covers a line height of 0, the outer one keeps the offset from going
  // negative.
  return e != nullptr ? std::max(0, JournalViewHeight(*e, textArea()) - std::max(e->height, 1)) : 0;
}

// State 1 means the view is held where the player put it; pageClick sets it, and onJournalChanged
// then doesn't jump to the end.
bool MahjongTextGump::newestLit() const { return KZ_IS_VALID(newestButton) && newestButton->state() == 1; }

void MahjongTextGump::layoutFromEnd() { LayoutJournalFromEnd(textArea(), firstEntry, offset); }

void MahjongTextGump::placeThumbAtEnd() {
  if (KZ_IS_VALID(thumb)) thumb->y = thumb->trackEndY;
}

void MahjongTextGump::onJournalChanged() {
  if (newestLit()) {
    // Held where the player scrolled: the same journal lines stay shown while older ones are dropped.
    first();
  } else {
    layoutFromEnd();
    placeThumbAtEnd();
  }
  redraw(1, 1);
}

void MahjongTextGump::redraw(int, int) {
  Bitmap16& layer = *layers[0].bitmap;
  std::fill(layer.pixels.begin(), layer.pixels.end(), uint16_t{0});
  DrawGump(CopySpan, kTextPaneArt, 0, 0, layer.pixels.data(), layer.width, layer.height);
  // The call to first() also brings firstEntry up to the oldest entry still kept, so it must come
  // before firstEntry is used for drawing.
  if (first() != nullptr) DrawJournalLines(layer, textArea(), firstEntry, offset);
}

bool MahjongTextGump::hitTest(int x_, int y_) {
  if (Gump::hitTest(x_, y_)) return true;
  if (noHit) return false;
  // The text rectangle takes the pointer even where the base test found nothing to hit, unless
  // noHit is set.
  if (x_ >= textLeft && x_ <= textRight && y_ >= textTop && y_ <= textBottom) return true;
  return ActiveChildTakesPoint(this, x_, y_);
}

bool MahjongTextGump::inTrack(int x_, int y_) const {
  // At a width of 336 the track spans x 288 to 311, both ends included.
  return x_ >= width - 48 && x_ <= width - 25 && y_ >= textTop && y_ <= textBottom;
}

void MahjongTextGump::pageClick(int x_, int y_) {
  const int count = JournalCount();
  if (!inTrack(x_, y_) || count == 0 || !KZ_IS_VALID(thumb)) return;
  if (KZ_IS_VALID(newestButton)) newestButton->setState(1);
  // Brings firstEntry up to the oldest entry, without which the unsigned subtraction below could
  // wrap to a huge number.
  first();
  const uint64_t oldest = JournalFirstNumber();
  const uint64_t newest = oldest + static_cast<uint64_t>(count - 1);
  // With the thumb at y 100, a press at 107 still pages back and one at 108 pages forward.
  if (y_ - 8 < thumb->y) {
    // Pages by ten entries but stops at the oldest: with oldest 50, 65 becomes 55 and 57 becomes
    // 50.
    firstEntry = firstEntry - oldest >= 10 ? firstEntry - 10 : oldest;
    if (firstEntry == oldest) offset = 0;
    // The old offset may exceed the height of the new entry, so it is cut to stay inside it.
    offset = std::min(offset, JournalViewHeight(*JournalEntryByNumber(firstEntry), textArea()) - 1);
  } else {
    firstEntry = std::min(newest, firstEntry + 10);
    offset = firstEntry == newest ? lastLineOffset(newest) : 0;
  }
  // The thumb goes to the pointer, kept within its track, and onThumbMove then places the view
  // from it and redraws.
  thumb->y = std::min(std::max(y_, thumb->trackStartY), thumb->trackEndY);
  onThumbMove(thumb->offset(), thumb->trackLength(), thumb);
}

void MahjongTextGump::onThumbMove(int position, int trackLength, Gump*) {
  // An empty journal has no entry to look up, and the code below dereferences one.
  if (JournalCount() == 0) return;
  // The call updates firstEntry and offset; its result says how to align them. Between the ends,
  // an offset of 25 with 18-pixel lines is cut back to 18.
  switch (PlaceJournalViewAtThumb(textArea(), position, trackLength, firstEntry, offset)) {
    case JournalThumbPlace::kEnd:
      offset = lastLineOffset(firstEntry);
      break;
    case JournalThumbPlace::kBetween:
      // The view starts at a line of that entry.
      offset -= offset % std::max(JournalEntryByNumber(firstEntry)->height, 1);
      break;
    case JournalThumbPlace::kStart:
      break;
  }
  redraw(1, 1);
}

void MahjongTextGump::showNewest() {
  if (newestLit()) return;
  layoutFromEnd();
  placeThumbAtEnd();
  redraw(1, 1);
}

void MahjongTextGump::resize(int dw, int dh, int) {
  width += dw;
  height += dh;
  textRight = width - 55;
  if ((textRight & 1) == 0) --textRight;
  textBottom = height - 78;
  // Children beyond the middle of the new size move with the far edge, the others stay. Widening
  // 336 by 40 puts the middle at 188, so the thumb at x 302 goes to 342.
  for (Gump* child = firstChild; child != nullptr; child = child->next) {
    if (child->x > width / 2) child->x += dw;
    if (child->y > height / 2) child->y += dh;
  }
}

void MahjongTextGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  pressed = 1;
  dragging = 0;
  tickCount = 0;
  CountPress(clickState, pressTime);
  // Decided once per press and kept until release, so a drag that began on the track doesn't move
  // the board.
  paging = inTrack(x_, y_);
  if (paging) pageClick(x_, y_);
}

void MahjongTextGump::onMouseTick() {
  if (!pressed || !paging) return;
  // While the track is held, every second tick repeats the page step at the place of the press.
  if (++tickCount % 2 == 0) pageClick(pressX, pressY);
}

void MahjongTextGump::onMouseDrag(int x_, int y_) {
  if (!pressed || paging) return;
  // The 4-pixel limit affects just the dragging flag; the board moves on smaller drags too.
  if (std::abs(x_ - pressX) > 4 || std::abs(y_ - pressY) > 4) dragging = 1;
  if (KZ_IS_VALID(owner)) MoveGumpBy(owner, x_ - pressX, y_ - pressY, 1, 1);
}

void MahjongTextGump::onMouseUp(int, int) {
  pressed = 0;
  dragging = 0;
  paging = false;
  // A finished double click starts the count over, while a count of 1 is kept for a second press
  // to follow.
  if (clickState == 2) clickState = 0;
  SetCapturedGump(nullptr);
}

void MahjongTextGump::onMouseOver(int, int) { ShowWindowHoverCursor(minimized); }

void MahjongTextGump::onRightMouseUp(int x_, int y_) {
  SetCapturedGump(nullptr);
  if (KZ_IS_VALID(owner)) owner->onRightMouseUp(x_, y_);
}
