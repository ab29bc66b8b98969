// The front-end screens' common ground: their labels and push buttons, the reset of the display to a 640x480 game window, and the splash screen shown first after start-up.
#pragma once

#include <string>

#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/panel_gump.h"

class InputControl;

// The front-end screens' push buttons: three pictures (normal, pressed, hover), an action called on
// the host screen when a press on the button is released (the controls' button: the press raises
// the window, the hit is by the picture's pixels, a right click goes to the window, a blink picture
// alternates with the normal one). Added to the host as its front child, sized by the normal picture.
using ScreenButtonAction = void (*)(Gump* host);
ButtonGump* AddScreenButton(Gump* host, int x, int y, int normalArt, int pressedArt, int hoverArt,
                            ScreenButtonAction action, int tooltip);

// Called with the splash's art number when its time is over (may be null).
using SplashDoneFn = void (*)(int art);

// A label of the front-end screens: a sized input control in the drop-down mode that nobody types
// into, added to `host`.
InputControl* AddScreenLabel(Gump* host, int x, int y, int width, int height, int font, int hue,
                             const std::string& text);
// Leaves the world for a 640x480 game window at (0, 0), re-entering full screen at that size.
void ResetDisplayForScreens();

class SplashGump : public Gump {
 public:
  SplashGump(int art, uint32_t durationMs, SplashDoneFn onDone);
  void draw(const Rect& clip) override { DrawTransparentWithChildren(this, clip); }
  void update() override;
  // The end of its time.
  uint32_t msUntilUpdateDue(uint32_t now) const override;

  uint32_t duration;
  uint32_t startTime;
  int art;
  SplashDoneFn onDone;
};

// Set by the first ShowSplash and never cleared: a run shows at most one splash.
extern SplashGump* g_splashGump;

// Shows the art full screen as the modal gump for the time, then calls the callback; a second call
// in the same run does nothing.
void ShowSplash(int gumpArt, uint32_t milliseconds, SplashDoneFn onDone);
// Art number of the splash shown (0 before any).
int GetShownSplashArt();
// Forgets the splash of this run (tests only).
void ResetSplashForTests();
// Replaces the main menu in g_mainMenuGump with a new one at top level.
void ShowMainMenu();
// Leaves the program from the world (window close): the logout sequence, then the process ends.
void QuitGame();
