/*
 * Shows text from the server, a tip or a notice, in a scrolling window: HandleTipWindow reads the
 * message, and OpenTipsWindow stores the number and builds a TipsGump from the lines that
 * SplitTipText has wrapped. The arrows, the thumb and presses in the scroll column all lead to a
 * new m_first, the index of the top line, and redraw paints the text from there into layer 0. Code
 * that changes m_first must also call placeThumb, except when the thumb itself was moved. On
 * destruction a tip window writes its check box back to the option and the config file.
 */
#include "windows/tips_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/options.h"
#include "windows/desktop.h"

namespace {

constexpr int kTipsFrameArt = 2080, kTipsMinimizeArt = 2093, kTipsResizeArt = 2094, kTipsResizeHoverArt = 2095;
constexpr int kTipsUpArt = 2084, kTipsDownArt = 2085, kTipsDividerArt = 2091, kTipsThumbArt = 31;
constexpr int kTipTitleArt = 2514, kNoticeTitleArt = 2506, kPreviousArt = 2508, kNextArt = 2509;
constexpr int kCheckOffArt = 2510, kCheckOnArt = 2511, kTipMinimizedArt = 2507, kNoticeMinimizedArt = 2515;
// kSplitWidth is fixed: the text is split once, before the window exists, and a resize does not
// split it again.
constexpr int kTipsHeight = 300, kFont = 6, kTipsLineHeight = 14, kSplitWidth = 214, kPage = 10;

}  // namespace

std::vector<std::string> SplitTipText(const uint8_t* text, size_t length) {
  std::string copy(reinterpret_cast<const char*>(text), length);
  // Carriage returns become zero bytes, so one search finds both as the end of a segment. "a\r\rb"
  // gives "a", an empty line and "b", while the return at the end of "a\r" adds no further line.
  for (char& c : copy) {
    if (c == '\r') c = '\0';
  }
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < copy.size() && lines.size() < kTipMaxLines) {
    const size_t end = copy.find('\0', at);
    std::string segment = copy.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? copy.size() : end + 1;
    // One segment (between carriage returns) makes one or more lines, each within the width.
    do {
      const int lastIndex = LastAsciiWordBreak(kFont, segment.c_str(), kSplitWidth);
      // The break index is inclusive, so 11 takes 12 characters; a negative index takes the whole
      // rest. With a negative index, 200 characters without spaces come out as 79, 79 and 42. The
      // minimum of 1 keeps the loop moving when the break is at the very start.
      size_t take = lastIndex < 0 ? segment.size() : static_cast<size_t>(lastIndex) + 1;
      take = std::min<size_t>(std::max<size_t>(take, 1), kTipMaxLineLength);
      lines.push_back(segment.substr(0, take));
      // Spaces after a break are dropped so that a continued line does not start with them. Spaces
      // at the start of the segment itself stay, because its first line is stored before this.
      segment.erase(0, std::min(take, segment.size()));
      while (!segment.empty() && segment.front() == ' ') segment.erase(0, 1);
    } while (!segment.empty() && lines.size() < kTipMaxLines);
  }
  return lines;
}

TipsGump::TipsGump(int x_, int y_, std::vector<std::string> lines, bool tip)
    : Gump(x_, y_, 0, nullptr, 2, 0, kTipsHeight),
      m_lines(std::move(lines)),
      m_tip(tip) {
  m_typeName = "tips gump";
  // Rounded up to a multiple of 8, so 281 would become 288. Equal minimum and maximum widths leave
  // only the height to be resized.
  width = (GumpArtWidth(kTipsFrameArt) + 7) & ~7;
  minWidth = maxWidth = width;
  minHeight = kTipsHeight;
  m_topHeight = GumpArtHeight(kTipsMinimizeArt);
  m_bottomHeight = GumpArtHeight(kTipsResizeArt);
  const int minimizedArt = tip ? kTipMinimizedArt : kNoticeMinimizedArt;
  minimizedWidth = GumpArtWidth(minimizedArt);
  minimizedHeight = GumpArtHeight(minimizedArt);
  // Both calls read members set above: the layers need the sizes and m_tip, the text area needs
  // width and height.
  makeLayers();
  computeTextArea();
  // Controls of the lower part are placed from the bottom edge, less the height of the grip
  // picture. resize later keeps that distance by shifting them.
  const int h = m_bottomHeight;
  m_thumb = new ThumbGump(256, 72, 1, height - h - 56, this, kTipsThumbArt);
  AddGump(m_thumb, this);
  AddGump(new ButtonGump(
              137, 0, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, kTipsMinimizeArt, kTipsMinimizeArt, 0),
          this);
  AddGump(new ResizeGripButton(
              137, height - h - 3, [](Gump& g) { OpenResizeGump(g); }, kTipsResizeArt, kTipsResizeHoverArt),
          this);
  AddGump(new ButtonGump(
              249, 56, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<TipsGump&>(g).scrollLines(-1); }, kTipsUpArt,
              kTipsUpArt, 0),
          this);
  AddGump(new ButtonGump(
              249, height - h - 52, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<TipsGump&>(g).scrollLines(1); },
              kTipsDownArt, kTipsDownArt, 0),
          this);
  // A notice gets none of these controls, so its m_dontShow stays null.
  if (tip) {
    AddGump(new ButtonGump(251, height - h - 24, 0, kPushButton, 0,
                           [](Gump& g) { static_cast<TipsGump&>(g).requestTip(true); }, kNextArt, kNextArt, 0),
            this);
    AddGump(new ButtonGump(35, height - h - 24, 0, kPushButton, 0,
                           [](Gump& g) { static_cast<TipsGump&>(g).requestTip(false); }, kPreviousArt, kPreviousArt,
                           0),
            this);
    // The box is the inverse of the option: it starts ticked when tips are switched off.
    m_dontShow = new ToggleControl(96, height - h - 27, 0, kCheckOffArt, kCheckOnArt, 9, 648, "Don't show again",
                                   g_optShowTips ? 0 : 1, 0, 0);
    AddGump(m_dontShow, this);
  }
  placeThumb();
  redraw();
}

// Layer 0 is made anew at the current size on each call, so its old picture is lost and a redraw
// has to follow. The minimized picture in layer 1 does not depend on the window size and is made
// just once, or not at all when its art has no size.
void TipsGump::makeLayers() {
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  if (!layers[1].bitmap && minimizedWidth > 0 && minimizedHeight > 0) {
    layers[1].bitmap =
        std::make_unique<Bitmap16>(static_cast<uint16_t>(minimizedWidth), static_cast<uint16_t>(minimizedHeight));
    Bitmap16& m = *layers[1].bitmap;
    DrawGump(CopySpanTransparent, m_tip ? kTipMinimizedArt : kNoticeMinimizedArt, 0, 0, m.pixels.data(), m.width,
             m.height);
  }
}

void TipsGump::computeTextArea() {
  // Keeps the right edge odd: a width of 288 gives 239, and an even result would move one pixel
  // further left.
  m_textRight = width - 49;
  if (!(m_textRight & 1)) m_textRight = width - 50;
  m_textBottom = height - 78;
}

// False for a notice, which has no box, and also once the box is no longer valid.
bool TipsGump::dontShowAgain() const { return KZ_IS_VALID(m_dontShow) && m_dontShow->on != 0; }

void TipsGump::placeThumb() {
  // An empty text counts as one line, so the thumb never gets a range of 0.
  if (KZ_IS_VALID(m_thumb)) SetThumbPosition(m_thumb, m_first, std::max(static_cast<int>(m_lines.size()), 1));
}

void TipsGump::redraw() {
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  // The pictures below are copied with transparency and leave uncovered pixels alone, so the
  // previous text has to be wiped first.
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  DrawVerticalFrame(kTipsFrameArt, 1, *b, 0, 0);
  uint16_t* d = b->pixels.data();
  if (m_tip) {
    DrawGump(CopySpanTransparent, kTipTitleArt, 112, m_topHeight + 11, d, b->width, b->height);
  } else {
    DrawGump(CopySpanTransparent, kNoticeTitleArt, 127, m_topHeight + 9, d, b->width, b->height);
  }
  DrawGump(CopySpanTransparent, kTipsDividerArt, 30, m_topHeight + 34, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kTipsDividerArt, 31, height - m_bottomHeight - 48, d, b->width, b->height);
  const Rect clip{textLeft(), textTop(), m_textRight, m_textBottom};
  int y = textTop();
  // Each row of a wrapped line stands with its top on its 14-pixel step; rows past the bottom are clipped.
  for (size_t i = static_cast<size_t>(m_first); i < m_lines.size() && y <= m_textBottom; ++i) {
    // The result of the call moves y on, so a stored line that wraps again pushes the following
    // ones further down.
    y += DrawAsciiTextWrapped(textLeft(), y, kFont, 0, m_lines[i].c_str(), m_textRight - textLeft(), d, b->width, clip,
                              0, kTipsLineHeight, 0);
  }
}

void TipsGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool TipsGump::hitTest(int px, int py) {
  const Bitmap16* b = currentBitmap();
  return b && px >= 0 && py >= 0 && px < b->width && py < b->height;
}

void TipsGump::onMouseDown(int px, int py) {
  bringToFront(0);
  // The window is checked again after coming to the front, before any member is written.
  if (!KZ_IS_VALID(this)) return;
  m_pressed = true;
  m_dragging = false;
  m_pressX = px;
  m_pressY = py;
  m_ticks = 0;
  // A click state of 1 means one timed press, 2 a second press in time. With a double-click time
  // of 500, presses at 1000 and 1300 give state 2; a second press at 1600 starts over with state
  // 1.
  if (m_clickState == 1 && CurrentTick() - m_pressTime <= GetDoubleClickTime()) {
    m_clickState = 2;
  } else {
    m_clickState = 1;
    m_pressTime = CurrentTick();
  }
}

void TipsGump::onMouseUp(int, int) {
  m_pressed = false;
  m_dragging = false;
  ReleaseCapturedGump(this);
  // The double click takes effect on release, and only a minimized window reacts to it.
  if (m_clickState == 2) {
    m_clickState = 0;
    if (minimized) RestoreMinimizedGump(this);
  }
}

void TipsGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void TipsGump::onMouseDrag(int px, int py) {
  if (!m_pressed) return;
  if (!m_dragging) {
    // The pointer must pass kDragDistance on at least one axis, so a slightly shaky click does not
    // move the window. Once it does, the click state is cleared and the release cannot count as
    // part of a double click.
    if (std::abs(px - m_pressX) <= kDragDistance && std::abs(py - m_pressY) <= kDragDistance) return;
    m_dragging = true;
    m_clickState = 0;
  }
  MoveGumpBy(this, px - m_pressX, py - m_pressY, 1, 1);
}

void TipsGump::onMouseTick() {
  if (!m_pressed || m_dragging || minimized) return;
  // Pages on every second tick of a held press, that is on ticks 2, 4 and so on; a press released
  // before the second tick does not page.
  if (++m_ticks % 2 == 0) pageAt(m_pressX, m_pressY);
  // A first press held beyond the double-click time turns into a drag. That ends the paging, as
  // the next tick returns at the top, and lets onMouseDrag move the window without the distance
  // test.
  if (CurrentTick() - m_pressTime > GetDoubleClickTime() && m_clickState == 1) m_dragging = true;
}

void TipsGump::pageAt(int px, int py) {
  // At a width of 288 the scroll column spans x 240 to 263. Leaving on an empty text also keeps
  // last from being -1 below.
  if (px < width - 48 || px > width - 25 || py < textTop() || py > m_textBottom || m_lines.empty()) return;
  if (!KZ_IS_VALID(m_thumb)) return;
  const int p = py - 8;
  const int last = static_cast<int>(m_lines.size()) - 1;
  const bool up = p < m_thumb->y;
  m_first = up ? std::max(m_first - kPage, 0) : std::min(m_first + kPage, last);
  placeThumb();
  if ((up && m_thumb->y < p) || (!up && m_thumb->y > p)) {
    m_thumb->y = std::max(p, m_thumb->trackStartY);
    const int offset = m_thumb->offset(), track = m_thumb->trackLength();
    if (offset <= 1) {
      m_first = 0;
    } else if (offset >= track) {
      m_first = last;
    } else {
      m_first = offset * static_cast<int>(m_lines.size()) / std::max(track, 1);
    }
  }
  redraw();
}

void TipsGump::scrollLines(int delta) {
  const int last = std::max(static_cast<int>(m_lines.size()) - 1, 0);
  // The last line may stand at the top: with 30 lines m_first goes up to 29. An empty text keeps
  // it at 0.
  m_first = std::clamp(m_first + delta, 0, last);
  placeThumb();
  redraw();
}

void TipsGump::onThumbMove(int offset, int trackLength, Gump*) {
  const int count = static_cast<int>(m_lines.size());
  if (offset <= 1) {
    m_first = 0;
  } else if (offset == trackLength) {
    m_first = std::max(count - 1, 0);
  } else {
    m_first = trackLength > 0 ? std::clamp(offset * count / trackLength, 0, std::max(count - 1, 0)) : 0;
  }
  redraw();
}

void TipsGump::resize(int newWidth, int newHeight, int) {
  newWidth = (newWidth + 7) & ~7;
  newHeight = std::max(newHeight, 1);
  const int dw = newWidth - width, dh = newHeight - height;
  const int oldWidth = width, oldHeight = height;
  // Children beyond the middle of the old size move with the right or bottom edge, the others
  // stay. Growing from 300 to 340 leaves a child at y 56 and takes one at y 200 to 240. The thumb
  // keeps its y, but its track gets longer.
  for (Gump* child = firstChild; child; child = child->next) {
    if (child->isThumbGump()) {
      auto* t = static_cast<ThumbGump*>(child);
      t->x += dw;
      t->trackEndY += dh;
      continue;
    }
    if (child->x > oldWidth / 2) child->x += dw;
    if (child->y > oldHeight / 2) child->y += dh;
  }
  width = newWidth;
  height = newHeight;
  // The order matters: the text area reads the new size, the thumb needs its new track end, and
  // redraw paints into the new bitmap.
  makeLayers();
  computeTextArea();
  placeThumb();
  redraw();
}

void TipsGump::requestTip(bool next) {
  uint8_t message[4];
  // The number is cut to 16 bits for the message. The destroy below also saves the check box
  // through onDestroy.
  BuildTipRequest(message, static_cast<uint16_t>(g_optLastTip), next ? 1 : 0);
  SendGameMessage(message);
  destroy();
}

void TipsGump::onDestroy() {
  // Closing a notice must not touch the setting, as it has no box to read it from.
  if (!m_tip) return;
  const bool show = !dontShowAgain();
  g_optShowTips = show ? 1 : 0;
  WriteConfigValue(kCfgShowTips, show ? "yes" : "no");
}

void OpenTipsWindow(int kind, uint32_t number, const uint8_t* text, size_t length) {
  char value[16];
  std::snprintf(value, sizeof value, "%d", static_cast<int>(number));
  if (kind == 0) {
    g_optLastTip = static_cast<int32_t>(number);
    WriteConfigValue(kCfgLastTip, value);
  } else if (kind == 1) {
    g_optCurrentVer = static_cast<int32_t>(number);
    WriteConfigValue(kCfgCurrentVer, value);
    // The version is only stored and opens no window. Any kind other than 0 and 1 goes on as a
    // notice.
    return;
  }
  const bool tip = kind == 0;
  int x = 200, y = 100;
  // The beginner's position at 450, 500 is used only when the back buffer is at least 800 by 600.
  const bool roomy = g_backBufferSize.width >= 800 && g_backBufferSize.height >= 600;
  if (!tip) {
    x = 20, y = 20;
  } else if (g_newbieLayout && roomy) {
    x = 450, y = 500;
  }
  auto* window = new TipsGump(x, y, SplitTipText(text, length), tip);
  AddGump(window, nullptr);
  if (tip && g_newbieLayout && roomy) MoveGumpOutsideGameArea(window);
}

void HandleTipWindow(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t kind = 0;
  uint32_t number = 0;
  uint16_t length = 0;
  if (!PacketReadU8(message, cursor, kind) || !PacketReadU32(message, cursor, number) ||
      !PacketReadU16(message, cursor, length)) {
    return;
  }
  // The text is what the message holds, whatever its length field says.
  const int64_t remaining =
      static_cast<int64_t>(PacketLength(message)) - PacketHeaderSize(message[0]) - cursor;
  // The length field is only an upper limit: with 100 announced, 60 remaining bytes give 60 and
  // 120 give 100. A negative remainder gives 0, which opens an empty window.
  const size_t got = static_cast<size_t>(std::clamp<int64_t>(remaining, 0, length));
  const uint8_t* text = got > 0 ? PacketReadSpan(message, cursor, static_cast<uint32_t>(got)) : nullptr;
  OpenTipsWindow(kind, number, text, text ? got : 0);
}
