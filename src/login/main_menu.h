// The main menu and its account log-in screen: the backdrop of the whole log-in road, the account and
// password entries, the version line and the standard buttons every front-end screen carries, with
// the actions behind those buttons.
#pragma once

#include <string>

#include "gump/gump.h"

class InputControl;
class ButtonGump;

class MainMenuGump : public Gump {
 public:
  MainMenuGump();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onEnter() override;
  void update() override;
  uint32_t msUntilUpdateDue(uint32_t now) const override { return MsUntilChildUpdatesDue(this, now); }
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }

  // Set when a refusal hands the keyboard back to the menu.
  bool focused = false;

 protected:
  void onDestroy() override;
};

class AcctLoginGump : public Gump {
 public:
  AcctLoginGump();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onChildChanged(Gump*) override {}
  void onTab() override;
  void onEnter() override;
  void onEscape() override;
  void onChildPressed(Gump* child) override;
  void update() override;
  uint32_t msUntilUpdateDue(uint32_t now) const override { return MsUntilChildUpdatesDue(this, now); }
  void onDropDown(Gump*) override {}
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }
  bool isAcctLoginGump() const override { return true; }

  InputControl* accountEntry = nullptr;
  InputControl* passwordEntry = nullptr;
  ButtonGump* loginButton = nullptr;
  // This screen never creates the remember-password toggle; the member stays empty.
  Gump* rememberToggle = nullptr;

 protected:
  void onDestroy() override;
};

extern MainMenuGump* g_mainMenuGump;
extern AcctLoginGump* g_acctLoginGump;

// Deletes the main menu in g_mainMenuGump, makes a new one, stores it and adds it at top level.
void OpenNewMainMenu();

// The standard buttons of the front-end screens, added to the host in this order.
void AddLoginScreenButtons(Gump* host);
void AddQuitButton(Gump* host);
void AddAccountSiteButton(Gump* host);
void AddRegistrationButton(Gump* host);
void AddSupportButton(Gump* host);
void AddCreditsButton(Gump* host);
void AddIntroButton(Gump* host);
void AddRatingsButton(Gump* host);
// The ratings button's language test: the regional language is unset or "enu" in any letter case.
bool RatingsLanguagePasses();

// The patch number of the first edition line of "verinfo", or -1.
int ReadVerInfoPatch();
// "KZ Version <version> (Patch N)" or "... (Patch Unknown)".
std::string BuildVersionLine();
