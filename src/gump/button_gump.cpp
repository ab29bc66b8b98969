/*
 * Turns mouse events into button states and reports, and draws the art that fits the state. A
 * press or release changes the layer, report then hands the value to the parent and runs the
 * callback, and draw picks the art from layer, hover and blink. The text button instead renders
 * art and caption into its own bitmap and repeats that when its look changes. A callback may close
 * the window, so after a false report no member may be touched.
 */
#include "gump/button_gump.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "l10n/cliloc.h"
#include "view/cursor.h"

namespace {

// Draws art at the absolute position through the span, clipped.
void DrawArtAt(SpanFunc span, int art, const Rect& clip, int ax, int ay) {
  if (!g_gumpLayerTarget.base) return;
  DrawGumpInRect(span, art, clip, ax, ay, g_gumpLayerTarget);
}

// Restores the Unicode font chosen before a caption was measured or drawn.
class FontScope {
 public:
  explicit FontScope(int font) : m_saved(GetUnicodeFont()) { SetUnicodeFont(font); }
  ~FontScope() { SetUnicodeFont(m_saved); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  int m_saved;
};

}  // namespace

ButtonGump::ButtonGump(int x_, int y_, int, int kind_, int state_, ButtonCallback callback_, int normalArt,
                       int pressedArt_, int minimizedView_)
    : Gump(x_, y_, 0, nullptr, 2, 0, 0),
      kind(kind_),
      pressedArt(pressedArt_),
      minimizedView(minimizedView_),
      callback(std::move(callback_)) {
  m_typeName = "Button gump";
  artId = normalArt;
  currentLayer = state_;
  // Without normal art the pressed art lends its size, so that the button still has an area to
  // hit.
  const GumpSize size = GumpArtSizeOrNone(normalArt != 0 ? normalArt : pressedArt_);
  width = size.w;
  height = size.h;
}

ButtonGump::ButtonGump(int left, int top, int right, int bottom, int, int kind_, int state_, ButtonCallback callback_,
                       int minimizedView_)
    : Gump(left, top, 0, nullptr, 2, 0, 0), kind(kind_), minimizedView(minimizedView_), callback(std::move(callback_)) {
  m_typeName = "Button gump";
  artId = 0;
  currentLayer = state_;
  // The edges are inclusive and the width is rounded up to an even number: left 10 and right 20
  // give 11, then 12. The height is not rounded, so top 5 and bottom 14 give 10.
  width = right - left + 1;
  if (width & 1) ++width;
  height = bottom - top + 1;
  m_rectangleForm = true;
}

Gump* ButtonGump::liveParent() const { return KZ_IS_VALID(parent) ? parent : nullptr; }

bool ButtonGump::report() {
  Gump* owner = liveParent();
  // Without a live parent the callback is not run, since it takes the parent as its argument.
  if (!owner) return KZ_IS_VALID(this);
  // Stored before the callback, which can then read from the parent which button was clicked.
  if (reportsValue) owner->clickedButtonValue = value;
  if (callback) {
    // The callback may close the window (and so this button) or replace the callback itself.
    ButtonCallback call = callback;
    call(*owner);
  }
  return KZ_IS_VALID(this) && KZ_IS_VALID(owner);
}

void ButtonGump::onMouseDown(int, int) {
  if (Gump* owner = liveParent()) {
    // Raising the window runs the parent's code, so the button is checked before its own members
    // are used again.
    if (!owner->isMahjongTextGump()) owner->bringToFront(0);
    if (!KZ_IS_VALID(this)) return;
    owner->buttonPressWord = 0;
  }
  pressed = 1;
  if (disabled) return;
  // A push button just looks pressed now and reports on release, while an auto-repeat button
  // reports at once. A toggle waits for the release to change.
  if (kind == kPushButton) {
    setState(1);
  } else if (kind == kAutoRepeatButton) {
    setState(1);
    if (!report()) return;
    repeatCountdown = 5;
  }
}

void ButtonGump::onMouseUp(int, int) {
  pressed = 0;
  SetCapturedGump(nullptr);
  if (Gump* owner = liveParent()) owner->buttonPressWord = 0;
  if (disabled) return;
  switch (kind) {
    case kPushButton:
      // The state is reset ahead of the report, because the button may be gone after it.
      setState(0);
      report();
      break;
    case kToggleButton: {
      // Flipped before the report, so the callback already sees the new state.
      setState(state() == 0 ? 1 : 0);
      if (!report()) return;
      // The parent is fetched afresh, as the callback has run since the last check.
      if (Gump* owner = liveParent()) owner->onChildChanged(this);
      break;
    }
    default:
      setState(0);
      break;
  }
}

void ButtonGump::onRightMouseDown(int x_, int y_) {
  if (Gump* owner = liveParent()) owner->onRightMouseDown(x_, y_);
}

void ButtonGump::onRightMouseUp(int x_, int y_) {
  if (Gump* owner = liveParent()) owner->onRightMouseUp(x_, y_);
}

void ButtonGump::onMouseOver(int, int) {
  hover = 1;
  ResetCursor(0);
}

void ButtonGump::onMouseLeave() { hover = 0; }

void ButtonGump::onCaptureLost() {
  // Hidden while held: shown again, it is up, and an auto-repeat button does not fire on a hover.
  pressed = 0;
  // A toggle is left as it is, since its layer is its setting and not a sign of being held.
  if (kind == kPushButton || kind == kAutoRepeatButton) setState(0);
}

void ButtonGump::onMouseTick() {
  if (!pressed || kind != kAutoRepeatButton || disabled) return;
  // The countdown of 5 set on the press delays the repeat: five ticks bring it to 0, the sixth
  // reports, and so does each tick after that, as it is not reloaded here.
  if (repeatCountdown > 0) {
    --repeatCountdown;
    return;
  }
  report();
}

bool ButtonGump::hitTest(int x_, int y_) {
  if (!active || x_ < 0 || y_ < 0 || x_ >= width || y_ >= height) return false;
  // Own bitmaps and the rectangle form count over their full area. Otherwise the pixel of the
  // normal art decides, even while pressed or hover art is on show.
  if (!pixelHitTest || ownBitmaps || m_rectangleForm) return true;
  return GetGumpPixel(artId, x_, y_) != 0;
}

void ButtonGump::draw(const Rect& clip) {
  if (!active) return;
  const Gump* owner = liveParent();
  // In a minimized window just the buttons marked for that view are drawn.
  if (owner && owner->minimized && !minimizedView) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!RectsIntersect(Rect{ax, ay, ax + width, ay + height}, clip)) return;
  if (ownBitmaps) {
    const Bitmap16* bitmap = currentBitmap();
    if (bitmap && g_gumpLayerTarget.base) {
      BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, ax, ay,
               g_gumpLayerTarget);
    }
    return;
  }
  const SpanFunc tinted = disabled ? HueSpanTransparent : CopySpanTransparent;
  // The tint is passed in a global, so it is set ahead of the draws below, and it stays set
  // afterwards.
  if (disabled) g_currentHue = kDisabledButtonHue;
  // Pressed comes before hover, hover before blink and blink before the normal art. A pressed
  // button without pressed art draws nothing.
  if (state() == 1) {
    if (pressedArt != 0) DrawArtAt(tinted, pressedArt, clip, ax, ay);
  } else if (hover && hoverArt && !disabled) {
    DrawArtAt(CopySpanTransparent, hoverArt, clip, ax, ay);
  } else if (artId != 0) {
    if (blinkLit && blinkArt) {
      DrawArtAt(CopySpanTransparent, blinkArt, clip, ax, ay);
    } else {
      DrawArtAt(tinted, artId, clip, ax, ay);
    }
  }
}

namespace {

// The blink's cycle: blinkOffTicks dark ticks, then blinkOnTicks + 1 lit ones.
uint32_t BlinkCycle(int offTicks, int onTicks) { return static_cast<uint32_t>(std::max(offTicks + onTicks + 1, 1)); }

// The blink tick a time falls in, the first update's being tick 1. Rounded to the nearest tick: a
// step a few milliseconds early or late still counts as its own tick.
uint32_t BlinkTickAt(uint32_t start, uint32_t now) { return (now - start + kBlinkTickMs / 2) / kBlinkTickMs + 1; }

}  // namespace

void ButtonGump::update() {
  // The phase is worked out from the clock and not counted, so late or skipped updates do not
  // shift the blink. The first update fixes its start.
  const uint32_t now = g_getTickCount();
  if (!m_blinkStarted) {
    m_blinkStarted = true;
    m_blinkStart = now;
  }
  const uint32_t cycle = BlinkCycle(blinkOffTicks, blinkOnTicks);
  const uint32_t tick = BlinkTickAt(m_blinkStart, now);
  blinkCounter = static_cast<int>(tick % cycle);
  // With 3 off ticks and 2 on ticks the cycle is 6: ticks 1 to 3 are dark, 4 to 6 lit, and tick 7
  // is dark again.
  blinkLit = static_cast<int>((tick - 1) % cycle) >= blinkOffTicks ? 1 : 0;
}

uint32_t ButtonGump::msUntilUpdateDue(uint32_t now) const {
  if (blinkArt == 0) return kUpdateNotDue;
  // The blink has no start time until update has run, so an update is asked for at once.
  if (!m_blinkStarted) return 0;
  const uint32_t cycle = BlinkCycle(blinkOffTicks, blinkOnTicks);
  const uint32_t tick = BlinkTickAt(m_blinkStart, now);
  // With 3 off ticks and 2 on ticks, tick 2 has phase 1 and the next change is tick 4; tick 5 has
  // phase 4 and the next change is tick 7.
  const uint32_t phase = (tick - 1) % cycle;
  const uint32_t off = static_cast<uint32_t>(std::max(blinkOffTicks, 0));
  // Dark until the phase reaches blinkOffTicks, lit until the cycle starts again.
  const uint32_t nextChange = tick + (phase < off ? off - phase : cycle - phase);
  // The first moment BlinkTickAt gives that tick.
  const uint32_t at = m_blinkStart + (nextChange - 1) * kBlinkTickMs - kBlinkTickMs / 2;
  // The signed difference survives the wrap of the 32-bit clock: now 0xFFFFFFFB and a due time of
  // 5 give 10. A moment already past gives 0.
  const int32_t left = static_cast<int32_t>(at - now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

ButtonGump* AddPushButton(Gump* parent, int normalArt, int pressedArt, ButtonCallback callback) {
  auto* button = new ButtonGump(0, 0, 0, kPushButton, 0, std::move(callback), normalArt, pressedArt, 0);
  // The button is created at 0, 0, and the caller places it through the returned pointer.
  AddGump(button, parent);
  return button;
}

TextButtonGump::TextButtonGump(int x_, int y_, int spare, int kind_, int state_, ButtonCallback callback_,
                               int normalArt, int pressedArt_, int minimizedView_)
    : ButtonGump(x_, y_, spare, kind_, state_, std::move(callback_), normalArt, pressedArt_, minimizedView_) {
  const GumpSize size = GumpArtSizeOrNone(normalArt);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(size.w), static_cast<uint16_t>(size.h));
  blinkOnTicks = 5;
}

void TextButtonGump::setCaptionId(int number) { setCaption(GetCliloc(static_cast<uint32_t>(number))); }

// Captions have to be changed through here: assigning the member alone would leave the old
// position and the old bitmap.
void TextButtonGump::setCaption(const std::u16string& text) {
  caption = text;
  placeCaption();
}

void TextButtonGump::placeCaption() {
  FontScope font(1);
  const int w = MeasureUnicodeText(caption.c_str());
  // A 50-pixel caption on a button of 80 by 22 lands at 15, 2, counting a line as 16 pixels high
  // and lifting it by one. A caption wider than the button starts at its left edge.
  captionX = (width - w) / 2;
  captionY = (height - 16) / 2 - 1;
  if (captionX <= 0) captionX = 0;
  if (captionY <= 0) captionY = 0;
  // A changed caption is drawn anew.
  renderedState = 0;
}

void TextButtonGump::draw(const Rect& clip) {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!active || !bitmap) return;
  FontScope font(1);
  // Runs before the clipping test, so the blink advances with each draw of an active button, even
  // one outside the clip.
  update();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!RectsIntersect(Rect{ax, ay, ax + width, ay + height}, clip)) return;
  uint8_t wanted = 1;
  if (state() == 1) {
    wanted = 3;
  } else if ((hover || blinkLit) && hoverArt) {
    wanted = 2;
  }
  // Art and caption are rendered again when the look changes; otherwise the finished bitmap is
  // just copied below.
  if (wanted != renderedState) {
    renderedState = wanted;
    const int art = wanted == 3 ? pressedArt : wanted == 2 ? hoverArt : artId;
    if (art != 0) {
      std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
      const Rect whole{0, 0, bitmap->width, bitmap->height};
      DrawGump(CopySpanTransparent, art, 0, 0, bitmap->pixels.data(), bitmap->width, bitmap->height);
      const uint16_t colour = wanted == 1 ? static_cast<uint16_t>(captionColour) : uint16_t{0x7FE0};
      // The caption moves down 2 pixels with the pressed look.
      const int cy = wanted == 3 ? captionY + 2 : captionY;
      DrawUnicodeText(bitmap->pixels.data(), bitmap->width, caption.c_str(), captionX, cy, colour, whole);
    }
  }
  if (g_gumpLayerTarget.base) {
    BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, ax, ay,
             g_gumpLayerTarget);
  }
}

void TextButtonGump::update() {
  if (blinkArt == 0) {
    blinkLit = 0;
    // Starting the counter at its limit makes the first call after a blink art is set light the
    // button at once.
    blinkCounter = blinkOffTicks;
    return;
  }
  // This blink counts calls instead of reading the clock. The change comes when the counter passes
  // its limit, so 5 on ticks keep the button lit for 6 calls.
  ++blinkCounter;
  if (!blinkLit && blinkCounter > blinkOffTicks) {
    blinkCounter = 0;
    blinkLit = 1;
  } else if (blinkLit && blinkCounter > blinkOnTicks) {
    blinkCounter = 0;
    blinkLit = 0;
  }
}
