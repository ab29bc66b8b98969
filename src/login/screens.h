// The front-end screens.
#pragma once

using SplashDoneFn = void (*)();
// Shows the splash art for the time, then calls the callback.
void ShowSplash(int gumpArt, unsigned milliseconds, SplashDoneFn onDone);
void ShowMainMenu();
// Art number of the last splash shown (0 before any).
int GetShownSplashArt();
// Leaves the program from the world (window close): the logout sequence, then the window goes.
void QuitGame();
