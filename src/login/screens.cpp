#include "login/screens.h"

#include "login/login_screens.h"

namespace {
int g_splashArt = 0;
}

// The screens are not built yet: the splash ends at once.
void ShowSplash(int gumpArt, unsigned, SplashDoneFn onDone) {
  g_splashArt = gumpArt;
  if (onDone) onDone();
}
void ShowMainMenu() {
  if (!g_mainMenuGump) g_mainMenuGump = std::make_unique<MainMenuGump>();
  g_mainMenuGump->focused = true;
}
int GetShownSplashArt() { return g_splashArt; }
void QuitGame() {}
