/*
 * Runs the window in which a help-queue call is escalated: it edits a text, renders it with the
 * prompt into one bitmap and sends it. Input handlers change the text, caret, scroll or size and
 * then call redraw, which also measures the overflow that onThumbMove and resize scale the scroll
 * by. draw copies the finished bitmap and lets the children draw over it. The buttons arrive in
 * onCommand, where 21 sends and closes and 20 closes without sending.
 */
#include "text/escalate_gump.h"

#include <algorithm>
#include <vector>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_layer.h"
#include "gump/html_text_control.h"
#include "gump/resize_gump.h"
#include "gump/text_log.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/party_messages.h"
#include "text/gm_call_list.h"

namespace {

constexpr size_t kTextMax = 255;
constexpr uint16_t kInk = 0x0860;
constexpr int kEscalateBackgroundArt = 2080;
constexpr int kEscalateThumbArt = 31, kGripArt = 2094, kGripHoverArt = 2095;

// The lowest point the thumb's far edge reaches in a window of this height.
int ThumbTrackEnd(int windowHeight) { return windowHeight - GumpArtHeight(kGripArt) - 56; }

// The button's value travels inside the callback and comes back as the code of the window's
// onCommand.
ButtonGump* Button(Gump* parent, int x, int y, int normal, int pressed, int hover, int value) {
  auto* button = new ButtonGump(x, y, 0, kPushButton, 0, [value](Gump& window) { window.onCommand(value); }, normal,
                                pressed, 0);
  button->hoverArt = hover;
  AddGump(button, parent);
  return button;
}

}  // namespace

EscalateGump::EscalateGump(int category_, Gump* owner_)
    : Gump(170, 90, 0, nullptr, 1, 1, 300), category(category_), owner(owner_) {
  m_typeName = "escalate gump";
  const std::string words = "Enter call escalation text to be passed to the GQ menu.";
  prompt.assign(words.begin(), words.end());
  int w = 0, h = 0;
  GetGumpSize(kEscalateBackgroundArt, w, h);
  width = std::max(w, 1);
  // The height of 300 was already set through the base constructor; the bitmap has to exist before
  // redraw runs.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  AddGump(this, nullptr);
  sendButton = Button(this, 65, 240, 2074, 2075, 2076, 21);
  cancelButton = Button(this, 190, 240, 2071, 2072, 2073, 20);
  thumb = new ThumbGump(256, 72, 1, ThumbTrackEnd(height), this, kEscalateThumbArt);
  AddGump(thumb, this);
  AddGump(new ResizeGripButton(137, height - GumpArtHeight(kGripArt) - 3, [](Gump& g) { OpenResizeGump(g); }, kGripArt,
                               kGripHoverArt),
          this);
  // Comes after the thumb is created, because redraw also lays the thumb's track and skips that
  // without one.
  redraw();
}

// Rebuilds the whole bitmap from the current state, then measures what lies below the visible
// area. It calls itself once more when an inserted character has pushed the caret out of sight.
void EscalateGump::redraw() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), 0);
  DrawVerticalFrame(kEscalateBackgroundArt, 1, b, 0, 0);
  // The selected font is shared by all text drawing, so it is put back below, before either way
  // out of this method.
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(1);
  const Rect clip{90, 60, std::max(width - 70, 90), std::max(height - 70, 60)};
  DrawUnicodeTextWrapped(b.pixels.data(), std::max(width - 160, 1), b.width, prompt.c_str(), 90, 61 - scrollOffset,
                         kInk, clip, 0);
  int pw = 0, ph = 0, extra = 0;
  MeasureUnicodeTextWrapped(prompt.c_str(), std::max(width - 160, 1), &pw, &ph, &extra);
  // The text starts 24 rows under the prompt; the divider between them stands in the middle of that
  // gap, under the prompt's last line whatever its height (at 35 rows under the prompt's top plus its
  // height, it would run through a prompt of two lines).
  const int promptBottom = 61 - scrollOffset + ph;
  const int textTop = promptBottom + 24;
  int sw = 0, sh = 0;
  GetGumpSize(92, sw, sh);
  const int separatorY = promptBottom + (textTop - promptBottom - sh) / 2;
  int x = 40;
  DrawGump(CopySpanTransparent, 92, x, separatorY, b.pixels.data(), b.width, b.height);
  x += sw;
  int mw = 0, mh = 0;
  GetGumpSize(93, mw, mh);
  int ew = 0, eh = 0;
  GetGumpSize(94, ew, eh);
  // The middle piece repeats while it leaves room for the right end piece. Without the check for
  // mw above 0, a piece with no width would keep the loop running forever.
  while (mw > 0 && x + mw < width - 45 - ew) {
    DrawGump(CopySpanTransparent, 93, x, separatorY, b.pixels.data(), b.width, b.height);
    x += mw;
  }
  DrawGump(CopySpanTransparent, 94, x, separatorY, b.pixels.data(), b.width, b.height);
  std::u16string shown;
  // Runs one step past the last character so that a caret at the end is shown too: "ab" with caret
  // 1 gives "a_b", with caret 2 "ab_".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (editing && static_cast<int>(i) == caret) shown.push_back(u'_');
    if (i < text.size()) shown.push_back(text[i] == 13 ? u'\n' : text[i]);
  }
  const Rect textClip{40, 60, std::max(width - 45, 40), std::max(height - 70, 60)};
  const int textWidth = std::max(width - 90, 1);
  DrawUnicodeTextWrapped(b.pixels.data(), textWidth, b.width, shown.c_str(), 40, textTop, kInk, textClip, 0);
  int tw = 0, th = 0, textExtra = 0;
  MeasureUnicodeTextWrapped(shown.empty() ? u" " : shown.c_str(), textWidth, &tw, &th, &textExtra);
  const int visibleBottom = height - 70;
  // textTop already has the scroll taken off, so adding it back gives the overflow at scroll 0. In
  // a window 300 high the visible area ends at 230; a 30-pixel prompt puts the text at 115, and
  // 150 pixels of text end at 265, an overflow of 35. Scrolled by 35, the text starts at 80 and
  // the result is still 35.
  contentOverflow = std::max(0, textTop + scrollOffset + th - visibleBottom);
  int caretBottom = 0;
  if (m_scrollToCaret && editing) {
    int cx = 0, cy = 0, cw = 0, ch = 0, caretExtra = 0;
    // The caret's index is also the index of the underscore in the shown text, so the prefix ends
    // just before it.
    MeasureUnicodePrefixWrapped(caret, shown.c_str(), textWidth, &cx, &cy);
    MeasureUnicodeTextWrapped(u"_", textWidth, &cw, &ch, &caretExtra);
    caretBottom = textTop + cy + ch;
  }
  SetUnicodeFont(savedFont);
  // Cleared before the nested redraw, which then skips the caret check and cannot call itself
  // again.
  m_scrollToCaret = false;
  if (caretBottom > visibleBottom) {
    // The insertion went below the visible area: scroll by the overflow with the thumb at its end.
    scrollOffset += caretBottom - visibleBottom;
    rememberedScroll = scrollOffset;
    thumbToTrackEnd();
    redraw();
    return;
  }
  layThumbTrack();
}

void EscalateGump::layThumbTrack() {
  if (!KZ_IS_VALID(thumb)) return;
  thumb->trackStartY = 72;
  // The end is never above the start: std::clamp needs ordered limits, and in a very low window
  // the track shrinks to a single point.
  thumb->trackEndY = std::max(ThumbTrackEnd(height) - thumb->height, thumb->trackStartY);
  thumb->y = std::clamp(thumb->y, thumb->trackStartY, thumb->trackEndY);
}

void EscalateGump::thumbToTrackEnd() {
  if (!KZ_IS_VALID(thumb)) return;
  thumb->trackEndY = std::max(ThumbTrackEnd(height) - thumb->height, thumb->trackStartY);
  thumb->y = thumb->trackEndY;
}

void EscalateGump::onThumbMove(int offset, int trackLength, Gump*) {
  if (trackLength <= 0) return;
  // Scales the thumb's place on its track to the overflow: 50 of 100 with an overflow of 35
  // scrolls by 17. The product is formed in 64 bits so that it cannot overflow.
  const int next = static_cast<int>(int64_t{offset} * contentOverflow / trackLength);
  if (next == scrollOffset) return;
  scrollOffset = next;
  redraw();
}

void EscalateGump::resize(int newWidth, int newHeight, int) {
  newWidth = std::max(newWidth, 1);
  newHeight = std::max(newHeight, 1);
  const int dw = newWidth - width, dh = newHeight - height;
  // Must run before width and height change, since children are sorted by the middle of the old
  // size. A button at y 240 in a window 300 high lies below 150, so growing to 350 moves it to
  // 290. The thumb is left out because redraw lays its track.
  for (Gump* child = firstChild; child; child = child->next) {
    if (child == thumb) continue;
    if (child->x > width / 2) child->x += dw;
    if (child->y > height / 2) child->y += dh;
  }
  width = newWidth;
  height = newHeight;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  redraw();
  // The scroll may reach past what the new size leaves below the visible area.
  if (scrollOffset > contentOverflow) {
    scrollOffset = contentOverflow;
    redraw();
  }
  // Done once the scroll is settled, so that the thumb matches it; the range passed is at least 1
  // even without overflow.
  if (KZ_IS_VALID(thumb)) SetThumbPosition(thumb, scrollOffset, std::max(contentOverflow, 1));
}

void EscalateGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Bitmap16& b = *layers[0].bitmap;
  const Rect screen{ax, ay, ax + b.width, ay + b.height};
  if (g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, b.pixels.data(), overlap, b.width, b.height, ax, ay, g_gumpLayerTarget);
  }
  drawChildren(clip);
}

bool EscalateGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void EscalateGump::onMouseDown(int px, int py) {
  bringToFront(1);
  pressX = px;
  pressY = py;
  pressed = true;
  // A second press within the double-click time gives state 2, which onMouseUp does not take as a
  // wish to edit. A third press starts again at 1.
  if (pressState == 1 && g_getTickCount() - firstPressTime <= GetDoubleClickTime()) {
    pressState = 2;
  } else {
    pressState = 1;
    firstPressTime = g_getTickCount();
  }
}

void EscalateGump::onMouseUp(int, int) {
  pressed = false;
  if (pressState == 1 && !editing) {
    SetKeyboardFocus(this);
    editing = true;
    caret = static_cast<int>(text.size());
    // Editing resumes behind the last character, at the scroll that typing last needed, whatever
    // the thumb showed meanwhile.
    scrollOffset = rememberedScroll;
    thumbToTrackEnd();
    redraw();
  }
  SetCapturedGump(nullptr);
}

void EscalateGump::onRightMouseUp(int, int) { SetCapturedGump(nullptr); }

void EscalateGump::onMouseDrag(int px, int py) {
  // The press point is not updated: coordinates count from the window's own corner, so once the
  // window has moved, the pointer is over the same spot again.
  if (pressed) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

// The text stays as typed; redrawing takes the underscore away.
void EscalateGump::commitOnFocusLoss() {
  editing = false;
  redraw();
}

void EscalateGump::onKey(int key) {
  const int length = static_cast<int>(text.size());
  // Keeps the caret between 0 and the text's length. A full text drops the character and leaves
  // the caret where it is.
  auto insert = [&](char16_t c) {
    if (text.size() >= kTextMax) return;
    text.insert(static_cast<size_t>(caret), 1, c);
    ++caret;
    m_scrollToCaret = true;
  };
  switch (key) {
    case 8:
      if (caret > 0) {
        --caret;
        text.erase(static_cast<size_t>(caret), 1);
      }
      break;
    case 9: return;
    case 27: ReleaseKeyboardFocus(); return;
    case 0xE023:
    case 0xE028:
      caret = length;
      scrollOffset = rememberedScroll;
      thumbToTrackEnd();
      break;
    case 0xE024:
    case 0xE026:
      caret = 0;
      scrollOffset = 0;
      if (KZ_IS_VALID(thumb)) thumb->y = thumb->trackStartY;
      break;
    case 0xE025:
    case 0xE027:
    case 0xE02E:
      ApplyCaretKey(key, text, caret);
      break;
    case 13: insert(13); break;
    default: {
      const int savedFont = GetUnicodeFont();
      SetUnicodeFont(1);
      // The test needs the font the window draws with, so that font is selected briefly. The range
      // check comes first because the cast would cut a larger key down to some other character.
      const bool glyph = key > 0 && key <= 0xFFFF && HasUnicodeGlyph(static_cast<char16_t>(key));
      SetUnicodeFont(savedFont);
      if (!glyph) return;
      insert(static_cast<char16_t>(key));
      break;
    }
  }
  redraw();
}

void EscalateGump::onCommand(int code) {
  if (code == 20) {
    destroy();
    return;
  }
  if (code != 21) return;
  const std::string number = std::to_string(category);
  std::vector<uint8_t> m(1024, 0);
  // Calls with id -16 are named by their text id, the others by the escalation message alone.
  if (g_gmCurrentCall.callId == -16) {
    BuildHelpQueueCommand(m, g_gmCurrentCall.callIdText.c_str(), "ESCALATE", std::u16string(number.begin(), number.end()),
                          text);
  } else {
    BuildEscalation(m, number.c_str(), text);
  }
  SendGameMessage(m.data());
  // The answered call's page goes too; this window is destroyed last, after its text and category
  // have been used.
  if (KZ_IS_VALID(g_gmCallListWindow)) g_gmCallListWindow->destroy();
  g_gmCallListWindow = nullptr;
  destroy();
}
