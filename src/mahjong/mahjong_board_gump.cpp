/*
 * Shows the open mahjong table in a window and turns mouse gestures on it into requests to the
 * model. The window creates and owns the model, and the tiles, indicators and dice are child gumps
 * that draw what the model holds. A gesture checks the player's rights, snaps the piece to an
 * allowed place and calls the model, which sends the request, stores the result and calls back to
 * refresh and restack the gumps. Handing over points runs from the board's chips through an amount
 * window to a dragged token. On closing, references between window, panel and model are cut before
 * the objects go, and that order matters.
 */
#include "mahjong/mahjong_board_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/random.h"
#include "base/tick.h"
#include "gump/gump_text.h"
#include "gump/button_gump.h"
#include "gump/message_boxes.h"
#include "gump/thumb_gump.h"
#include "mahjong/board_geometry.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "settings/client_core.h"
#include "view/cursor.h"
#include "view/targeting.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

LiveRef<MahjongBoardGump> g_mahjongBoardGump;

namespace {

PieceSize ArtSize(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return {w, h};
}

// Draws an art turned by quarter turns into a picture, its corner at (x, y).
void DrawTurned(Bitmap16& picture, int art, int x, int y, int turn) {
  const Rect clip{0, 0, picture.width, picture.height};
  DrawGumpRotated(CopySpanTransparent, art, clip, x, y, picture.pixels.data(), picture.width, picture.height, turn);
}

// The picture of a turned piece: the art's size, width and height swapped for even orientations.
void BuildTurnedPicture(IconGump& gump, int art, int orientation) {
  PieceSize size = ArtSize(art);
  // Orientations 0 and 2 lie across, so width and height change places before the picture is
  // allocated.
  const bool across = (orientation & 1) == 0;
  Bitmap16& picture = gump.resizePicture(across ? size.h : size.w, across ? size.w : size.h);
  // Orientation 1 is the art as stored: (1 + 3) % 4 gives no turn. Orientation 2 gives one quarter
  // turn, 3 gives two and 0 gives three.
  DrawTurned(picture, art, 0, 0, (orientation + 3) % 4);
}

// A gesture of the table controller (seat of state 1) only.
bool PlayerControlsTable() {
  const MahjongBoard* board = GetMahjongBoard();
  const MahjongSeat* own = board != nullptr ? board->findOwnSeat() : nullptr;
  return own != nullptr && own->isTableController();
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

// ---- tiles ----

MahjongTileGump::MahjongTileGump(MahjongTile* tile) : MahjongPieceGump(tile) {
  m_typeName = "mahjong tile gump";
  rebuild();
}

// Derives the picture from the model alone, so it can be repeated at any time. A face-up tile with
// face 5 uses the art five after the back, and a face-down tile the back itself.
void MahjongTileGump::rebuild() {
  if (m_piece == nullptr) return;
  BuildTurnedPicture(*this, m_piece->faceUp() ? kTileBackArt + m_piece->face : kTileBackArt, m_piece->orientation);
}

// Redraws the tile and, if the model has moved it, starts a glide to the new place. A glide
// already heading for the right place goes on undisturbed, which matters because one model change
// can refresh a tile several times.
void MahjongTileGump::refresh() {
  if (m_piece == nullptr) return;
  bringToFront(0);
  rebuild();
  const bool away = x != m_piece->x || y != m_piece->y;
  const bool gliding = glideStart != 0;
  if ((away && !gliding) || (gliding && (targetX != m_piece->x || targetY != m_piece->y))) {
    glideStart = g_getTickCount();
    // Zero in glideStart means that no glide is running, so a tick count of exactly 0 is stored as
    // 1.
    if (glideStart == 0) glideStart = 1;
    // Starting from the drawn position lets a glide change its target halfway without a jump.
    startX = x;
    startY = y;
    targetX = m_piece->x;
    targetY = m_piece->y;
    targetLevel = m_piece->level;
  }
  // Raising the tile above may have covered the wall-break indicator, so that is raised after it.
  if (g_mahjongBoardGump != nullptr && KZ_IS_VALID(g_mahjongBoardGump->wallBreakGump))
    g_mahjongBoardGump->wallBreakGump->bringToFront(0);
}

void MahjongTileGump::draw(const Rect& clip) {
  if (glideStart != 0) {
    // The unsigned difference stays right when the tick counter wraps around.
    const uint32_t elapsed = g_getTickCount() - glideStart;
    if (elapsed < kGlideMs) {
      // The way covered grows by a thousandth per millisecond: 250 ms into a glide of 100 pixels
      // the tile stands 25 pixels from its start. The position is worked out from the start point
      // each time, so rounding does not add up.
      x = startX + static_cast<int>((targetX - startX) * static_cast<double>(elapsed) * 0.001);
      y = startY + static_cast<int>((targetY - startY) * static_cast<double>(elapsed) * 0.001);
    } else {
      glideStart = 0;
      x = targetX;
      y = targetY;
    }
  }
  IconGump::draw(clip);
}

// Asks whether the tile could be dropped where it lies now, so a tile resting in a place closed to
// this player doesn't answer his mouse. The handlers repeat the test because the model may change,
// or go, between press and release.
bool MahjongTileGump::gestureAllowed() const {
  const MahjongBoard* board = GetMahjongBoard();
  if (m_piece == nullptr || board == nullptr || board->findOwnSeat() == nullptr) return false;
  return ValidateTileDrop(kOwnArea, m_piece->orientation, {m_piece->x, m_piece->y, m_piece->level}, m_piece->number);
}

void MahjongTileGump::onMouseDown(int x_, int y_) {
  if (!gestureAllowed()) return;
  pressX = x_;
  pressY = y_;
  pressed = 1;
  CountPress(clickState, pressTime);
}

void MahjongTileGump::onMouseDrag(int x_, int y_) {
  if (!gestureAllowed() || !pressed || (x_ == pressX && y_ == pressY)) return;
  bringToFront(0);
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 0);
  BoardPoint p{static_cast<int16_t>(x), static_cast<int16_t>(y), 0};
  // The tile snaps only while a permitted place is found; otherwise it follows the pointer freely.
  if (ResolveTileDrop(kOwnArea, m_piece->orientation, p, m_piece->number)) {
    x = p.x;
    y = p.y;
  }
}

void MahjongTileGump::onMouseUp(int x_, int y_) {
  if (!gestureAllowed()) {
    SetCapturedGump(nullptr);
    return;
  }
  pressed = 0;
  bool activated = false;
  // A drag takes precedence over a double click, so two quick presses that end in a drag don't
  // flip the tile.
  if (dragging) {
    dragging = 0;
    clickState = 0;
  } else if (clickState == 2) {
    clickState = 0;
    activated = true;
  }
  SetCapturedGump(nullptr);
  if (activated) {
    activate(x_, y_);
    return;
  }
  BoardPoint p{static_cast<int16_t>(x), static_cast<int16_t>(y), 0};
  if (m_piece == nullptr || !ResolveTileDrop(kOwnArea, m_piece->orientation, p, m_piece->number)) return;
  // The picture takes the resolved place before the request, so the model's refresh finds it where
  // it belongs.
  x = p.x;
  y = p.y;
  MahjongBoard* board = GetMahjongBoard();
  // A tile that ends where it began needs no request, but dragging raised it above its level, so
  // sorting restores the stack.
  if (p.x != m_piece->x || p.y != m_piece->y)
    board->requestTileMove(m_piece->number, p.x, p.y, p.level);
  else
    board->sortTiles();
}

void MahjongTileGump::onRightMouseUp(int, int) {
  // The capture is released before the permission test, so a refused gesture doesn't leave the
  // mouse held by this tile.
  SetCapturedGump(nullptr);
  if (!gestureAllowed()) return;
  GetMahjongBoard()->requestTileRotate(m_piece->number);
  // The request calls back into the gumps, so the tile is checked again before it is touched.
  if (KZ_IS_VALID(this)) bringToFront(0);
}

void MahjongTileGump::activate(int, int) {
  if (!gestureAllowed()) return;
  bringToFront(0);
  GetMahjongBoard()->requestTileFlip(m_piece->number);
}

// ---- the indicators ----

template <class Piece>
void MahjongIndicatorGump<Piece>::onMouseDrag(int x_, int y_) {
  // Shared by both indicators: the piece is snapped at each mouse move, with the rule that the
  // derived class supplies in snap. Only the player controlling the table gets this far.
  if (!PlayerControlsTable() || !this->pressed || this->m_piece == nullptr) return;
  MoveGumpBy(this, x_ - this->pressX, y_ - this->pressY, 1, 0);
  BoardPoint p{static_cast<int16_t>(this->x), static_cast<int16_t>(this->y), 0};
  snap(p);
  this->x = p.x;
  this->y = p.y;
}

template <class Piece>
void MahjongIndicatorGump<Piece>::onMouseUp(int x_, int y_) {
  if (!PlayerControlsTable() || this->m_piece == nullptr) {
    SetCapturedGump(nullptr);
    return;
  }
  // Read before the base handler runs, because that handler works on the same fields and may
  // change them.
  const bool wasClick = this->clickState == 2 && !this->dragging;
  IconGump::onMouseUp(x_, y_);
  // The base handler may also have led to the gump's end, so the gump and its piece are checked
  // before the drop is worked out.
  if (wasClick || !KZ_IS_VALID(this) || this->m_piece == nullptr) return;
  BoardPoint p{static_cast<int16_t>(this->x), static_cast<int16_t>(this->y), 0};
  snap(p);
  this->x = p.x;
  this->y = p.y;
  if (p.x != this->m_piece->x || p.y != this->m_piece->y)
    requestMove(p.x, p.y);
  else
    GetMahjongBoard()->sortTiles();
}

// The member templates are defined in this source, so both kinds have to be instantiated here for
// other sources to link against them.
template class MahjongIndicatorGump<MahjongDealerIndicator>;
template class MahjongIndicatorGump<MahjongWallBreakIndicator>;

// ---- dealer indicator ----

MahjongDealerIndicatorGump::MahjongDealerIndicatorGump(MahjongDealerIndicator* dealer) : MahjongIndicatorGump(dealer) {
  m_typeName = "mahjong dealer indicator gump";
  BuildTurnedPicture(*this, kDealerArt + dealer->wind, dealer->orientation);
}

// Unlike a tile, the indicator jumps to the model's place without gliding.
void MahjongDealerIndicatorGump::refresh() {
  if (m_piece == nullptr) return;
  x = m_piece->x;
  y = m_piece->y;
  BuildTurnedPicture(*this, kDealerArt + m_piece->wind, m_piece->orientation);
}

void MahjongDealerIndicatorGump::onMouseDown(int x_, int y_) {
  // Without control of the table the press is not recorded at all, so no drag or double click can
  // grow out of it.
  if (PlayerControlsTable()) IconGump::onMouseDown(x_, y_);
}

void MahjongDealerIndicatorGump::snap(BoardPoint& p) const {
  SnapBoardPoint(m_piece->orientation, kDealerWidth, kDealerHeight, 1, 1, p);
}

void MahjongDealerIndicatorGump::requestMove(int x_, int y_) { GetMahjongBoard()->requestDealerMove(x_, y_); }

void MahjongDealerIndicatorGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  if (PlayerControlsTable()) GetMahjongBoard()->requestDealerRotate();
}

void MahjongDealerIndicatorGump::activate(int, int) {
  if (PlayerControlsTable()) GetMahjongBoard()->requestWindAdvance();
}

std::u16string MahjongDealerIndicatorGump::getTooltipText(int, int) {
  if (m_piece == nullptr) return {};
  // Adding 3 steps back by one without a negative remainder: wind 1 reads the first of the four
  // texts, and wind 0 reads the last.
  const WideString* text = GetGumpText(1062710 + (m_piece->wind + 3) % 4);
  return text != nullptr ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

// ---- wall-break indicator ----

MahjongWallBreakIndicatorGump::MahjongWallBreakIndicatorGump(MahjongWallBreakIndicator* wallBreak)
    : MahjongIndicatorGump(wallBreak) {
  m_typeName = "mahjong wall break indicator gump";
  tooltipTextId = 1062770;
  // Orientation 1 draws the art unturned; this indicator has no orientation of its own.
  BuildTurnedPicture(*this, kWallBreakArt, 1);
}

void MahjongWallBreakIndicatorGump::refresh() {
  if (m_piece == nullptr) return;
  x = m_piece->x;
  y = m_piece->y;
  BuildTurnedPicture(*this, kWallBreakArt, 1);
}

// Width and height are equal, so the orientation passed makes no difference to the extent.
void MahjongWallBreakIndicatorGump::snap(BoardPoint& p) const { SnapBoardPoint(0, kWallBreakSize, kWallBreakSize, 1, 1, p); }

void MahjongWallBreakIndicatorGump::requestMove(int x_, int y_) { GetMahjongBoard()->sendWallBreakMove(x_, y_, 0); }

// There is nothing to turn on this piece, so a right click just raises it.
void MahjongWallBreakIndicatorGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  bringToFront(0);
}

void MahjongWallBreakIndicatorGump::activate(int, int) { bringToFront(0); }

// ---- dice ----

DiceGump::DiceGump(int x_, int y_, int count) : IconGump(x_, y_, 0, 0), faces(static_cast<size_t>(count), 1) {
  m_typeName = "dice gump";
  redraw();
}

void DiceGump::redraw() {
  // The art of face 1 sets the cell size for all faces, so the die arts are expected to be equally
  // large.
  PieceSize die = ArtSize(kDieArt + 1);
  Bitmap16& picture = resizePicture(die.w * static_cast<int>(faces.size()), die.h);
  for (size_t k = 0; k < faces.size(); ++k) DrawTurned(picture, kDieArt + faces[k], static_cast<int>(k) * die.w, 0, 0);
}

// Passing false for redrawNow lets a caller set several dice and draw once with the last. An index
// out of range changes no face.
void DiceGump::setDie(int index, int face, bool redrawNow) {
  if (index >= 0 && index < static_cast<int>(faces.size())) faces[static_cast<size_t>(index)] = face;
  if (redrawNow) redraw();
}

// Rolls locally, giving faces 1 to 6. The board's dice don't use this in their callback; they ask
// the server and show the faces from the model.
void DiceGump::rollDice(DiceGump& dice) {
  for (int& face : dice.faces) face = KzRand() % 6 + 1;
  dice.redraw();
}

void DiceGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  bringToFront(0);
}

void DiceGump::onMouseDrag(int x_, int y_) {
  if (!pressed) return;
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 0);
  KeepGumpInsideParent(this);
}

void DiceGump::activate(int, int) {
  bringToFront(0);
  // The faces stay as they are here; on the board, new ones come in through updateStatus.
  if (callback != nullptr) callback(*this);
}

// ---- the score token ----

MahjongScoreDragGump::MahjongScoreDragGump(int x_, int y_, uint32_t amount_) : IconGump(x_, y_, 0, 0), amount(amount_) {
  m_typeName = "mahjong score drag gump";
  const PieceSize chip = ArtSize(kChipArt);
  Bitmap16& picture = resizePicture(3 * chip.w, chip.h);
  for (int k = 0; k < 3; ++k) DrawTurned(picture, kChipArt, k * chip.w, 0, 0);
  // The model remembers the token so that beginScoreDrag can reuse it instead of creating a second
  // one.
  if (MahjongBoard* board = GetMahjongBoard()) board->scoreDragToken = this;
}

void MahjongScoreDragGump::onDestroy() {
  MahjongBoard* board = GetMahjongBoard();
  // Clears the reference only if it still means this token, so a late destruction can't drop a
  // newer one.
  if (board != nullptr && board->scoreDragToken == this) board->scoreDragToken = nullptr;
}

void MahjongScoreDragGump::onMouseUp(int x_, int y_) {
  IconGump::onMouseUp(x_, y_);
  MahjongBoard* board = GetMahjongBoard();
  if (board != nullptr && g_mahjongBoardGump != nullptr) {
    // The pointer position is relative to the token; adding the token's corner gives the screen
    // position, which is then made local to the board.
    int bx = x + x_, by = y + y_;
    ToGumpLocalPosition(g_mahjongBoardGump, bx, by);
    int seat = -1;
    // Two regions count for each of the other three seats. A release anywhere else, the own side
    // included, transfers nothing, and the token goes in either case.
    switch (FindBoardRegion(bx, by)) {
      case 4: case 8: seat = 0; break;
      case 6: case 10: seat = 2; break;
      case 7: case 11: seat = 3; break;
      default: break;
    }
    if (seat >= 0) board->sendScoreTransfer(seat, amount);
  }
  destroy();
}

// ---- the amount window ----

MahjongScoreAmountGump::MahjongScoreAmountGump(int x_, int y_, uint32_t score) : StackGump(x_, y_, nullptr) {
  // The window counts in int: a score past its range offers the most it can hold.
  maxAmount = amount = static_cast<int>(std::min<uint32_t>(score, 0x7FFFFFFF));
  amountText = std::to_string(amount);
  render();
  SetThumbPosition(thumb, amount, maxAmount);
  okButton->callback = [](Gump& window) {
    // The callback receives a plain Gump, so it is checked before the cast and the call.
    if (IsValidObject(&window, __FILE__, __LINE__)) static_cast<MahjongScoreAmountGump&>(window).confirm();
  };
}

void MahjongScoreAmountGump::onKey(int key) {
  // 13 is the Enter key and does the same as the button.
  if (key == 13)
    confirm();
  else
    StackGump::onKey(key);
}

void MahjongScoreAmountGump::confirm() {
  // The amount is copied first because the drag is started before this window is destroyed. An
  // amount of 0 simply closes the window.
  const int chosen = amount;
  if (g_mahjongBoardGump != nullptr && chosen > 0) g_mahjongBoardGump->beginScoreDrag(static_cast<uint32_t>(chosen));
  destroy();
}

// ---- the board window ----

MahjongBoardGump::MahjongBoardGump(uint32_t serial) : MahjongWindowGump(5, 32, 0, nullptr, 1, 670, 670) {
  m_typeName = "mahjong board gump";
  artId = kBoardArt;
  layers[0].bitmap = std::make_unique<Bitmap16>(670, 670);
  model = new MahjongBoard(serial);
  // The view link and the global reference are set before any child is created, since the children
  // find the model through GetMahjongBoard.
  model->view = this;
  g_mahjongBoardGump = this;
  textPane = new MahjongTextGump(this);
  AddGump(textPane, this);
  panel = new MahjongControlPanelGump(this);
  // Added without a parent, the panel is a window of its own. That is why bringToFront and
  // onDestroy have to deal with it separately.
  AddGump(panel, nullptr);
  ownSeatToggle = new ToggleControl(495, 643, 0, kOwnSeatToggleOffArt, kOwnSeatToggleOnArt, 1, 902, "", 0, 0, 0);
  ownSeatToggle->tooltipTextId = 1062707;
  AddGump(ownSeatToggle, this);
  createPieces();
  // Comes last because it fills in the dice, the panel and the toggle created above.
  updateStatus();
}

void MahjongBoardGump::createPieces() {
  // The gumps keep raw pointers to pieces owned by the model. A piece tells its gump when it goes,
  // so the model may be deleted before the gumps.
  for (const auto& tile : model->tiles()) AddGump(new MahjongTileGump(tile.get()), this);
  dice = new DiceGump(515, 530, 2);
  dice->callback = [](DiceGump&) { SendDiceRequest(); };
  dice->tooltipTextId = 1062769;
  AddGump(dice, this);
  dealerGump = new MahjongDealerIndicatorGump(&model->dealer());
  AddGump(dealerGump, this);
  wallBreakGump = new MahjongWallBreakIndicatorGump(&model->wallBreak());
  AddGump(wallBreakGump, this);
}

// Each call puts its gump above those raised before, so the order of the lines is the stacking
// order: text, dealer, tiles, dice, wall break and the leave question on top.
void MahjongBoardGump::restack() {
  if (model == nullptr) return;
  if (KZ_IS_VALID(textPane)) textPane->bringToFront(1);
  if (KZ_IS_VALID(dealerGump)) dealerGump->bringToFront(1);
  const auto& tiles = model->tiles();
  // The model sorts the highest level first, so walking backwards raises the lowest tiles first
  // and leaves the highest in front.
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
    if ((*it)->gump != nullptr) static_cast<MahjongTileGump*>((*it)->gump)->bringToFront(1);
  if (KZ_IS_VALID(dice)) dice->bringToFront(1);
  if (KZ_IS_VALID(wallBreakGump)) wallBreakGump->bringToFront(1);
  if (KZ_IS_VALID(leaveBox)) leaveBox->bringToFront(1);
}

void MahjongBoardGump::updateStatus() {
  drawTable();
  if (model != nullptr && KZ_IS_VALID(dice)) {
    // The first die is set without drawing, so the picture is built once for both.
    dice->setDie(0, model->die(0), false);
    dice->setDie(1, model->die(1), true);
  }
  if (model != nullptr && KZ_IS_VALID(panel)) {
    panel->showScores->on = static_cast<uint8_t>(model->optionBits() & 1);
    panel->showScores->redraw();
    panel->secondOption->on = static_cast<uint8_t>((model->optionBits() >> 1) & 1);
    panel->secondOption->redraw();
  }
  const MahjongSeat* own = model != nullptr ? model->findOwnSeat() : nullptr;
  // A player without a seat has no flags to show, so the toggle then keeps its last state.
  if (own != nullptr && KZ_IS_VALID(ownSeatToggle)) {
    ownSeatToggle->on = static_cast<uint8_t>(own->flags & 1);
    ownSeatToggle->redraw();
  }
}

void MahjongBoardGump::drawTable() {
  Bitmap16& layer = *layers[0].bitmap;
  std::fill(layer.pixels.begin(), layer.pixels.end(), uint16_t{0});
  const Rect clip{0, 0, layer.width, layer.height};
  DrawGumpInRect(CopySpan, kBoardArt, clip, 0, 0, layer.pixels.data(), layer.width, layer.height);
  const PieceSize board = ArtSize(kBoardArt);
  const PieceSize chip = ArtSize(kChipArt);
  const int W = board.w, H = board.h, cw = chip.w, ch = chip.h;
  // Draws three chips along each edge, the other edges being turned copies of the bottom row. With
  // a board width of 670 and chips 20 wide, the top row starts at 670 - 60 - 236 = 374 and
  // continues at 394 and 414.
  for (int k = 0; k < 3; ++k) {
    const int m = 3 - k;
    DrawTurned(layer, kChipArt, W - m * cw - 236, 152, 2);
    // The own row. onOwnChips tests this same rectangle, so the two must be changed together.
    DrawTurned(layer, kChipArt, 235 + k * cw, H - ch - 152, 0);
    DrawTurned(layer, kChipArt, 152, 235 + k * cw, 3);
    DrawTurned(layer, kChipArt, W - ch - 153, H - m * cw - 236, 1);
  }
  if (!AreUnicodeFontsLoaded()) LoadUnicodeFonts();
  // Without fonts the board and the chips still appear, just without names and scores.
  if (!AreUnicodeFontsLoaded() || model == nullptr) return;
  // The selected font is shared state, so it is put back after the loop; leaving the loop early by
  // a return would skip that.
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(2);
  const bool ownSeated = model->findOwnSeat() != nullptr;
  for (int i = 0; i < 4; ++i) {
    const MahjongSeat* s = model->findSeat(i);
    std::string score = "----";
    // A seated player sees his own score at all times, the others only while option bit 0 is set.
    // Otherwise the dashes stay.
    if (s != nullptr && ((i == 1 && ownSeated) || (model->optionBits() & 1) != 0)) score = std::to_string(s->score);
    std::string name = "[---]";
    if (s != nullptr && s->serial != 0) {
      const std::string n = s->name[0] != '\0' ? std::string(s->name) : "???";
      // A set mark bit puts the name in brackets. A seat without a serial keeps the placeholder.
      name = (s->mark & 1) != 0 ? "[" + n + "]" : n;
    }
    const std::u16string scoreText = Widen(score), nameText = Widen(name);
    int nameWidth = 0, lineHeight = 0, extra = 0;
    MeasureUnicodeTextLine(nameText.c_str(), &nameWidth, &lineHeight, &extra);
    // A strip needs at least one row, so a font that measures no height skips the seat.
    if (lineHeight <= 0) continue;
    Bitmap16 strip(177, static_cast<uint16_t>(lineHeight));
    const Rect stripClip{0, 0, 177, lineHeight};
    DrawUnicodeText(strip.pixels.data(), 177, scoreText.c_str(), 0, 0, 0x7BDE, stripClip);
    // The score starts at the left end and the name finishes at the right end of the 177 pixels: a
    // name 60 wide starts at 117. The table controller's name gets a colour of its own.
    DrawUnicodeText(strip.pixels.data(), 177, nameText.c_str(), 177 - nameWidth, 0,
                    s != nullptr && s->isTableController() ? 0x7FE0 : 0x7BDE, stripClip);
    const int h = lineHeight;
    // Corners for seats 0 to 3: left, bottom, right and top. The 413 is the 177 of the strip plus
    // 236, so on the right and top edges the strip ends one chip width before the chips begin.
    const int places[4][2] = {{152, 4 * cw + 234}, {4 * cw + 234, H - h - 152}, {W - h - 152, H - 4 * cw - 413},
                              {W - 4 * cw - 413, 152}};
    // The strip is drawn level and then turned with its edge: seat 1 at the bottom gives (1 + 3) %
    // 4 = 0 and stays level, seat 2 takes one quarter turn.
    BlitRawRotated(CopySpanTransparent, strip.pixels.data(), clip, 177, h, places[i][0], places[i][1],
                   layer.pixels.data(), layer.width, layer.height, (i + 3) % 4);
  }
  SetUnicodeFont(savedFont);
}

void MahjongWindowGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  pressed = 1;
  CountPress(clickState, pressTime);
  pressX = x_;
  pressY = y_;
}

void MahjongWindowGump::onMouseTick() {
  // A first press older than the double-click time can no longer become a double click. If the
  // button is still down, it counts as a hold.
  if (clickState == 1 && g_getTickCount() - pressTime > GetDoubleClickTime()) {
    clickState = 0;
    if (pressed) hold = 1;
  }
}

// Clears a finished hold or double click but leaves a single press counted, so a second press in
// time can still complete a double click.
void MahjongWindowGump::endPress() {
  if (hold) {
    hold = 0;
    clickState = 0;
  }
  if (clickState == 2) clickState = 0;
}

// Takes board coordinates and includes both ends of the range: with chips 20 wide, x runs from 235
// to 294, which is 60 pixels for three chips.
bool MahjongBoardGump::onOwnChips(int x_, int y_) const {
  const PieceSize board = ArtSize(kBoardArt);
  const PieceSize chip = ArtSize(kChipArt);
  return x_ >= 235 && x_ <= 3 * chip.w + 234 && y_ >= board.h - chip.h - 152 && y_ <= board.h - 153;
}

void MahjongBoardGump::onMouseDrag(int x_, int y_) {
  if (!pressed) return;
  // The place of the press decides, not the present pointer. A seated player who presses on his
  // chips starts a transfer; from any other spot, and for a player without a seat, the drag moves
  // the window.
  if (onOwnChips(pressX, pressY) && model != nullptr && model->findOwnSeat() != nullptr) {
    // Points are handed over only once the pointer has clearly left the press point.
    if (std::abs(x_ - pressX) > 4 || std::abs(y_ - pressY) > 4) {
      // Cleared first, so further drag messages of the same press don't open a second amount
      // window.
      pressed = 0;
      beginScoreTransfer();
    }
    return;
  }
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

void MahjongBoardGump::beginScoreTransfer() {
  const MahjongSeat* own = model != nullptr ? model->findOwnSeat() : nullptr;
  if (own == nullptr) return;
  int px = 0, py = 0;
  GetCursorPosition(px, py);
  auto* window = new MahjongScoreAmountGump(px, py, own->score);
  // Centres the window under the pointer, marks it as being dragged from its middle and gives it
  // the capture. The player's button is still down, so the running drag carries on with the new
  // window.
  window->x -= window->width / 2;
  window->y -= window->height / 2;
  window->pressX = window->width / 2;
  window->pressY = window->height / 2;
  window->dragging = 1;
  AddGump(window, nullptr);
  SetCapturedGump(window);
}

std::u16string MahjongBoardGump::getTooltipText(int screenX, int screenY) {
  int bx = screenX, by = screenY;
  // The position arrives in screen coordinates, while the chip test works in the board's own.
  ToGumpLocalPosition(this, bx, by);
  if (!onOwnChips(bx, by)) return {};
  const WideString* text = GetGumpText(1062709);
  return text != nullptr ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

void MahjongBoardGump::onChildChanged(Gump* child) {
  // Other children report here as well, and a player without a seat has no flag to change.
  if (child == nullptr || child != ownSeatToggle || model == nullptr || model->findOwnSeat() == nullptr) return;
  model->sendOwnSeatFlag(ownSeatToggle->on != 0);
}

void MahjongBoardGump::onMouseUp(int, int) {
  pressed = 0;
  // Only the board's own seat picks are answered here; another target cursor (the server's) stays up.
  if (g_targeting && g_targetCallback != nullptr && g_targetType == kSeatPickTargetType) {
    g_targetCallback(g_player);
    // The click was used up by the pick, so its hold and press count are cleared and can't become
    // part of a double click.
    hold = 0;
    clickState = 0;
  } else {
    endPress();
  }
  SetCapturedGump(nullptr);
}

void MahjongBoardGump::onMouseOver(int, int) { ShowWindowHoverCursor(minimized); }

void MahjongBoardGump::onRightMouseUp(int, int) {
  askLeave();
  SetCapturedGump(nullptr);
}

void MahjongBoardGump::askLeave() {
  const WideString* text = GetGumpText(1062694);
  const std::u16string message = text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : u"";
  // The reference lets restack keep the question in front of the pieces. It is cleared by the
  // answer or by ForgetMahjongMessageBox.
  leaveBox = new HtmlMessageBox(this, 215, 260, 240, 140, 0, message, 3);
}

void MahjongBoardGump::beginScoreDrag(uint32_t amount) {
  if (amount == 0 || model == nullptr) return;
  int px = 0, py = 0;
  GetCursorPosition(px, py);
  // A token still alive takes the new amount and moves to the pointer, so there is one token at
  // most; otherwise a new one is created and added.
  Gump* held = model->scoreDragToken;
  auto* token = held != nullptr && KZ_IS_VALID(held) ? static_cast<MahjongScoreDragGump*>(held) : nullptr;
  if (token != nullptr) {
    token->amount = amount;
    token->x = px - token->width / 2;
    token->y = py - token->height / 2;
    token->bringToFront(0);
  } else {
    token = new MahjongScoreDragGump(px, py, amount);
    token->x -= token->width / 2;
    token->y -= token->height / 2;
    AddGump(token, nullptr);
  }
  // Puts the token into the state of a drag already under way, held at its middle. The next
  // release then reaches its onMouseUp, which picks the seat.
  token->pressed = 1;
  token->dragging = 1;
  token->pressX = token->width / 2;
  token->pressY = token->height / 2;
  SetCapturedGump(token);
}

bool MahjongBoardGump::onDialogResult(int, int, int) {
  // The reference is dropped before the window goes; onDestroy then sends the leave request while
  // the model is still attached.
  leaveBox = nullptr;
  destroy();
  return false;
}

void MahjongBoardGump::bringToFront(int keepFocus) {
  Gump::bringToFront(keepFocus);
  // The panel is raised after the board so that it ends up above it. The qualified call bypasses
  // any override of the panel's class.
  if (KZ_IS_VALID(panel)) panel->Gump::bringToFront(keepFocus);
}

void MahjongBoardGump::onDestroy() {
  EndMahjongSeatPick();
  // From here on GetMahjongBoard returns null, so gumps closing below can't start new requests on
  // the model.
  if (g_mahjongBoardGump == this) g_mahjongBoardGump = nullptr;
  if (KZ_IS_VALID(panel)) {
    MahjongControlPanelGump* held = panel;
    // Both directions of the link are cut before the panel is destroyed, so its closing can't come
    // back into this window.
    panel = nullptr;
    held->owner = nullptr;
    held->destroy();
  }
  panel = nullptr;
  if (KZ_IS_VALID(dice)) dice->destroy();
  dice = nullptr;
  if (model != nullptr) {
    MahjongBoard* held = model;
    // The model is detached, then leaves the table and is deleted. With view already null it can't
    // call back into the dying window. If CloseMahjongBoard took the model first, this block is
    // skipped and no leave request goes out.
    model = nullptr;
    held->view = nullptr;
    held->sendLeave();
    delete held;
  }
}

// ---- the open table ----

MahjongBoard* GetMahjongBoard() { return g_mahjongBoardGump != nullptr ? g_mahjongBoardGump->model : nullptr; }

namespace {

// An object's property list arrived: a seated player's redraws the open board's status.
void SeatPropertiesArrived(uint32_t serial) {
  const MahjongBoard* board = GetMahjongBoard();
  // Goes by serial, so the property list of anyone not listed at this table causes no redraw.
  if (board != nullptr && board->findSeatBySerial(serial) != nullptr) UpdateMahjongStatus();
}

}  // namespace

void OpenMahjongBoard(uint32_t boardSerial) {
  // An open table keeps its window, even if the serial asked for is a different one.
  if (g_mahjongBoardGump != nullptr) return;
  AddPropertyListListener(&SeatPropertiesArrived);  // a listener already there is not added again
  AddGump(new MahjongBoardGump(boardSerial), nullptr);
}

void CloseMahjongBoard() {
  MahjongBoardGump* window = g_mahjongBoardGump;
  if (window == nullptr) return;
  MahjongBoard* held = window->model;
  window->model = nullptr;
  if (held != nullptr) {
    // With the view link cut, deleting the model reaches just the piece gumps, which drop their
    // pointers through pieceGone while the window still exists.
    held->view = nullptr;
    delete held;
  }
  window->destroy();
}

void MahjongTableLeftWorld(uint32_t serial) {
  MahjongBoardGump* window = g_mahjongBoardGump;
  // A serial of 0 is turned down, so it can't match a board. The model stays attached, which makes
  // onDestroy send the leave request.
  if (window != nullptr && window->model != nullptr && serial != 0 && window->model->serial() == serial)
    window->destroy();
}

void UpdateMahjongStatus() {
  if (g_mahjongBoardGump != nullptr) g_mahjongBoardGump->updateStatus();
}

void ForgetMahjongMessageBox(Gump* board, Gump* box) {
  // Board and box must both match, so an older box that goes late can't clear the reference to a
  // newer one.
  if (board == g_mahjongBoardGump && g_mahjongBoardGump != nullptr &&
      static_cast<Gump*>(g_mahjongBoardGump->leaveBox) == box)
    g_mahjongBoardGump->leaveBox = nullptr;
}
