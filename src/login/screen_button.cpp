/*
 * Draws a push button for a host screen and runs its action when a press ends on it. A mouse press
 * captures the gump; the release ends the capture, checks that the pointer is still over the
 * button and then calls the action with the host. The picture is chosen at draw time from the
 * press, hover and blink state, and update advances the blink.
 */
#include "login/screen_button.h"

#include "gump/gump_manager.h"

ScreenButton::ScreenButton(Gump* host, int x, int y, int normal, int pressed, int hover, ScreenButtonAction act,
                           int tooltip)
    : ButtonGump(x, y, 0, kPushButton, 0, nullptr, normal, pressed, 0), normalArt(normal), action(act) {
  hoverArt = hover;
  blinkArt = 0;
  blinkOffTicks = 0;
  blinkOnTicks = 0;
  artId = normal;
  tooltipTextId = tooltip;
  int32_t w = 0, h = 0;
  GetGumpSize(normal, w, h);
  width = w;
  height = h;
  AddGump(this, host);
}

// The tests run in order of priority. The pressed picture stays while the capture lasts, even with
// the pointer off the button.
int ScreenButton::shownArt() const {
  if (m_pressed && g_mouseCaptureGump == this) return pressedArt;
  if (g_hoverGump == this) return hoverArt;
  if (blinkArt != 0 && m_blinkLit) return blinkArt;
  return normalArt;
}

void ScreenButton::draw(const Rect& clip) {
  if (!active || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  DrawGumpInRect(CopySpanTransparent, shownArt(), clip, ax, ay, g_gumpLayerTarget);
}

bool ScreenButton::hitTest(int x, int y) { return active && x >= 0 && y >= 0 && x < width && y < height; }

void ScreenButton::onMouseDown(int, int) {
  m_pressed = true;
  SetCapturedGump(this);
}

void ScreenButton::onMouseUp(int x, int y) {
  // Taken before m_pressed is cleared; a release without a press here is no click.
  const bool click = m_pressed && hitTest(x, y);
  m_pressed = false;
  ReleaseCapturedGump(this);
  if (!click || !action) return;
  Gump* host = parent;
  if (host) host->clickedButtonValue = 0;
  // The action may close the host and this button with it; nothing of this gump is read after it.
  action(host);
}

void ScreenButton::update() {
  if (blinkArt == 0) {
    m_blinkLit = false;
    m_blinkTick = 0;
    return;
  }
  // With blinkOffTicks 3 and blinkOnTicks 2, the normal picture lasts three updates, then the
  // blink picture two.
  const int limit = m_blinkLit ? blinkOnTicks : blinkOffTicks;
  if (++m_blinkTick >= limit) {
    m_blinkTick = 0;
    m_blinkLit = !m_blinkLit;
  }
}
