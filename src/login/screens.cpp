#include "login/screens.h"

#include <algorithm>

#include "base/tick.h"
#include "gump/gump_manager.h"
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

void DrawScreenGump(Gump* gump, const Rect& clip) {
  if (!gump->active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  const Bitmap16* bitmap = gump->currentBitmap();
  const Rect screen{ax, ay, ax + gump->width, ay + gump->height};
  if (bitmap && g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, bitmap->pixels.data(), overlap, bitmap->width, bitmap->height, ax, ay,
             g_gumpLayerTarget);
  }
  for (Gump* child = gump->lastChild; child; child = child->prev) {
    if (!IsValidObject(child, __FILE__, __LINE__)) break;
    child->draw(clip);
  }
}

void ResetDisplayForScreens() {
  g_inWorld = false;
  g_gameAreaPosition = {0, 0};
  g_backBufferSize = {640, 480};
  SetGameWindowSize(640, 480);
  InvalidateScreen();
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
  if (g_modalGump == this) g_modalGump = nullptr;
  // The next screen is in place before the splash goes.
  if (onDone) onDone(art);
  destroy();
}

void ShowSplash(int gumpArt, uint32_t milliseconds, SplashDoneFn onDone) {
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
  if (action) call = [action](Gump& owner) { action(&owner); };
  auto* button = new ButtonGump(x, y, 0, kPushButton, 0, std::move(call), normalArt, pressedArt, 0);
  button->hoverArt = hoverArt;
  button->tooltipTextId = tooltip;
  AddGump(button, host);
  return button;
}
