/*
 * Shows a board's messages as a threaded, scrolling list and sends the requests for message
 * bodies. A summary goes from AddBulletinSummary to addMessageLine, which makes a line, places it
 * under its thread and notes the board; LayOutBulletinBoardsBeforeFrame then lays out the noted
 * boards. A message that leaves the world is found through the index g_boardLines, which lines
 * enter on construction and leave in onDestroy. A line's `active` flag, set by layoutLines,
 * decides whether it has a picture, draws and takes clicks. Scrolling and folding lay the list out
 * at once.
 */
#include "windows/bulletin_board.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/strings.h"
#include "base/tick.h"
#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "windows/board_font.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

BoardMessageRequest g_boardMessageRequest;

namespace {

// The area is 165 pixels high, so nine whole lines of 18 fit.
constexpr Rect kListArea{109, 159, 354, 324};
constexpr int kReplyIndent = 20, kMarkerWidth = 22;

// Each listed message's line by the message's serial. Every object that leaves the world is looked
// up here: searching the open boards' lines for it made each leaving cost as much as the posts open
// (tens of thousands of objects leave at once when a full container or a crowd goes).
std::unordered_map<uint32_t, BBLineGump*> g_boardLines;

// The boards whose lists changed since the last frame.
std::vector<LiveRef<BulletinBoardGump>> g_boardsDue;

void SendBoardRequest(uint8_t subcommand, uint32_t board, uint32_t message) {
  uint8_t m[16];
  PacketBegin(m, 0x71);
  PacketWriteU8(m, subcommand);
  PacketWriteU32(m, board);
  PacketWriteU32(m, message);
  SendGameMessage(m);
}

}  // namespace

// ---- Lines ----

BBLineGump::BBLineGump(BulletinBoardGump* board, Item* message, uint32_t parent, std::u16string lineText)
    : Gump(0, 0, 0, message, 1, 1, kBoardLineHeight), parentSerial(parent), text(std::move(lineText)) {
  m_typeName = "bbline gump";
  messageSerial = message != nullptr ? message->serial : 0;
  ownerSerial = messageSerial;
  // In this constructor `parent` is the serial passed in, not the parent window. A reply starts 20
  // pixels further right and is 20 narrower (225 instead of 245), so both kinds of line end at the
  // same right edge.
  width = std::max(1, kListArea.right - kListArea.left - (parent != 0 ? kReplyIndent : 0));
  x = kListArea.left + (parent != 0 ? kReplyIndent : 0);
  // A new line starts out of sight, so the render below makes no picture; layoutLines draws it
  // once it has a place in the list.
  active = false;
  // This link is how AddBulletinSummary recognises a message that is already listed.
  if (message != nullptr) message->gump = this;
  if (messageSerial != 0) g_boardLines.insert_or_assign(messageSerial, this);
  (void)board;
  render();
}

// Null until AddGump has attached the line, and whenever the parent is no longer a valid board, so
// callers test the result.
BulletinBoardGump* BBLineGump::board() const {
  return KZ_IS_VALID(parent) && parent->isBulletinBoardGump() ? static_cast<BulletinBoardGump*>(parent) : nullptr;
}

void BBLineGump::render() {
  // A line out of sight keeps no picture: a board of thousands of posts shows a few lines at a time.
  if (!active) {
    layers[0].bitmap.reset();
    return;
  }
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, 5411, 18, 0, b.pixels.data(), b.width, b.height);
  int markerW = 0, markerH = 0;
  GetGumpSize(5401, markerW, markerH);
  // Clears the marker's corner of the line before the marker is drawn there. Both limits keep the
  // fill inside the bitmap when the art is larger than the line.
  for (int row = 0; row < std::min<int>(markerH, b.height); ++row) {
    std::fill_n(b.pixels.begin() + row * b.width, std::min<int>(markerW, b.width), uint16_t{0});
  }
  if (threadState >= 0) DrawGump(CopySpanTransparent, threadState == 0 ? 55 : 56, 0, 0, b.pixels.data(), b.width, b.height);
  BoardFont font;
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &h, &extra);
  const int top = (kBoardLineHeight - h) / 2;
  DrawUnicodeText(b.pixels.data(), b.width, text.c_str(), GumpArtWidth(5411) + 24, top, kBoardTextColour,
                  Rect{0, 0, b.width, b.height});
}

void BBLineGump::draw(const Rect& clip) {
  if (active) BlitOwnBitmap(this, clip);
}

// A line out of sight keeps an old position, so it must refuse the pointer here or it would take
// clicks meant for what is shown there.
bool BBLineGump::hitTest(int px, int py) { return active && px >= 0 && py >= 0 && px < width && py < height; }

void BBLineGump::onMouseDown(int px, int py) {
  if (BulletinBoardGump* b = board()) b->bringToFront(0);
  m_pressed = 1;
  if (CountPressInTime(m_clickState, m_pressTime)) {
    m_pressX = px;
    m_pressY = py;
  }
}

void BBLineGump::requestBody() {
  BulletinBoardGump* b = board();
  // The pending flag is shared by all boards: while one body is awaited, a double click on any
  // line is dropped.
  if (b == nullptr || g_boardMessageRequest.pending) return;
  g_boardMessageRequest.parentSerial = parentSerial;
  g_boardMessageRequest.pending = true;
  SendBoardRequest(3, b->boardSerial, messageSerial);
}

void BBLineGump::onMouseUp(int px, int py) {
  ReleaseCapturedGump(this);
  m_pressed = 0;
  if (m_clickState == 2) {
    m_clickState = 0;
    requestBody();
    return;
  }
  // A click released on the marker folds at once, without waiting to see whether a second click
  // follows. Other single clicks stay in state 1 for onMouseTick.
  if (m_clickState == 1 && px < kMarkerWidth) {
    m_clickState = 0;
    toggleThread(px, py);
  }
}

// Settles a single click once the double-click time has passed. It uses the press point, so a
// press on the marker that was released beside it still folds the thread, while toggleThread
// ignores one on the text.
void BBLineGump::onMouseTick() {
  if (m_clickState != 1 || g_getTickCount() - m_pressTime <= GetDoubleClickTime()) return;
  m_clickState = 0;
  // A press still held has become a drag of the board.
  if (!m_pressed) toggleThread(m_pressX, m_pressY);
}

void BBLineGump::onRightMouseUp(int px, int py) {
  if (BulletinBoardGump* b = board()) b->onRightMouseUp(px, py);
}

void BBLineGump::onMouseDrag(int px, int py) {
  BulletinBoardGump* b = board();
  if (b == nullptr || !m_pressed) return;
  // Once the board is dragged, the press no longer counts as a click; otherwise the tick or the
  // release would fold a thread after the move.
  m_clickState = 0;
  MoveGumpBy(b, px - m_pressX, py - m_pressY, 1, 1);
}

void BBLineGump::toggleThread(int px, int py) {
  int markerW = 0, markerH = 0;
  GetGumpSize(5401, markerW, markerH);
  // Without its art the marker takes the line's first 22 pixels.
  if (markerH <= 0) markerH = kBoardLineHeight;
  if (threadState < 0 || px < 0 || py < 0 || px >= std::max(markerW, kMarkerWidth) || py >= markerH) return;
  threadState = threadState == 0 ? 1 : 0;
  render();
  if (BulletinBoardGump* b = board()) b->layoutLines();
}

// Both links are cleared only where they still point to this line, since a newer line for the same
// message may have replaced it. The message is looked up by serial because it may already have
// left the world.
void BBLineGump::onDestroy() {
  const auto indexed = g_boardLines.find(messageSerial);
  if (indexed != g_boardLines.end() && indexed->second == this) g_boardLines.erase(indexed);
  WorldObject* message = messageSerial != 0 ? FindObjectBySerial(messageSerial) : nullptr;
  if (message != nullptr && message->gump == this) message->gump = nullptr;
}

// ---- The board ----

BulletinBoardGump::BulletinBoardGump(Item* board, const std::string& nameUtf8)
    : Gump(0, 0, 0, board, 1, 1, 1) {
  m_typeName = "bulletinboard gump";
  boardSerial = board != nullptr ? board->serial : 0;
  ownerSerial = boardSerial;
  name = DecodeBoardText(nameUtf8, 31);
  int w = 0, h = 0;
  GetGumpSize(2170, w, h);
  width = std::max(w, 1);
  height = std::max(h, 1);
  x = (g_backBufferSize.width - width) / 2;
  y = (g_backBufferSize.height - height) / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, 2170, 0, 0, b.pixels.data(), b.width, b.height);
  {
    BoardFont font;
    int tw = 0, th = 0, extra = 0;
    MeasureUnicodeTextLine(name.c_str(), &tw, &th, &extra);
    // Centres the name on x = 240: a name 100 pixels wide starts at 190.
    DrawUnicodeText(b.pixels.data(), b.width, name.c_str(), 240 - tw / 2, 47, kBoardTextColour,
                    Rect{0, 0, b.width, b.height});
  }
  // FindBulletinBoardGump finds the open window through this link, so it is also what keeps a
  // second window for the same board from opening.
  if (board != nullptr) board->containerGump = this;
  thumb = new ThumbGump(356, 162, 1, 316, this, 2088);
  AddGump(thumb, this);
  AddGump(new ButtonGump(21, 171, 92, 250, 0, kPushButton, 0,
                         [](Gump& g) { static_cast<BulletinBoardGump&>(g).post(); }, 0),
          this);
  AddGump(new ButtonGump(356, 144, 374, 156, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<BulletinBoardGump&>(g).scrollUp(); }, 0),
          this);
  AddGump(new ButtonGump(356, 320, 374, 334, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<BulletinBoardGump&>(g).scrollDown(); }, 0),
          this);
  SetThumbPosition(thumb, 0, 1);
}

void BulletinBoardGump::post() { compose(0, u""); }

void BulletinBoardGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool BulletinBoardGump::hitTest(int px, int py) { return HitsOwnPicture(*this, px, py); }

void BulletinBoardGump::onMouseDown(int px, int py) { m_press.down(*this, px, py); }

void BulletinBoardGump::onMouseUp(int, int) { m_press.up(*this); }

void BulletinBoardGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void BulletinBoardGump::onMouseDrag(int px, int py) { m_press.drag(*this, px, py); }

// A reply's serial gives null, as does a line on another board, so threads are one level deep.
BBLineGump* BulletinBoardGump::threadLine(uint32_t serial) const {
  const auto found = g_boardLines.find(serial);
  BBLineGump* line = found != g_boardLines.end() ? found->second : nullptr;
  return line != nullptr && line->parent == this && !line->isReply() ? line : nullptr;
}

void BulletinBoardGump::dropRemovedLines() const {
  if (m_removed.empty()) return;
  std::erase_if(m_lines, [this](const BBLineGump* line) { return m_removed.contains(line); });
  m_removed.clear();
}

const std::vector<BBLineGump*>& BulletinBoardGump::lines() const {
  dropRemovedLines();
  return m_lines;
}

// A reply whose thread is not listed counts as shown, so it stays reachable. A folded thread with
// two replies, followed by a single message, gives true, false, false, true.
std::vector<bool> BulletinBoardGump::visibleLines() const {
  const std::vector<BBLineGump*>& all = lines();
  std::vector<bool> shown;
  shown.reserve(all.size());
  for (const BBLineGump* line : all) {
    const BBLineGump* thread = line->isReply() ? threadLine(line->parentSerial) : nullptr;
    shown.push_back(thread == nullptr || thread->threadState == 1);
  }
  return shown;
}

int BulletinBoardGump::visibleCount() const {
  const std::vector<bool> shown = visibleLines();
  return static_cast<int>(std::count(shown.begin(), shown.end(), true));
}

void BulletinBoardGump::layoutLines() {
  m_layoutDue = false;
  // visibleLines also takes removed lines out of m_lines. It must run before the loop, so that
  // `shown` and m_lines have the same length and order and no destroyed line is touched.
  const std::vector<bool> shown = visibleLines();
  const int count = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  // The list may have shrunk since the last layout; with no lines the first visible index becomes
  // 0.
  firstVisible = std::clamp(firstVisible, 0, std::max(count - 1, 0));
  int index = 0;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    BBLineGump* line = m_lines[i];
    if (!shown[i]) {
      if (line->active) {
        line->active = false;
        line->render();
      }
      continue;
    }
    // Only shown lines advance the index, so folded replies leave no gap. With firstVisible at 2,
    // the first line lands at 159 - 36 = 123, above the list, and the third at 159.
    line->y = kListArea.top + (index - firstVisible) * kBoardLineHeight;
    const bool wasShown = line->active;
    line->active = line->y >= kListArea.top && line->y <= kListArea.bottom - kBoardLineHeight;
    // The picture does not depend on the position, so a line that merely moves within the list is
    // not drawn again.
    if (line->active != wasShown) line->render();
    ++index;
  }
  placeThumb(count);
}

void BulletinBoardGump::layOutBeforeFrame() {
  // However many summaries arrive, the board is noted once until a layout clears the flag.
  if (m_layoutDue) return;
  m_layoutDue = true;
  g_boardsDue.emplace_back(this);
}

// The track counts steps between lines: ten lines give 9. It is kept at 1 or more for a list of
// one line or none.
void BulletinBoardGump::placeThumb(int count) { SetThumbPosition(thumb, firstVisible, std::max(count - 1, 1)); }

void BulletinBoardGump::addMessageLine(Item* message, Item* parentItem, const std::u16string& poster,
                                       const std::u16string& subject, const std::u16string& timeText) {
  // Before a new line is made: a removed line's address may be the new one's.
  dropRemovedLines();
  const uint32_t parentSerial = parentItem != nullptr ? parentItem->serial : 0;
  auto* line = new BBLineGump(this, message, parentSerial, poster + u" - " + subject + u" [" + timeText + u"]");
  AddGump(line, this);
  auto at = m_lines.end();
  // Counted even when the thread has no line, so that removeMessageLine finds a matching entry for
  // the reply.
  if (parentSerial != 0) ++m_replies[parentSerial];
  if (BBLineGump* thread = parentSerial != 0 ? threadLine(parentSerial) : nullptr) {
    if (thread->threadState < 0) {
      thread->threadState = 0;
      thread->render();
    }
    // After the thread's replies, before the next top-level line. The thread is looked for from the
    // end: a server sends a thread's replies after it, so it is mostly among the last lines.
    at = std::find(m_lines.rbegin(), m_lines.rend(), thread).base();
    while (at != m_lines.end() && (*at)->isReply()) ++at;
  }
  m_lines.insert(at, line);
  layOutBeforeFrame();
}

void BulletinBoardGump::removeMessageLine(BBLineGump* line) {
  // While the board closes, its contents are released and its messages may leave the world;
  // `closing` keeps that from changing the list during destruction.
  if (closing || !KZ_IS_VALID(line) || line->parent != this) return;
  if (line->isReply()) {
    const auto replies = m_replies.find(line->parentSerial);
    // With its last reply gone, the thread loses its marker and can no longer be folded.
    if (replies != m_replies.end() && --replies->second <= 0) {
      m_replies.erase(replies);
      if (BBLineGump* thread = threadLine(line->parentSerial)) {
        thread->threadState = -1;
        thread->render();
      }
    }
  }
  // The address is noted before the line is destroyed; from here on it may be compared but not
  // dereferenced.
  m_removed.insert(line);
  line->destroy();
  layOutBeforeFrame();
}

void BulletinBoardGump::scrollUp() {
  if (firstVisible <= 0) return;
  --firstVisible;
  layoutLines();
}

void BulletinBoardGump::scrollDown() {
  // Scrolling stops when the last shown line is at the top of the list, not when it reaches the
  // bottom.
  if (firstVisible + 1 >= visibleCount()) return;
  ++firstVisible;
  layoutLines();
}

void BulletinBoardGump::onThumbMove(int offset, int length, Gump*) {
  if (length <= 0) return;
  // Scales the thumb's offset to a line: 50 of 100 with ten lines shown gives 5. The product is
  // taken in 64 bits so it cannot overflow, and layoutLines clamps the result, since the far end
  // would give 10.
  firstVisible = static_cast<int>(int64_t{offset} * visibleCount() / length);
  layoutLines();
}

void BulletinBoardGump::compose(uint32_t parentSerial, const std::u16string& subject) {
  auto* board = static_cast<Item*>(FindObjectBySerial(boardSerial));
  if (board == nullptr) return;
  char16_t poster[kBoardPosterUnits + 2] = {};
  DecodeUtf8(poster, g_characterName, kBoardPosterUnits + 1);
  // Cuts the character's name to the 29 units a poster may have.
  poster[kBoardPosterUnits] = 0;
  OpenComposeWindow(board, parentSerial, poster, subject);
}

void BulletinBoardGump::onDestroy() {
  // Must be set before the contents are released below, as removeMessageLine relies on it.
  closing = true;
  auto* board = static_cast<Item*>(FindObjectBySerial(boardSerial));
  if (board == nullptr) return;
  if (board->containerGump == this) board->containerGump = nullptr;
  // The next display of the board brings fresh summaries.
  if (board->isContainer()) ReleaseContainerContents(static_cast<ContainerItem*>(board));
}

// ---- Window functions ----

BulletinBoardGump* FindBulletinBoardGump(uint32_t boardSerial) {
  WorldObject* board = boardSerial != 0 ? FindObjectBySerial(boardSerial) : nullptr;
  if (board == nullptr || !KZ_IS_VALID(board->containerGump) || !board->containerGump->isBulletinBoardGump()) return nullptr;
  return static_cast<BulletinBoardGump*>(board->containerGump.get());
}

bool IsBulletinBoardWindow(const Gump* window) { return KZ_IS_VALID(window) && window->isBulletinBoardGump(); }

void ShowBulletinBoard(uint32_t boardSerial, const std::string& nameUtf8) {
  Item* board = FindItemBySerial(boardSerial);
  if (board == nullptr) return;
  // A board already open comes forward with its name and lines as they are; nameUtf8 is not used.
  if (BulletinBoardGump* open = FindBulletinBoardGump(boardSerial)) {
    open->bringToFront(0);
    ClampGumpToScreen(open);
    return;
  }
  AddGump(new BulletinBoardGump(board, nameUtf8), nullptr);
}

void AddBulletinSummary(uint32_t boardSerial, uint32_t messageSerial, uint32_t parentSerial,
                        const std::u16string& poster, const std::u16string& subject, const std::u16string& time) {
  BulletinBoardGump* open = FindBulletinBoardGump(boardSerial);
  Item* message = FindItemBySerial(messageSerial);
  if (open == nullptr || message == nullptr) return;
  // A summary already listed is not listed twice.
  if (KZ_IS_VALID(message->gump) && message->gump->isBBLineGump()) return;
  // When the parent message is unknown here, the line is listed as a thread of its own, without
  // indent.
  open->addMessageLine(message, parentSerial != 0 ? FindItemBySerial(parentSerial) : nullptr, poster, subject, time);
}

void BulletinMessageLeftWorld(uint32_t serial) {
  // This runs for objects of every kind, so the cheap test comes first for the usual case of no
  // open board.
  if (g_boardLines.empty()) return;
  const auto found = g_boardLines.find(serial);
  if (found == g_boardLines.end()) return;
  BBLineGump* line = found->second;
  if (KZ_IS_VALID(line->parent) && line->parent->isBulletinBoardGump())
    static_cast<BulletinBoardGump*>(line->parent)->removeMessageLine(line);
}

void LayOutBulletinBoardsBeforeFrame() {
  std::vector<LiveRef<BulletinBoardGump>> due;
  // The list is taken over first, so a board noted during the loop goes to the next frame instead
  // of changing the vector being walked.
  due.swap(g_boardsDue);
  for (const LiveRef<BulletinBoardGump>& noted : due) {
    BulletinBoardGump* board = noted.get();
    // A board can be noted twice when a scroll laid it out in between; the first layout clears the
    // flag and the second entry is passed over. A board destroyed since it was noted gives null.
    if (board != nullptr && board->m_layoutDue && !board->closing) board->layoutLines();
  }
}
