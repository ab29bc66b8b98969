#include "login/screens.h"

namespace {
int g_splashArt = 0;
}

// The screens are not built yet: the splash ends at once.
void ShowSplash(int gumpArt, unsigned, SplashDoneFn onDone) {
  g_splashArt = gumpArt;
  if (onDone) onDone();
}
void ShowMainMenu() {}
int GetShownSplashArt() { return g_splashArt; }
void QuitGame() {}
