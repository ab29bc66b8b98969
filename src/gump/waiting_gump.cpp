/*
 * Implements a passive picture, a readable sign and a message box, which compose their look into
 * bitmaps when built and blit them on each draw; the picture can draw static art directly instead.
 * The message box takes the keyboard focus during construction and remembers who had it.
 * Dismissing it re-activates the opener and then either logs out or destroys the box. onDestroy
 * undoes what the box took: the wait cursor, the modal slot and the focus.
 */
#include "gump/waiting_gump.h"
#include "gump/gump_hooks.h"

#include <algorithm>

#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/unicode_input_control.h"
#include "settings/client_core.h"
#include "view/cursor.h"

void (*g_waitingGumpGone)(WaitingGump* box) = nullptr;

namespace {

// The box's Unicode text style, in force while `work` runs; the caller's style is put back after.
template <typename Work>
void WithBoxUnicodeStyle(Work work) {
  // These settings are shared by all users of the Unicode text code. Measuring and drawing both go
  // through this function, so the text wraps the same way in both and the measured height fits
  // what is drawn.
  const int font = GetUnicodeFont(), space = GetUnicodeSpaceWidth();
  const uint8_t shading = GetUnicodeShading();
  SetUnicodeFont(0);
  SetUnicodeSpaceWidth(6);
  SetUnicodeShading(0);
  work();
  SetUnicodeFont(font);
  SetUnicodeSpaceWidth(space);
  SetUnicodeShading(shading);
}

constexpr int kBoxTextLeft = 44, kBoxTextTop = 44;
// A large box wraps at 312 inside an area of 320, which leaves 8 pixels spare; a small one uses
// 115 for both. The area height is only a minimum, which the constructor raises for longer texts.
int BoxWrapWidth(bool large) { return large ? 312 : 115; }
int BoxAreaWidth(bool large) { return large ? 320 : 115; }
int BoxAreaHeight(bool large) { return large ? 200 : 33; }

// The height the box's text takes, wrapped as the box draws it.
int BoxTextHeight(const std::u16string& text, bool unicodeText, bool large) {
  int w = 0, h = 0, extra = 0;
  if (unicodeText) {
    WithBoxUnicodeStyle([&] { MeasureUnicodeTextWrapped(text.c_str(), BoxWrapWidth(large), &w, &h, &extra); });
  } else {
    // Each unit is narrowed to one byte, which loses nothing because the constructor has already
    // masked the units to 255.
    const std::string bytes(text.begin(), text.end());
    MeasureAsciiTextWrapped(large ? 2 : 1, bytes.c_str(), BoxWrapWidth(large), &w, &h, &extra, 0);
  }
  return h;
}

// The gump is the root or lies inside it.
bool WithinGump(const Gump* gump, const Gump* root) {
  // The walk goes up through the parents, so a null or invalid starting gump gives false.
  for (; KZ_IS_VALID(gump); gump = gump->parent) {
    if (gump == root) return true;
  }
  return false;
}

void BlitLayer(const Bitmap16* b, const Rect& clip, int ax, int ay, SpanFunc span) {
  if (!b || !g_gumpLayerTarget.base) return;
  if (!RectsIntersect(Rect{ax, ay, ax + b->width, ay + b->height}, clip)) return;
  BlitRect(span, b->pixels.data(), clip, b->width, b->height, ax, ay, g_gumpLayerTarget);
}

}  // namespace

DumbGump::DumbGump(int x_, int y_, int, int w, int h, int staticArt, const uint16_t* pixels_, int gumpArt)
    : Gump(x_, y_, 0, nullptr, 1, w, h), staticArtId(staticArt) {
  m_typeName = "dumb gump";
  artId = 0;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 0)), static_cast<uint16_t>(std::max(h, 0)));
  Bitmap16& b = *layers[0].bitmap;
  // The pixels are copied, so the caller keeps its buffer. It must hold at least as many units as
  // the bitmap has pixels, because the count comes from the bitmap.
  if (pixels_) std::copy(pixels_, pixels_ + b.pixels.size(), b.pixels.begin());
  if (gumpArt != -1) DrawGump(CopySpan, gumpArt, 0, 0, b.pixels.data(), b.width, b.height);
}

void DumbGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  // With useStaticArt set, the art is looked up on each draw and the bitmap is ignored, as is
  // translucent.
  if (useStaticArt) {
    const uint16_t* record = GetArtImage(static_cast<uint32_t>(staticArtId));
    if (record && g_gumpLayerTarget.base) {
      // The clipped blit below takes no target argument, so the layer's surface has to be set as
      // the target first.
      SetBlitTargetOrigin(g_gumpLayerTarget.base, g_gumpLayerTarget.origin, g_gumpLayerTarget.width);
      BlitRleImageClipped(CopySpan, record, clip, ax, ay);
    }
    return;
  }
  BlitLayer(currentBitmap(), clip, ax, ay, translucent ? TranslucentSpanTransparent : CopySpanTransparent);
}

SignGump::SignGump(int x_, int y_, int signArt, int, const std::string& text, WorldObject* owner_)
    : Gump(x_, y_, 0, owner_, 1, 0, 0) {
  m_typeName = "sign gump";
  artId = signArt;
  int w = 0, h = 0;
  GetGumpSize(signArt, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, signArt, 0, 0, b.pixels.data(), b.width, b.height);
  Rect area{0, 0, 0, 0};
  GetContainerItemArea(signArt, area);
  // The text area is a table's; a sign art smaller than it (or missing) clips the text to itself.
  Rect clip{0, 0, 0, 0};
  IntersectRects(area, Rect{0, 0, w, h}, clip);
  if (clip.isEmpty()) return;
  // The text is drawn into the sign's own bitmap once, so draw has only one picture to blit.
  DrawAsciiTextWrapped(area.left, area.top, 1, 902, text.c_str(), area.right - area.left + 1, b.pixels.data(), b.width,
                       clip, 0, 0, 0);
}

void SignGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  BlitLayer(currentBitmap(), clip, ax, ay, CopySpanTransparent);
}

bool SignGump::hitTest(int x_, int y_) {
  const Bitmap16* b = currentBitmap();
  if (!b || x_ < 0 || y_ < 0 || x_ >= b->width || y_ >= b->height) return false;
  // Pixels of value 0 count as outside, so the mouse passes through the gaps around an irregular
  // sign. In a bitmap 100 wide, the point (3, 2) reads pixel 2 * 100 + 3 = 203.
  return b->pixels[static_cast<size_t>(y_) * b->width + static_cast<size_t>(x_)] != 0;
}

void SignGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  dragging = 1;
  pressX = x_;
  pressY = y_;
}

void SignGump::onMouseUp(int, int) {
  dragging = 0;
  SetCapturedGump(nullptr);
}

void SignGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void SignGump::onMouseDrag(int x_, int y_) {
  // The press point is not updated during the drag, so each move is the pointer's offset from
  // where the sign was grabbed.
  if (dragging) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

// Layer 1 keeps the bare frame and layer 0 the frame with the text on it. The order matters: the
// text is cut and masked before it is measured, its height decides the box size, the size decides
// the bitmaps, and the frame must be drawn before renderText copies it.
WaitingGump::WaitingGump(int, int, const std::u16string& text, Gump* opener_, int okStyle, int large_,
                         int logOutOnDismiss_, int unicodeText_, int framed)
    : Gump(0, 0, 0, nullptr, 2, 0, 0),
      large(large_),
      logOutOnDismiss(logOutOnDismiss_),
      opener(KZ_IS_VALID(opener_) ? opener_ : nullptr),
      unicodeText(static_cast<uint8_t>(unicodeText_ != 0)) {
  m_typeName = "waiting gump";
  artId = 2600;
  int aw = 0, ah = 0;
  GetGumpSize(2600, aw, ah);
  // The box's buffer is 1024 bytes with its terminator.
  m_text = text.substr(0, unicodeText ? kWaitingTextUnits : kWaitingTextBytes);
  if (!unicodeText) {
    // Only the low byte is kept: 0x0141 becomes 0x41, the letter A.
    for (char16_t& unit : m_text) unit = static_cast<char16_t>(unit & 0xFF);
  }
  // The old focus has to be read before the next line replaces it, or the box would remember
  // itself.
  previousFocus = KZ_IS_VALID(g_keyboardFocusGump) ? g_keyboardFocusGump : nullptr;
  SetKeyboardFocus(this);
  // The text area takes the lines the text needs: a message longer than the area's few lines grows
  // the box downward rather than lose its last words under the frame's bottom band.
  textAreaHeight = std::max(BoxAreaHeight(large != 0), BoxTextHeight(m_text, unicodeText != 0, large != 0));
  width = 2 * aw + BoxAreaWidth(large != 0);
  height = 2 * ah + textAreaHeight;
  // In the world the box is centred in the game window: a 200 by 100 box in an 800 by 600 window
  // gets x 300 and y 250. Elsewhere the centre is that of a 640 by 480 screen.
  if (g_inWorld) {
    x = g_gameWindowSize.width / 2 - width / 2;
    y = g_gameWindowSize.height / 2 - height / 2;
  } else {
    x = 320 - width / 2;
    y = 240 - height / 2;
  }
  for (GumpLayer& layer : layers) {
    layer.bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  }
  DrawPieceFrame(2600, *layers[1].bitmap, false);
  if (framed) {
    DrawNinePieceBackground(aw - 15, ah - 15, BoxAreaWidth(large != 0) + 30, textAreaHeight + 30, 3500,
                            *layers[1].bitmap, false);
  }
  renderText();
  int bw = 0, bh = 0;
  GetGumpSize(1150, bw, bh);
  // The button arts come in threes, 1150 to 1152 with okStyle and 1153 to 1155 without; the middle
  // one is the hover art.
  const int normal = okStyle ? 1150 : 1153;
  auto* button = new ButtonGump((width - bw) / 2, height - 2 * bh, 0, kPushButton, 0,
                                [](Gump& box) { DismissWaitingGump(&box); }, normal, normal + 2, 0);
  button->hoverArt = normal + 1;
  AddGump(button, this);
  if (large && okStyle) {
    PushWaitCursor();
    // Remembered so that onDestroy pops the wait cursor only for a box that pushed it.
    waitCursorPushed = 1;
    SetCursorKind(17);
  }
}

void WaitingGump::renderText() {
  Bitmap16& target = *layers[0].bitmap;
  // Starting from a full copy of the bare frame wipes any text drawn before. Both layers were made
  // the same size, so the copied pixels fit the target.
  target.pixels = layers[1].bitmap->pixels;
  // The text area is laid out for the frame art 2600; without it (or smaller) the box is smaller
  // than the area, and the text stays inside the box.
  const Rect area{kBoxTextLeft, kBoxTextTop, kBoxTextLeft + BoxWrapWidth(large != 0), kBoxTextTop + textAreaHeight};
  const Rect clip{area.left, area.top, std::min<int32_t>(area.right, target.width),
                  std::min<int32_t>(area.bottom, target.height)};
  if (clip.isEmpty()) return;
  const int wrap = BoxWrapWidth(large != 0);
  if (unicodeText) {
    WithBoxUnicodeStyle([&] {
      DrawUnicodeTextWrapped(target.pixels.data(), wrap, target.width, m_text.c_str(), kBoxTextLeft, kBoxTextTop, 1,
                             clip, 0);
    });
  } else {
    std::string bytes(m_text.begin(), m_text.end());
    DrawAsciiTextWrapped(kBoxTextLeft, kBoxTextTop, large ? 2 : 1, 902, bytes.c_str(), wrap, target.pixels.data(),
                         target.width, clip, 0, 0, 0);
  }
}

void WaitingGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!layers.empty()) BlitLayer(layers[0].bitmap.get(), clip, ax, ay, CopySpanTransparent);
  drawChildren(clip);
}

bool WaitingGump::hitTest(int x_, int y_) {
  // A large box claims every point, even outside its bitmap, so the mouse cannot reach what lies
  // behind it.
  if (large) return true;
  const Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b || x_ < 0 || y_ < 0 || x_ >= b->width || y_ >= b->height) return false;
  return b->pixels[static_cast<size_t>(y_) * b->width + static_cast<size_t>(x_)] != 0;
}

void WaitingGump::onMouseDown(int x_, int y_) {
  // A modal box is not raised by a press. Any other box is tested again after being raised, before
  // its members are written.
  if (g_modalGump != this) {
    bringToFront(0);
    if (!KZ_IS_VALID(this)) return;
  }
  dragging = 1;
  pressX = x_;
  pressY = y_;
}

void WaitingGump::onMouseUp(int, int) {
  dragging = 0;
  SetCapturedGump(nullptr);
}

void WaitingGump::onMouseDrag(int x_, int y_) {
  // Large boxes stay where they are; only small ones can be dragged.
  if (dragging && !large) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

void WaitingGump::onKey(int key) {
  if (key == 13) DismissWaitingGump(this);
}

void WaitingGump::onDestroy() {
  if (waitCursorPushed) {
    PopWaitCursor();
    SetCursorKind(17);
    waitCursorPushed = 0;
  }
  if (g_modalGump == this) g_modalGump = nullptr;
  if (g_waitingGumpGone) g_waitingGumpGone(this);
  // The earlier holder may have been destroyed while the box was up. Nobody gets the focus here in
  // that case, and DismissWaitingGump can then give it to the opener.
  Gump* back = KZ_IS_VALID(previousFocus) ? previousFocus : nullptr;
  ReleaseKeyboardFocus();
  if (back) {
    SetKeyboardFocus(back);
    // A text field shows its caret again.
    if (auto* field = dynamic_cast<InputControl*>(back)) field->redraw();
    if (auto* wide = dynamic_cast<UnicodeInputControl*>(back)) wide->redraw();
  }
}

void DismissWaitingGump(Gump* gump) {
  if (!KZ_IS_VALID(gump) || !gump->isWaitingGump()) return;
  auto* box = static_cast<WaitingGump*>(gump);
  // The opener is copied out now because the box must not be read once it has been destroyed.
  Gump* opener = KZ_IS_VALID(box->opener) ? box->opener : nullptr;
  if (opener) opener->active = true;
  if (box->logOutOnDismiss) {
    // Logging out closes every window, this box among them.
    if (g_gumpHooks.logOutToMainMenu) g_gumpHooks.logOutToMainMenu();
    return;
  }
  box->destroy();
  // The opener is tested again, since destroying the box runs other code. When onDestroy has put
  // the focus back on a field inside the opener, that field keeps it; otherwise the opener itself
  // takes the focus.
  if (opener && KZ_IS_VALID(opener) && !WithinGump(g_keyboardFocusGump, opener)) SetKeyboardFocus(opener);
}

void CloseGumpCallback(Gump& gump) { gump.destroy(); }

void ForwardButtonClick(Gump& gump) { gump.onCommand(gump.clickedButtonValue); }
