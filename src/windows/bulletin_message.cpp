// The board's message window: view mode (a received message with Reply) and compose mode (a subject
// field, a multi-line body editor and Post).
#include <algorithm>
#include <utility>
#include <vector>

#include "base/strings.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "platform/keys.h"
#include "windows/board_font.h"
#include "windows/bulletin_board.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

// insertCharacter() and enter() test this limit before adding a line; appendBodyLine() and
// wrapLine() test kBoardBodyLines instead.
constexpr int kEditorLines = 79;
constexpr int kWindowHeight = 300;


// UTF-8 of a text, cut at a character boundary so that the bytes and their NUL fit a length byte.
std::string EncodeForPost(const std::u16string& text) {
  // The call without a buffer gives the size to allocate, with four bytes to spare; the zero fill
  // then lets the text be trimmed at its first NUL.
  std::string out(static_cast<size_t>(EncodeUtf8(nullptr, text.c_str(), 0)) + 4, '\0');
  EncodeUtf8(out.data(), text.c_str(), static_cast<int>(out.size()));
  out.resize(std::char_traits<char>::length(out.c_str()));
  // 254 bytes and the NUL make 255, the most a length byte can hold. If a three-byte character
  // starts at byte 253, byte 254 is a continuation byte, so n steps back to 253 and the whole
  // character is left out.
  size_t n = std::min<size_t>(out.size(), 254);
  while (n > 0 && n < out.size() && (static_cast<uint8_t>(out[n]) & 0xC0) == 0x80) --n;
  out.resize(n);
  return out;
}

void WritePostText(std::vector<uint8_t>& m, const std::u16string& text) {
  const std::string bytes = EncodeForPost(text);
  // The length counts the NUL: "abc" goes out as 4 and four bytes, an empty line as 1 and a lone
  // NUL.
  PacketWriteU8(m, static_cast<uint32_t>(bytes.size() + 1));
  PacketWriteBytes(m, bytes.c_str(), bytes.size() + 1);
}

}  // namespace

std::u16string DecodeBoardText(const std::string& utf8, int units) {
  if (units <= 0) return {};
  std::vector<char16_t> buffer(static_cast<size_t>(units) + 2, 0);
  DecodeUtf8(buffer.data(), utf8.c_str(), units + 1);
  // This terminator caps the result at `units` code units whatever was decoded; a shorter text
  // ends at its own earlier zero.
  buffer[static_cast<size_t>(units)] = 0;
  return std::u16string(buffer.data());
}

// The order matters: the size, text area and line height must be known and layer 0 must have its
// bitmap before the two drawing calls at the end. The body is still empty here;
// OpenBulletinMessage() fills it afterwards.
BBMsgGump::BBMsgGump(Item* owner_, uint32_t parent, bool compose, const std::u16string& poster_,
                     const std::u16string& subject_, const std::u16string& time_)
    : Gump(0, 0, 0, owner_, 1, 1, kWindowHeight), parentSerial(parent), composing(compose) {
  m_typeName = "bbmsg gump";
  // The owner is the board in compose mode and the message itself in view mode. Later code finds
  // it again by serial, so a deleted item gives a failed lookup and not a stale pointer.
  ownerSerial = owner_ != nullptr ? owner_->serial : 0;
  poster = poster_.substr(0, kBoardPosterUnits);
  subject = subject_.substr(0, kBoardSubjectUnits);
  time = time_.substr(0, kBoardTimeUnits);
  width = std::max(GumpArtWidth(2080), 1);
  const int h2094 = GumpArtHeight(2094);
  // The bottom edge hangs on the window height: at 300 with button art 30 pixels high it is 220,
  // which leaves 100 pixels for text. resize() repeats this formula and must stay in step with it.
  textArea = Rect{30, 120, 245, height - h2094 - 50};
  int aw = 0, ah = 0, baseline = 0;
  MeasureAsciiText(9, "Aq", &aw, &ah, &baseline);
  // A missing font measures 0: the body still needs a line of at least one pixel.
  bodyLineHeight = std::max(ah, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  if (owner_ != nullptr) owner_->secondGump = this;
  thumb = new ThumbGump(254, 120, 1, height - h2094 - 50, this, 2088);
  AddGump(thumb, this);
  AddGump(new ResizeGripButton(139, height - h2094 - 3, [](Gump& g) { OpenResizeGumpTall(g); }, 2094, 2095), this);
  AddGump(new ButtonGump(246, 106, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<BBMsgGump&>(g).scrollUp(); },
                         2084, 2084, 0),
          this);
  AddGump(new ButtonGump(246, height - h2094 - 52, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<BBMsgGump&>(g).scrollDown(); }, 2085, 2085, 0),
          this);
  if (composing) {
    AddGump(new ButtonGump(37, height - h2094 - 24, 0, kPushButton, 0, [](Gump& g) { static_cast<BBMsgGump&>(g).send(); },
                           2182, 2182, 0),
            this);
  } else {
    AddGump(new ButtonGump(37, height - h2094 - 24, 0, kPushButton, 0, [](Gump& g) { static_cast<BBMsgGump&>(g).reply(); },
                           2180, 2180, 0),
            this);
  }
  // redrawBody() starts from a copy of the background, so the background has to be drawn first.
  drawBackground();
  redrawBody();
}

// Paints everything that does not change with scrolling or typing into m_background, so that
// redrawBody() can restore it by a plain copy. In compose mode the first call also creates the
// subject field, since its x depends on the measured label.
void BBMsgGump::drawBackground() {
  m_background = Bitmap16(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  DrawVerticalFrame(2080, 1, m_background, 0, 0);
  if (composing) DrawGump(CopySpanTransparent, 2179, 97, 12, m_background.pixels.data(), m_background.width, m_background.height);
  const int h2094 = GumpArtHeight(2094);
  DrawGump(CopySpanTransparent, 2091, 30, 34, m_background.pixels.data(), m_background.width, m_background.height);
  DrawGump(CopySpanTransparent, 2091, 30, height - h2094 - 48, m_background.pixels.data(), m_background.width,
           m_background.height);
  int aw = 0, ah = 0, ascent = 0;
  MeasureAsciiText(9, "Aq", &aw, &ah, &ascent);
  const Rect whole{0, 0, width, height};
  // A resized window lays its header out a little tighter than a new one.
  struct Label {
    const char* text;
    int y, valueY;
    const std::u16string* value;
  } labels[] = {{"Author:", 40, 40, &poster},
                {"Time:", m_resized ? 56 : 58, m_resized ? 62 : 58, &time},
                {"Subject:", m_resized ? 72 : 76, m_resized ? 78 : 76, composing ? nullptr : &subject}};
  BoardFont font;
  int subjectX = 30;
  for (const Label& label : labels) {
    const int w = DrawAsciiText(30, label.y + ascent, 9, 0, label.text, m_background.pixels.data(), width, whole);
    int lw = 0, lh = 0, lb = 0;
    // The value starts four pixels after the measured end of its label.
    MeasureAsciiText(9, label.text, &lw, &lh, &lb);
    (void)w;
    if (label.value != nullptr) {
      DrawUnicodeText(m_background.pixels.data(), width, label.value->c_str(), 30 + lw + 4, label.valueY, kBoardTextColour,
                      whole);
    } else {
      // Only the compose mode subject has no value to draw; its position is kept for the input
      // field made below.
      subjectX = 30 + lw + 4;
    }
  }
  // Repeats the divider picture across the text width, the clip cutting the last copy. The minimum
  // step of 1 keeps the loop from running forever when the art has no width.
  for (int tx = 30, w = std::max(GumpArtWidth(2101), 1); tx <= textArea.right; tx += w) {
    DrawGumpInRect(CopySpanTransparent, 2101, Rect{0, 0, textArea.right, height}, tx, 110, m_background.pixels.data(),
                   width, height);
  }
  // resize() comes through here again; the null test keeps the existing field and what was typed
  // in it.
  if (composing && subjectInput == nullptr) {
    subjectInput = new UnicodeInputControl(UnicodeInputControl::Sized{}, subjectX, 76, 0,
                                           std::max(textArea.right - subjectX, 1), 20, kInputText, 60, 1, 0, 1, 0, 0);
    AddGump(subjectInput, this);
    subjectInput->setText(subject);
    // The caret goes behind the prefilled subject, so typing continues a "RE: " text.
    subjectInput->caret = static_cast<int>(subjectInput->text().size());
    subjectInput->redraw();
    SetKeyboardFocus(subjectInput);
  }
}

int BBMsgGump::visibleBodyLines() const {
  return std::max(1, (textArea.bottom - textArea.top) / std::max(bodyLineHeight, 1));
}

void BBMsgGump::redrawBody() {
  if (!layers[0].bitmap) return;
  Bitmap16& b = *layers[0].bitmap;
  // Both bitmaps are made with the same width and height, in the constructor and in resize(), so
  // the pixel vectors match in size.
  b.pixels = m_background.pixels;
  BoardFont font;
  const Rect whole{0, 0, b.width, b.height};
  int y = textArea.top;
  // A line that would cross the bottom edge is left out whole, not cut.
  for (int line = firstVisible; line < static_cast<int>(body.size()) && y + bodyLineHeight <= textArea.bottom; ++line) {
    DrawUnicodeText(b.pixels.data(), b.width, body[static_cast<size_t>(line)].c_str(), 30, y, kBoardTextColour, whole);
    y += bodyLineHeight;
  }
  // From here on only the caret is drawn, and only while the editor itself, not the subject field,
  // has the keyboard.
  if (!composing || g_keyboardFocusGump != this) return;
  const int row = caretLine - firstVisible;
  if (row < 0 || textArea.top + row * bodyLineHeight + bodyLineHeight > textArea.bottom) return;
  int cx = 30;
  // caretLine may equal body.size(), the empty position below the last line; the caret then stands
  // at the left edge.
  if (caretLine < static_cast<int>(body.size())) {
    cx += MeasureUnicodePrefix(caretColumn, body[static_cast<size_t>(caretLine)].c_str());
  }
  DrawUnicodeText(b.pixels.data(), b.width, u"_", cx, textArea.top + row * bodyLineHeight + 3, kBoardTextColour, whole);
}

// Lines beyond the limit are dropped and long ones cut, both silently. Nothing is drawn here: the
// caller calls redrawBody() after its last line.
void BBMsgGump::appendBodyLine(const std::u16string& line) {
  if (static_cast<int>(body.size()) >= kBoardBodyLines) return;
  body.push_back(line.substr(0, kBoardBodyUnits));
}

void BBMsgGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

// The whole rectangle counts as hit, transparent pixels of the frame included.
bool BBMsgGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void BBMsgGump::onMouseDown(int px, int py) {
  m_press.down(*this, px, py);
  if (!composing || px < textArea.left || px >= textArea.right || py < textArea.top || py >= textArea.bottom) return;
  // Focus comes before the redraw, which shows the caret only in the focused window.
  SetKeyboardFocus(this);
  caretLine = std::min(firstVisible + (py - textArea.top) / bodyLineHeight, static_cast<int>(body.size()));
  caretColumn = 0;
  if (caretLine < static_cast<int>(body.size())) {
    BoardFont font;
    caretColumn = CountUnicodeCharsFitting(body[static_cast<size_t>(caretLine)].c_str(), px - textArea.left);
  }
  redrawBody();
}

void BBMsgGump::onMouseUp(int, int) { m_press.up(*this); }

void BBMsgGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void BBMsgGump::onMouseDrag(int px, int py) { m_press.drag(*this, px, py); }

// Only the height changes. The children must be moved before `height` is overwritten, as the loop
// compares them with the middle of the old window.
void BBMsgGump::resize(int, int newHeight, int) {
  newHeight = std::max(newHeight, 1);
  const int dh = newHeight - height;
  for (Gump* child = firstChild; child != nullptr; child = child->next) {
    if (child == thumb) continue;
    // What sits in the lower half follows the bottom edge: growing from 300 to 400 moves a button
    // at 200 to 300 and leaves the one at 106 in place. The thumb is skipped because its track end
    // is moved instead.
    if (child->y > height / 2) child->y += dh;
  }
  if (KZ_IS_VALID(thumb)) thumb->trackEndY += dh;
  height = newHeight;
  textArea.bottom = height - GumpArtHeight(2094) - 50;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  // Must be set before drawBackground(), which chooses the header positions by it.
  m_resized = true;
  drawBackground();
  redrawBody();
}

void BBMsgGump::scrollUp() {
  if (firstVisible <= 0) return;
  --firstVisible;
  SetThumbPosition(thumb, firstVisible, std::max(static_cast<int>(body.size()), 1));
  redrawBody();
}

// Scrolling goes on until the last line stands at the top: with ten lines firstVisible ends at 9.
void BBMsgGump::scrollDown() {
  if (firstVisible + 1 >= static_cast<int>(body.size())) return;
  ++firstVisible;
  SetThumbPosition(thumb, firstVisible, std::max(static_cast<int>(body.size()), 1));
  redrawBody();
}

void BBMsgGump::onThumbMove(int offset, int length, Gump*) {
  if (length <= 0) return;
  const int count = static_cast<int>(body.size());
  // Scales the thumb offset to a line: 50 of 100 with 30 lines gives 15, and the full 100 gives
  // 30, clamped to 29. The 64-bit product cannot overflow.
  firstVisible = std::clamp(static_cast<int>(int64_t{offset} * count / length), 0, std::max(count - 1, 0));
  redrawBody();
}

void BBMsgGump::keepCaretShown() {
  if (caretLine < firstVisible) firstVisible = caretLine;
  if (caretLine >= firstVisible + visibleBodyLines()) firstVisible = caretLine - visibleBodyLines() + 1;
  SetThumbPosition(thumb, firstVisible, std::max(static_cast<int>(body.size()), 1));
}

// Moves what does not fit on a line to the front of the next. True means the next line has changed
// and must be checked too; false means that the line fits, does not exist, or that the body has no
// room for another.
bool BBMsgGump::wrapLine(int line) {
  if (line < 0 || line >= static_cast<int>(body.size())) return false;
  std::u16string& text = body[static_cast<size_t>(line)];
  const int breakAt = FindUnicodeLineBreak(text.c_str(), textArea.right - textArea.left - 2);
  const bool tooLong = static_cast<int>(text.size()) > kBoardBodyUnits;
  if (breakAt == -2 && !tooLong) return false;
  // -2 means that the width suffices, so only the length limit cuts; a value from 0 up is the
  // index of the last character kept. Any other answer keeps one character, so that each pass
  // makes progress.
  int cut = breakAt >= 0 ? breakAt + 1 : (breakAt == -2 ? kBoardBodyUnits : 1);
  cut = std::min(cut, kBoardBodyUnits);
  // One space at the cut is swallowed: "hello world" cut at 5 resumes at 6, and the next line gets
  // "world".
  const int resume = cut < static_cast<int>(text.size()) && text[static_cast<size_t>(cut)] == u' ' ? cut + 1 : cut;
  std::u16string tail = text.substr(static_cast<size_t>(resume));
  text.resize(static_cast<size_t>(cut));
  if (line + 1 == static_cast<int>(body.size())) {
    if (static_cast<int>(body.size()) + 1 >= kBoardBodyLines) {
      // The body is full: what does not fit is dropped and the typed character does not advance.
      full = true;
      if (caretLine == line && caretColumn > cut) caretColumn = cut;
      return false;
    }
    // Growing the vector may move its strings, so `text` must not be used after this; the code
    // below indexes body again.
    body.emplace_back();
  }
  body[static_cast<size_t>(line) + 1] = tail + body[static_cast<size_t>(line) + 1];
  // A caret behind the cut follows its character: column 8 with resume 6 becomes column 2 of the
  // next line.
  if (caretLine == line && caretColumn > cut) {
    caretColumn -= resume;
    caretColumn = std::max(caretColumn, 0);
    ++caretLine;
  }
  return true;
}

void BBMsgGump::insertCharacter(char16_t c) {
  if (caretLine >= static_cast<int>(body.size())) {
    if (static_cast<int>(body.size()) >= kEditorLines) return;
    body.emplace_back();
    caretLine = static_cast<int>(body.size()) - 1;
    caretColumn = 0;
  }
  std::u16string& text = body[static_cast<size_t>(caretLine)];
  // Inserting past the end of a string throws, so the column is brought into range first.
  caretColumn = std::clamp(caretColumn, 0, static_cast<int>(text.size()));
  text.insert(static_cast<size_t>(caretColumn), 1, c);
  ++caretColumn;
  full = false;
  // A tail pushed down may overfill the next line in turn, so the wrap runs on until a line fits.
  for (int line = caretLine; wrapLine(line); ++line) {
  }
}

// Below the last line it only steps back to the end of the text. Inside a line it deletes one
// character, and at column 0 it joins the line to the one above.
void BBMsgGump::backspace() {
  if (caretLine >= static_cast<int>(body.size())) {
    if (caretLine == 0) return;
    caretLine = static_cast<int>(body.size()) - 1;
    caretColumn = static_cast<int>(body[static_cast<size_t>(caretLine)].size());
    return;
  }
  std::u16string& text = body[static_cast<size_t>(caretLine)];
  if (caretColumn > 0) {
    text.erase(static_cast<size_t>(caretColumn) - 1, 1);
    --caretColumn;
  } else if (caretLine > 0) {
    std::u16string& previous = body[static_cast<size_t>(caretLine) - 1];
    const int joinAt = static_cast<int>(previous.size());
    std::u16string joined = previous + text;
    const int breakAt = FindUnicodeLineBreak(joined.c_str(), textArea.right - textArea.left);
    // If the joined text fits, the two lines become one; otherwise the upper line takes what it
    // can and the rest stays below.
    if (breakAt == -2 && static_cast<int>(joined.size()) <= kBoardBodyUnits) {
      previous = joined;
      body.erase(body.begin() + caretLine);
    } else {
      int cut = std::min(breakAt >= 0 ? breakAt + 1 : kBoardBodyUnits, kBoardBodyUnits);
      // The upper line never loses characters of its own. With 20 characters above, 15 below and a
      // break at 27, the cut is 28: eight move up.
      cut = std::max(cut, joinAt);
      const int resume = cut < static_cast<int>(joined.size()) && joined[static_cast<size_t>(cut)] == u' ' ? cut + 1 : cut;
      previous = joined.substr(0, static_cast<size_t>(cut));
      text = joined.substr(static_cast<size_t>(resume));
    }
    --caretLine;
    caretColumn = joinAt;
  }
  // A single empty line counts as no text, so send() writes a line count of 0.
  if (body.size() == 1 && body[0].empty()) {
    body.clear();
    caretLine = caretColumn = 0;
  }
}

void BBMsgGump::enter() {
  if (static_cast<int>(body.size()) >= kEditorLines) return;
  if (caretLine >= static_cast<int>(body.size())) {
    body.emplace_back();
  } else {
    std::u16string& text = body[static_cast<size_t>(caretLine)];
    // The tail is copied before the line is shortened, and inserted last, because the insertion
    // may move the strings and invalidate `text`.
    std::u16string tail = text.substr(std::min(static_cast<size_t>(caretColumn), text.size()));
    text.resize(std::min(static_cast<size_t>(caretColumn), text.size()));
    body.insert(body.begin() + caretLine + 1, std::move(tail));
  }
  ++caretLine;
  caretColumn = 0;
}

void BBMsgGump::onKey(int key) {
  if (!composing || g_keyboardFocusGump != this) return;
  BoardFont font;
  const int count = static_cast<int>(body.size());
  // Gives 0 for the position below the last line, which has no string to measure.
  auto lineLength = [&](int line) {
    return line < static_cast<int>(body.size()) ? static_cast<int>(body[static_cast<size_t>(line)].size()) : 0;
  };
  // Navigation keys arrive as a virtual key code added to this base; testing them first keeps them
  // from being inserted as characters.
  if (key >= kNavigationKeyBase) {
    switch (key - kNavigationKeyBase) {
      case platform::kVkHome: caretColumn = 0; break;
      case platform::kVkEnd: caretColumn = lineLength(caretLine); break;
      case platform::kVkLeft:
        if (caretColumn > 0) --caretColumn;
        else if (caretLine > 0) caretColumn = lineLength(--caretLine);
        break;
      case platform::kVkRight:
        if (caretColumn < lineLength(caretLine)) ++caretColumn;
        else if (caretLine < count) {
          ++caretLine;
          caretColumn = 0;
        }
        break;
      case platform::kVkUp: caretLine = std::max(caretLine - 1, 0); break;
      // Down may reach the empty position below the text, while Page Down stops on the last line.
      case platform::kVkDown: caretLine = std::min(caretLine + 1, count); break;
      case platform::kVkPrior: caretLine = 0; break;
      case platform::kVkNext: caretLine = std::max(count - 1, 0); break;
      default: return;
    }
    // Moving to a shorter line pulls the column in: column 30 on a line of 12 becomes 12.
    caretColumn = std::min(caretColumn, lineLength(caretLine));
  } else if (key == 8) {
    backspace();
  } else if (key == 13) {
    enter();
  } else if (key >= 0x20 && key < 0xFFFF) {
    insertCharacter(static_cast<char16_t>(key));
  } else {
    return;
  }
  keepCaretShown();
  redrawBody();
}

// Does nothing unless the message still exists, lies in a parent, and that parent's board window
// is open.
void BBMsgGump::reply() {
  auto* message = static_cast<Item*>(FindObjectBySerial(ownerSerial));
  if (message == nullptr || message->parent == nullptr) return;
  BulletinBoardGump* board = FindBulletinBoardGump(message->parent->serial);
  if (board == nullptr) return;
  // Replies always hang on the thread's top message.
  board->compose(parentSerial != 0 ? parentSerial : ownerSerial, u"RE: " + subject);
}

void BBMsgGump::send() {
  std::vector<uint8_t> m(kMaxMessageSize);
  PacketBegin(m, 0x71);
  PacketWriteU8(m, 5);
  PacketWriteU32(m, ownerSerial);
  PacketWriteU32(m, parentSerial);
  const std::u16string subjectText = subjectInput != nullptr && KZ_IS_VALID(subjectInput) ? subjectInput->text() : subject;
  // An empty subject is a bare 0 without a NUL, unlike an empty body line.
  if (subjectText.empty()) {
    PacketWriteU8(m, 0);
  } else {
    WritePostText(m, subjectText);
  }
  PacketWriteU8(m, static_cast<uint32_t>(body.size()));
  for (const std::u16string& line : body) WritePostText(m, line);
  SendGameMessage(m.data());
  destroy();
}

void BBMsgGump::onDestroy() {
  WorldObject* object = ownerSerial != 0 ? FindObjectBySerial(ownerSerial) : nullptr;
  // The cast to Item needs both tests, as a serial lookup can return other world objects.
  if (object != nullptr && object->isObject() && object->isDynamic()) {
    auto* item = static_cast<Item*>(object);
    // The link is cleared only if it still names this window, so a newer window's link survives.
    if (item->secondGump == this) item->secondGump = nullptr;
  }
}

void OpenComposeWindow(Item* board, uint32_t parentSerial, const std::u16string& poster,
                       const std::u16string& subject) {
  if (board == nullptr) return;
  // The constructor overwrites secondGump, so the old window has to be closed first. Its text is
  // discarded, not posted.
  if (KZ_IS_VALID(board->secondGump)) board->secondGump->destroy();
  AddGump(new BBMsgGump(board, parentSerial, true, poster, subject, u"-/-"), nullptr);
}

void OpenBulletinMessage(uint32_t messageSerial, const std::u16string& poster, const std::u16string& subject,
                         const std::u16string& time, const std::vector<std::u16string>& body) {
  Item* message = FindItemBySerial(messageSerial);
  if (message == nullptr) return;
  // The thread's serial comes from the recorded request; reply() answers to it, or to the message
  // itself when it is 0.
  const uint32_t parent = g_boardMessageRequest.parentSerial;
  if (KZ_IS_VALID(message->secondGump)) message->secondGump->destroy();
  auto* window = new BBMsgGump(message, parent, false, poster, subject, time);
  for (const std::u16string& line : body) window->appendBodyLine(line);
  // The constructor drew an empty body, so the added lines need this redraw to show.
  window->redrawBody();
  AddGump(window, nullptr);
}
