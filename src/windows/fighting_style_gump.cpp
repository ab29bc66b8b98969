/*
 * Runs a window with two sliders and a pair of radio buttons that edit the three bytes of
 * g_warModeBytes. The constructor loads the bytes into the controls, and changes stay in the
 * controls until apply reads them back, stores them and sends them. Both radios report to
 * onChildChanged, which keeps exactly one set and lets the sliders work only in mode 1. The window
 * also has a minimized look on a second layer; drawing and hit testing pick the layer from the
 * same flag.
 */
#include "windows/fighting_style_gump.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/minimize.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "world/player_mobile.h"

LiveRef<FightingStyleGump> g_fightingStyleGump;

namespace {

constexpr int kFightingStyleArt = 2110, kFightingStyleMinimizedArt = 2131;
constexpr int kTrackEnd = 197;

std::unique_ptr<Bitmap16> ArtBitmap(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  // Art without a size still gives a 1 by 1 bitmap, so both layers have something to draw and
  // test.
  auto bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
  DrawGump(CopySpanTransparent, art, 0, 0, bitmap->pixels.data(), bitmap->width, bitmap->height);
  return bitmap;
}

ButtonGump* StyleButton(Gump* parent, int x, int y, int kind, int normal, int pressed, int hover, ButtonCallback callback) {
  auto* button = new ButtonGump(x, y, 0, kind, 0, std::move(callback), normal, pressed, 0);
  button->hoverArt = hover;
  AddGump(button, parent);
  return button;
}

// An invisible-sized area is not needed here: the rectangle is given directly by its edges. The
// callback looks the slider up through the gump when it fires, and step is in pixels of thumb
// travel, not in percent.
ButtonGump* Arrow(FightingStyleGump* gump, int left, int top, int right, int bottom, bool first, int step) {
  auto* arrow = new ButtonGump(left, top, right, bottom, 0, kAutoRepeatButton, 0,
                               [first, step](Gump& g) {
                                 auto& style = static_cast<FightingStyleGump&>(g);
                                 style.nudge(first ? style.firstSlider : style.secondSlider, step);
                               },
                               0);
  AddGump(arrow, gump);
  return arrow;
}

}  // namespace

FightingStyleGump::FightingStyleGump(int x_, int y_) : Gump(x_, y_, 0, nullptr, 2, 0, 0) {
  m_typeName = "fightingstyle gump";
  layers[0].bitmap = ArtBitmap(kFightingStyleArt);
  layers[1].bitmap = ArtBitmap(kFightingStyleMinimizedArt);
  width = layers[0].bitmap->width;
  height = layers[0].bitmap->height;
  // A stored byte can be as high as 255, while the slider scale ends at 100; 180 is shown as 100.
  const int first = std::clamp<int>(g_warModeBytes[1], 0, 100);
  const int second = std::clamp<int>(g_warModeBytes[2], 0, 100);
  firstSlider = new ThumbGump(92, 107, 0, kTrackEnd, this, 2117);
  firstSlider->hoverArt = 2118;
  AddGump(firstSlider, this);
  SetThumbPosition(firstSlider, first, 100);
  secondSlider = new ThumbGump(92, 150, 0, kTrackEnd, this, 2117);
  secondSlider->hoverArt = 2118;
  AddGump(secondSlider, this);
  SetThumbPosition(secondSlider, second, 100);
  Arrow(this, 81, 108, 91, 121, true, -1);
  Arrow(this, 198, 108, 206, 121, true, 1);
  Arrow(this, 81, 150, 91, 164, false, -1);
  Arrow(this, 198, 150, 206, 164, false, 1);
  modeOneRadio = StyleButton(this, 151, 64, kToggleButton, 2111, 2112, 2113, [](Gump& g) {
    auto& style = static_cast<FightingStyleGump&>(g);
    style.onChildChanged(style.modeOneRadio);
  });
  otherModeRadio = StyleButton(this, 85, 64, kToggleButton, 2114, 2115, 2116, [](Gump& g) {
    auto& style = static_cast<FightingStyleGump&>(g);
    style.onChildChanged(style.otherModeRadio);
  });
  // Any mode byte other than 1 selects the other radio, so one of the two is set from the start.
  modeOneRadio->setState(g_warModeBytes[0] == 1 ? 1 : 0);
  otherModeRadio->setState(g_warModeBytes[0] == 1 ? 0 : 1);
  AddGump(new ButtonGump(254, 20, 277, 44, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, 0), this);
  StyleButton(this, 25, 177, kPushButton, 2119, 2120, 2121, [](Gump& g) { g.destroy(); });
  StyleButton(this, 88, 178, kPushButton, 2122, 2123, 2124, [](Gump& g) { static_cast<FightingStyleGump&>(g).apply(); });
  // Switches to the other mode in the window only; nothing is stored or sent until it is applied.
  StyleButton(this, 151, 177, kPushButton, 2125, 2126, 2127, [](Gump& g) {
    auto& style = static_cast<FightingStyleGump&>(g);
    style.chooseRadio(style.otherModeRadio);
  });
  StyleButton(this, 213, 177, kPushButton, 2128, 2129, 2130,
         [](Gump& g) { static_cast<FightingStyleGump&>(g).applyAndClose(); });
  // Must come after the radios have their state, since that decides whether the sliders are
  // usable.
  updateSliders();
}

void FightingStyleGump::updateSliders() {
  const bool usable = KZ_IS_VALID(modeOneRadio) && modeOneRadio->state() == 1;
  if (KZ_IS_VALID(firstSlider)) firstSlider->active = usable;
  if (KZ_IS_VALID(secondSlider)) secondSlider->active = usable;
}

int FightingStyleGump::sliderValue(const ThumbGump* slider) {
  if (!KZ_IS_VALID(slider)) return 0;
  const int length = slider->trackEndX - slider->trackStartX;
  // Guards the division below against a track without length.
  if (length <= 0) return 0;
  // Pixels become percent, rounded down: 52 pixels along a track of 105 give 5200 / 105 = 49. One
  // pixel is therefore not exactly one percent.
  return std::clamp((slider->x - slider->trackStartX) * 100 / length, 0, 100);
}

void FightingStyleGump::nudge(ThumbGump* slider, int step) {
  // The arrows stay in place while the sliders are inactive, so their presses are dropped here.
  if (!KZ_IS_VALID(slider) || !slider->active) return;
  // std::clamp needs an upper bound no lower than the lower one; the std::max provides it for a
  // reversed track.
  slider->x = std::clamp(slider->x + step, slider->trackStartX, std::max(slider->trackStartX, slider->trackEndX));
}

void FightingStyleGump::chooseRadio(ButtonGump* radio) {
  if (!KZ_IS_VALID(radio)) return;
  // The state is set by hand because no click did it; onChildChanged then clears the other radio.
  radio->setState(1);
  onChildChanged(radio);
}

void FightingStyleGump::onChildChanged(Gump* child) {
  // Other children are let through with radio null, which leaves both radios alone and only
  // refreshes the sliders.
  auto* radio = child == modeOneRadio || child == otherModeRadio ? static_cast<ButtonGump*>(child) : nullptr;
  // One radio is always set: a set radio clicked off is set again.
  if (radio && radio->state() == 0) radio->setState(1);
  ButtonGump* other = radio == modeOneRadio ? otherModeRadio : modeOneRadio;
  if (radio && KZ_IS_VALID(other)) other->setState(0);
  updateSliders();
}

void FightingStyleGump::apply() {
  const int mode = KZ_IS_VALID(modeOneRadio) && modeOneRadio->state() == 1 ? 1 : 0;
  // The slider values are read in both modes, so they are kept and sent even while the sliders are
  // inactive.
  const int first = sliderValue(firstSlider);
  const int second = sliderValue(secondSlider);
  // The bytes are stored at once, without waiting for a reply, so a window opened later starts
  // from these values.
  g_warModeBytes[0] = static_cast<uint8_t>(mode);
  g_warModeBytes[1] = static_cast<uint8_t>(first);
  g_warModeBytes[2] = static_cast<uint8_t>(second);
  SendFightingStyle(mode, first, second);
}

void FightingStyleGump::applyAndClose() {
  apply();
  destroy();
}

void FightingStyleGump::draw(const Rect& clip) {
  currentLayer = minimized ? 1 : 0;
  Gump::draw(clip);
}

bool FightingStyleGump::hitTest(int x_, int y_) {
  // Chosen here as well as in draw, because a hit test may come after the flag changed but before
  // the next draw.
  currentLayer = minimized ? 1 : 0;
  const Bitmap16* b = currentBitmap();
  if (!b || x_ < 0 || y_ < 0 || x_ >= b->width || y_ >= b->height) return false;
  // Pixels of value 0 count as outside, so the window is hit by its drawn shape rather than its
  // rectangle.
  return b->pixels[static_cast<size_t>(y_) * b->width + static_cast<size_t>(x_)] != 0;
}

void FightingStyleGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  const uint32_t now = g_getTickCount();
  // A second press within the double-click time counts as 2, and a third starts again at 1. The
  // unsigned subtraction stays right when the tick counter wraps around.
  m_clicks = m_clicks == 1 && now - m_pressTime <= GetDoubleClickTime() ? 2 : 1;
  m_pressTime = now;
  m_held = true;
  m_dragging = false;
  m_pressX = x_;
  m_pressY = y_;
  SetCapturedGump(this);
}

void FightingStyleGump::onMouseUp(int, int) {
  m_held = false;
  m_dragging = false;
  // The window is restored on the release of the second click. Resetting the count makes the next
  // press a first one.
  if (m_clicks == 2 && minimized) {
    m_clicks = 0;
    RestoreMinimizedGump(this);
  }
  SetCapturedGump(nullptr);
}

void FightingStyleGump::onRightMouseUp(int, int) { destroy(); }

void FightingStyleGump::onMouseDrag(int x_, int y_) {
  if (!m_held) return;
  if (!m_dragging && (std::abs(x_ - m_pressX) > kDragDistance || std::abs(y_ - m_pressY) > kDragDistance)) m_dragging = true;
  // The point is local to the window, so each move brings the pressed spot back under the pointer
  // and offsets do not add up.
  if (m_dragging) MoveGumpBy(this, x_ - m_pressX, y_ - m_pressY, 1, 1);
}

void FightingStyleGump::onMouseTick() {
  // Holding the button still for longer than the double-click time also starts the drag, after
  // which the smallest movement shifts the window.
  if (m_held && !m_dragging && g_getTickCount() - m_pressTime > GetDoubleClickTime()) m_dragging = true;
}

void FightingStyleGump::onDestroy() {
  // The global is left alone if it already refers to another window.
  if (g_fightingStyleGump == this) g_fightingStyleGump = nullptr;
}

void SendFightingStyle(int mode, int first, int second) {
  std::array<uint8_t, 5> message{};
  // The request carries the war mode together with the style, so the player's current mode is
  // filled in beside the three new values.
  BuildWarModeRequest(message, PlayerInWarMode() ? 1 : 0, static_cast<uint8_t>(mode), static_cast<uint8_t>(first),
                      static_cast<uint8_t>(second));
  SendGameMessage(message.data());
}
