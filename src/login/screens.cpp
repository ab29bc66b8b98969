/*
 * Builds the common parts of the front-end screens and runs the splash. ShowSplash creates the
 * gump, whose constructor resets the display and paints the art into its own bitmap. Once the time
 * is up, its update calls the callback and destroys the gump.
 */
#include "login/screens.h"

#include <algorithm>

#include "base/tick.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "login/main_menu.h"
#include "settings/client_core.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "text/speech_line.h"

SplashGump* g_splashGump = nullptr;
namespace {
int g_splashArt = 0;
}

InputControl* AddScreenLabel(Gump* host, int x, int y, int w, int h, int font, int hue, const std::string& text) {
  auto* label = new InputControl(InputControl::Sized{}, x, y, 0, w, h, kInputDropDown, 16, font, hue, 0, 0, 0);
  label->tooltipTextId = -1;
  label->setText(text);
  label->redraw();
  AddGump(label, host);
  return label;
}

void ResetDisplayForScreens() {
  g_inWorld = false;
  g_gameAreaPosition = {0, 0};
  g_backBufferSize = {640, 480};
  SetGameWindowSize(640, 480);
  InvalidateScreen();
  // The new size has to be stored before this round trip, since re-entering full screen is what
  // applies it.
  if (g_fullScreen) {
    SwitchToWindowed();
    SwitchToFullScreen();
  }
  RecreateBackBuffer();
  PlaceMainWindow(0, 0, 640, 480);
  InvalidateScreen();
  g_optAllowWindowResize = 0;
}

SplashGump::SplashGump(int artNumber, uint32_t durationMs, SplashDoneFn done)
    : Gump(0, 0, 0, nullptr, 1, 640, 480),
      duration(durationMs),
      startTime(g_getTickCount()),
      art(artNumber),
      onDone(done) {
  m_typeName = "Splash gump";
  ResetDisplayForScreens();
  ClearGameWindowBuffer();
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  Bitmap16& picture = *layers[0].bitmap;
  DrawGump(CopySpan, art, 0, 0, picture.pixels.data(), picture.width, picture.height);
}

void SplashGump::update() {
  if (GetElapsedTicks(g_getTickCount(), startTime) < duration) return;
  // The modal role is given up before the callback, so a modal gump set by the callback is left in
  // place.
  if (g_modalGump == this) g_modalGump = nullptr;
  // The next screen is in place before the splash goes.
  if (onDone) onDone(art);
  destroy();
}

// With a duration of 3000 and 1200 elapsed this gives 1800. The comparison keeps the unsigned
// subtraction from wrapping once the time is over.
uint32_t SplashGump::msUntilUpdateDue(uint32_t now) const {
  const uint32_t elapsed = GetElapsedTicks(now, startTime);
  return elapsed >= duration ? 0 : duration - elapsed;
}

void ShowSplash(int gumpArt, uint32_t milliseconds, SplashDoneFn onDone) {
  // The pointer keeps its value after the splash destroys itself; from then on it is a mark that
  // one was shown, not a gump to use.
  if (g_splashGump) return;
  EnableSpeechLine(false);
  g_splashArt = gumpArt;
  g_splashGump = new SplashGump(gumpArt, milliseconds, onDone);
  AddGump(g_splashGump, nullptr);
  g_modalGump = g_splashGump;
}

int GetShownSplashArt() { return g_splashArt; }

void ResetSplashForTests() {
  g_splashGump = nullptr;
  g_splashArt = 0;
}

void ShowMainMenu() {
  EnableSpeechLine(false);
  OpenNewMainMenu();
}

ButtonGump* AddScreenButton(Gump* host, int x, int y, int normalArt, int pressedArt, int hoverArt,
                            ScreenButtonAction action, int tooltip) {
  ButtonCallback call;
  // Adapts the callback's reference to the pointer the action takes. A null action leaves the
  // callback empty instead of wrapping a null call.
  if (action) call = [action](Gump& owner) { action(&owner); };
  auto* button = new ButtonGump(x, y, 0, kPushButton, 0, std::move(call), normalArt, pressedArt, 0);
  button->hoverArt = hoverArt;
  button->tooltipTextId = tooltip;
  AddGump(button, host);
  return button;
}
