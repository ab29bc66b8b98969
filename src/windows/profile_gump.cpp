/*
 * Shows a character's profile in a window that scrolls, resizes and minimizes, and lets the player
 * edit their own. HandleProfileReply decodes the message and creates the window, whose constructor
 * adds itself to the gump list. Changes to the texts, caret, scroll or height end in layout, which
 * repaints the whole bitmap and works out the scroll range again. Edits stay in the window until
 * onDestroy, which sends the profile text only if it differs from the received one.
 */
#include "windows/profile_gump.h"

#include <algorithm>
#include <vector>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "settings/client_core.h"

namespace {

constexpr int kProfileFrameArt = 2080, kProfileMinimizedArt = 2516, kProfileMinimizeArt = 2093, kGripArt = 2094;
constexpr int kProfileThumbArt = 31;
constexpr int kProfileHeight = 300;
constexpr uint16_t kProfileTextColour = 0x0860;

std::u16string Cut(std::u16string text) {
  if (text.size() > ProfileGump::kTextMax) text.resize(ProfileGump::kTextMax);
  return text;
}

// Selects Unicode font 1 for a scope and puts the previous font back at its end, also when layout
// restarts a pass or onKey returns early. Copying is forbidden because a second destructor would
// restore the font again.
class ProfileFont {
 public:
  ProfileFont() : m_saved(GetUnicodeFont()) { SetUnicodeFont(1); }
  ~ProfileFont() { SetUnicodeFont(m_saved); }
  ProfileFont(const ProfileFont&) = delete;
  ProfileFont& operator=(const ProfileFont&) = delete;

 private:
  int m_saved;
};

// Measures in whatever Unicode font is current, so layout calls it only while a ProfileFont is
// alive.
int WrappedHeight(const std::u16string& text, int wrap) {
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextWrapped(text.c_str(), wrap, &w, &h, &extra);
  return h;
}

// A separator of three arts: left, middle repeated, right, over the width.
void DrawSeparator(Bitmap16& b, int first, int x, int y, int width) {
  const int left = GumpArtWidth(first), middle = GumpArtWidth(first + 1), right = GumpArtWidth(first + 2);
  DrawGump(CopySpanTransparent, first, x, y, b.pixels.data(), b.width, b.height);
  int at = x + left;
  // With a middle art of width 0 the loop would never move on, so it is skipped.
  if (middle > 0) {
    for (; at + middle <= x + width - right; at += middle) {
      DrawGump(CopySpanTransparent, first + 1, at, y, b.pixels.data(), b.width, b.height);
    }
  }
  DrawGump(CopySpanTransparent, first + 2, x + width - right, y, b.pixels.data(), b.width, b.height);
}

// A text field of the reply: big-endian 16-bit units up to a zero unit or the message's end.
std::u16string ReadWide(const uint8_t* message, int32_t& cursor) {
  std::u16string text;
  uint16_t unit = 0;
  // Units past the limit are still read, only not kept. The cursor therefore ends behind the zero
  // unit, where the next field begins.
  while (PacketReadU16(message, cursor, unit) && unit != 0) {
    if (text.size() < ProfileGump::kTextMax) text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

// Works like ReadWide, but with single bytes, each widened to one 16-bit unit.
std::u16string ReadBytes(const uint8_t* message, int32_t& cursor) {
  std::u16string text;
  uint8_t byte = 0;
  while (PacketReadU8(message, cursor, byte) && byte != 0) {
    if (text.size() < ProfileGump::kTextMax) text.push_back(byte);
  }
  return text;
}

}  // namespace

ProfileGump::ProfileGump(const std::u16string& header_, const std::u16string& fixedText_,
                         const std::u16string& profileText_, bool editable_, uint32_t serial_)
    : Gump(170, 90, 0, nullptr, 2, 0, 0),
      header(Cut(header_)),
      profileText(Cut(profileText_)),
      fixedText(Cut(fixedText_)),
      editable(editable_),
      serial(serial_) {
  m_typeName = "profile gump";
  // Copied after the cut, so shortening a long text doesn't count as an edit when the window
  // closes.
  receivedProfile = profileText;
  receivedFixed = fixedText;
  caret = editTarget().size();
  width = std::max(GumpArtWidth(kProfileFrameArt), 1);
  height = kProfileHeight;
  // Layer 0 is the open window, repainted by layout. Layer 1 is the minimized picture and is
  // painted only here.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  int mw = 0, mh = 0;
  GetGumpSize(kProfileMinimizedArt, mw, mh);
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(mw, 1)), static_cast<uint16_t>(std::max(mh, 1)));
  DrawGump(CopySpanTransparent, kProfileMinimizedArt, 0, 0, layers[1].bitmap->pixels.data(), layers[1].bitmap->width,
           layers[1].bitmap->height);
  const int h94 = GumpArtHeight(kGripArt);
  thumb = new ThumbGump(256, 72, 1, height - h94 - 56, this, kProfileThumbArt);
  AddGump(thumb, this);
  AddGump(
      new ButtonGump(
          137, 0, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, kProfileMinimizeArt, kProfileMinimizeArt, 0),
      this);
  AddGump(new ResizeGripButton(137, height - h94 - 3, [](Gump& g) { OpenResizeGump(g); }, kGripArt, 2095), this);
  // Runs after the thumb is created, because layout also sets the thumb's position.
  layout();
  AddGump(this, nullptr);
}

// Repaints everything in up to three passes. The heights are known only after wrapping, so a pass
// that finds the scroll wrong corrects it and starts over. The third pass keeps what it has, which
// guarantees an end.
void ProfileGump::layout() {
  Bitmap16& b = *layers[0].bitmap;
  for (int pass = 0; pass < 3; ++pass) {
    std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
    const int h93 = GumpArtHeight(kProfileMinimizeArt), h94 = GumpArtHeight(kGripArt);
    DrawVerticalFrame(kProfileFrameArt, 1, b, h93 - 1, h94);
    ProfileFont font;
    const Rect headerClip{90, 60, width - 70, height - 70};
    const Rect textClip{0, 60, width, height - 70};
    // Every position below is derived from this one, so the scroll moves header, separators and
    // texts together.
    int y_ = 56 - scroll;
    DrawUnicodeTextWrapped(b.pixels.data(), width - 160, b.width, header.c_str(), 90, y_, kProfileTextColour,
                           headerClip, 0);
    const int separator = y_ + WrappedHeight(header, width - 160) + 30;
    DrawSeparator(b, 92, 40, separator, width - 85);
    const int profileTop = separator + 44;
    std::u16string shownProfile = profileText;
    std::u16string shownFixed = fixedText;
    // The caret is an underscore put into the drawn copy only. It wraps and is measured with the
    // text, but never becomes part of what is sent.
    if (editing) (editable ? shownProfile : shownFixed).insert(std::min(caret, editTarget().size()), 1, u'_');
    DrawUnicodeTextWrapped(b.pixels.data(), width - 90, b.width, shownProfile.c_str(), 40, profileTop,
                           kProfileTextColour, textClip, 0);
    int bottom = profileTop + WrappedHeight(shownProfile, width - 90);
    if (!fixedText.empty()) {
      DrawSeparator(b, 95, 40, bottom + 4, width - 85);
      bottom += 26;
      DrawUnicodeTextWrapped(b.pixels.data(), width - 90, b.width, shownFixed.c_str(), 40, bottom, kProfileTextColour,
                             textClip, 0);
      bottom += WrappedHeight(shownFixed, width - 90);
    }
    // A caret below the text area scrolls the text up by the overflow.
    if (editing) {
      int cx = 0, cy = 0;
      const std::u16string& target = editTarget();
      MeasureUnicodePrefixWrapped(static_cast<int>(std::min(caret, target.size())), target.c_str(), width - 90, &cx, &cy);
      const int top = editable ? profileTop : bottom - WrappedHeight(shownFixed, width - 90);
      const int caretBottom = top + cy + WrappedHeight(u"_", width - 90);
      if (caretBottom > height - 70 && pass < 2) {
        // With a height of 300 the text area ends at 230. A caret whose bottom is at 250 adds 20
        // to the scroll, and the next pass draws everything 20 higher.
        scroll += caretBottom - (height - 70);
        continue;
      }
    }
    // The content's height is its bottom plus the scroll (the texts were drawn scrolled up).
    maxScroll = std::max(bottom + scroll - height + 80, 0);
    // Happens when the text got shorter or the window taller; the scroll falls back to the new
    // end.
    if (scroll > maxScroll && pass < 2) {
      scroll = maxScroll;
      continue;
    }
    break;
  }
  if (KZ_IS_VALID(thumb)) SetThumbPosition(thumb, scroll, std::max(maxScroll, 1));
}

void ProfileGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

// Tests the picture being shown, the minimized one or the open one. A pixel of 0 doesn't belong to
// the window, so clicks there miss it.
bool ProfileGump::hitTest(int x_, int y_) {
  const Bitmap16* b = layers[minimized ? 1 : 0].bitmap.get();
  if (!b || x_ < 0 || y_ < 0 || x_ >= b->width || y_ >= b->height) return false;
  return b->pixels[static_cast<size_t>(y_) * b->width + static_cast<size_t>(x_)] != 0;
}

// Does nothing for a profile that isn't editable, a minimized window or an edit already running.
// The caret starts at the end of the text.
void ProfileGump::startEditing() {
  if (!editable || minimized || editing) return;
  editing = true;
  caret = editTarget().size();
  SetKeyboardFocus(this);
  layout();
}

// Ends the edit and removes the caret from the picture. The text is kept, and nothing is sent yet.
void ProfileGump::commitEdit() {
  if (!editing) return;
  editing = false;
  layout();
}

void ProfileGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  const uint32_t now = g_getTickCount();
  // A press within the double-click time of a first one counts as 2, and the next starts at 1
  // again. The unsigned subtraction stays right when the tick count wraps.
  m_clicks = m_clicks == 1 && now - m_pressTime <= GetDoubleClickTime() ? 2 : 1;
  m_pressTime = now;
  m_held = true;
  m_pressX = x_;
  m_pressY = y_;
  SetCapturedGump(this);
}

void ProfileGump::onMouseUp(int, int) {
  m_held = false;
  SetCapturedGump(nullptr);
  // The second release of a double click only restores a minimized window and never starts an
  // edit.
  if (m_clicks == 2) {
    m_clicks = 0;
    if (minimized) RestoreMinimizedGump(this);
    return;
  }
  // A click (the release after a single press, wherever the window was moved) starts editing.
  startEditing();
}

void ProfileGump::onRightMouseUp(int, int) { destroy(); }

void ProfileGump::onMouseDrag(int x_, int y_) {
  if (!m_held) return;
  MoveGumpBy(this, x_ - m_pressX, y_ - m_pressY, 1, 1);
}

// Scales the thumb's place on its track to the scroll range: offset 50 on a track of 100 with
// maxScroll 180 gives 90. The product is taken in 64 bits so it can't overflow.
void ProfileGump::onThumbMove(int offset, int trackLength, Gump*) {
  if (trackLength <= 0) return;
  const int next = static_cast<int>(int64_t{offset} * maxScroll / trackLength);
  if (next == scroll) return;
  scroll = next;
  layout();
}

void ProfileGump::resize(int newWidth, int newHeight, int) {
  const int dw = newWidth - width, dh = newHeight - height;
  // Children in the right or lower half follow that edge. This has to come before height changes,
  // because the halves are those of the old size.
  for (Gump* child = firstChild; child; child = child->next) {
    if (child == thumb) continue;
    if (child->x > width / 2) child->x += dw;
    if (child->y > height / 2) child->y += dh;
  }
  if (KZ_IS_VALID(thumb)) {
    // The thumb is left out of the loop because its track has to stretch: the start stays and the
    // end moves down.
    thumb->x += dw;
    thumb->trackStartX = thumb->trackEndX = thumb->x;
    thumb->trackEndY += dh;
  }
  height = std::max(newHeight, 1);
  // The bitmap has the size of the window, so a new height needs a new one, which layout then
  // paints.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  layout();
}

// Edits the text at the caret and lays the window out again. Keys that change nothing return early
// and skip the repaint.
void ProfileGump::onKey(int key) {
  if (!editing) return;
  std::u16string& text = editTarget();
  // Brings the caret back into the text before it is used as a position.
  caret = std::min(caret, text.size());
  switch (key) {
    case 8:
      if (caret == 0) return;
      text.erase(--caret, 1);
      break;
    case 9: return;
    case 27: ReleaseKeyboardFocus(); return;
    case 0xE000 + 35:
    case 0xE000 + 40: caret = text.size(); break;
    case 0xE000 + 36:
    case 0xE000 + 38: caret = 0; break;
    case 0xE000 + 37:
      if (caret > 0) --caret;
      break;
    case 0xE000 + 39:
      if (caret < text.size()) ++caret;
      break;
    case 0xE000 + 46:
      if (caret >= text.size()) return;
      text.erase(caret, 1);
      break;
    default: {
      // Codes from 0xE000 up are never inserted as text. Of the control codes only 13 passes, as a
      // line break.
      if (key >= 0xE000 || (key < 32 && key != 13)) return;
      if (key != 13) {
        ProfileFont font;
        // A character without a width in this font would be invisible in the text, so it is
        // refused.
        if (UnicodeCharAdvance(static_cast<char16_t>(key)) <= 0) return;
      }
      if (text.size() >= kEditMax) return;
      text.insert(caret++, 1, static_cast<char16_t>(key));
      break;
    }
  }
  layout();
}

// Sends nothing when the text is back to what was received, when the profile isn't editable or
// when there is no connection.
void ProfileGump::onDestroy() {
  if (g_keyboardFocusGump == this) ReleaseKeyboardFocus();
  if (!editable || profileText == receivedProfile || (g_gameSocket == nullptr)) return;
  std::vector<uint8_t> message;
  BuildProfileUpdate(message, serial, profileText);
  SendGameMessage(message.data());
}

ProfileGump* FindProfileGump(uint32_t serial) {
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    // The search stops at an invalid gump, since its next pointer can't be followed.
    if (!KZ_IS_VALID(g)) break;
    if (g->isProfileGump() && static_cast<ProfileGump*>(g)->serial == serial) return static_cast<ProfileGump*>(g);
  }
  return nullptr;
}

void HandleProfileReply(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t serial = 0;
  // A message too short for the serial is ignored. Texts missing after it are read as empty.
  if (!PacketReadU32(message, cursor, serial)) return;
  // Every text is read within the message and cut to the window's fields.
  const std::u16string header = ReadBytes(message, cursor);
  // The fields share one cursor, so the order of reading is fixed: header, profile, fixed text.
  // The constructor takes the fixed text before the profile.
  const std::u16string profile = ReadWide(message, cursor);
  const std::u16string fixed = ReadWide(message, cursor);
  // A window already open for this serial stays and the new texts are dropped, so edits not yet
  // sent aren't overwritten.
  if (ProfileGump* open = FindProfileGump(serial)) {
    ClampGumpToScreen(open);
    return;
  }
  // Only the player's own profile can be edited.
  new ProfileGump(header, fixed, profile, serial == g_playerSerial, serial);
}
