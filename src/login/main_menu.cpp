/*
 * Builds the two stacked 640 by 480 screens behind the log-in: a menu that paints the backdrop
 * and, as its child, a panel with the two entries. The menu's constructor creates the panel,
 * stores it in its global, fills the entries from the stored account data and then adds the shared
 * buttons. Enter on either screen ends in LogInPressed with the panel. Each screen composes its
 * picture once, into the bitmap of layer 0, and drawing reuses it. The button helpers take any
 * host, and two of them test the host before they add anything.
 */
#include "login/main_menu.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/file_manager.h"
#include "graphics/back_buffer.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "login/igr_sessions.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/screens.h"
#include "login/screens.h"
#include "platform/locale.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "view/cursor.h"

MainMenuGump* g_mainMenuGump = nullptr;
AcctLoginGump* g_acctLoginGump = nullptr;

namespace {

constexpr int kMenuBackdropTile = 3604;
constexpr int kMenuArt = 5500;
constexpr int kMenuBanner = 5536;
constexpr int kPanelArt = 5054;
constexpr int kLogoArt = 1418;

// The layer owns the bitmap; the returned reference holds only until that layer's bitmap is
// replaced.
Bitmap16& NewPicture(Gump* gump) {
  gump->layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  return *gump->layers[0].bitmap;
}

// An entry of the log-in screen: sized, 16 characters of font 5 in colour 847, typed into.
InputControl* AddEntry(Gump* host, int y, int marginTop, int tooltip) {
  auto* entry = new InputControl(InputControl::Sized{}, 328, y, 0, 210, 30, kInputText, 16, 5, 847, 1, 0, 0);
  entry->marginLeft = 7;
  entry->marginTop = static_cast<uint8_t>(marginTop);
  entry->tooltipTextId = tooltip;
  AddGump(entry, host);
  return entry;
}

// Copies a fixed text buffer into an entry, cut at the entry's most characters.
void FillEntry(InputControl* entry, const char* text, size_t size) {
  // strnlen stops at the buffer's size, so a text that fills the buffer without a terminator is
  // not read past its end. The cut to the entry's length comes after that.
  entry->setText(std::string(text, strnlen(text, size)).substr(0, static_cast<size_t>(entry->maxLength())));
  entry->redraw();
}

// The right and lower edges are exclusive: at a width of 640, x 639 is inside and 640 is not.
bool InsidePicture(const Gump* gump, int x, int y) {
  return x >= 0 && y >= 0 && x < gump->width && y < gump->height;
}

// Fourteen characters are the whole of the wanted name, so a longer type name that begins with it
// would match too.
bool HostIsAcctLogin(const Gump* host) {
  return std::strncmp(host->typeName(), "AcctLogin gump", 14) == 0;
}

}  // namespace


// The first line with the prefix and a known token decides the result, even when no number follows
// it. "Win32_edition12 7" gives 7, while "Win32_edition12" ends the search with -1. A file that
// cannot be opened gives -1 as well.
int ReadVerInfoPatch() {
  // Where one token begins another, the longer one comes first.
  static const char* const kEditions[] = {"edition12", "edition11", "edition10", "edition09",
                                          "edition08", "edition06", "edition07", "edition04",
                                          "edition05", "edition03", "edition02", "edition01"};
  FILE* file = FileManager::openFile("verinfo", "r");
  if (!file) return -1;
  int result = -1;
  char line[128];
  bool found = false;
  // fgets hands over at most 127 characters at a time, so the rest of a longer line comes back as
  // a line of its own and is tested like one.
  while (!found && std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, "Win32_", 6) != 0) continue;
    for (const char* token : kEditions) {
      const size_t n = std::strlen(token);
      if (std::strncmp(line + 6, token, n) != 0) continue;
      const char* rest = line + 6 + n;
      int number = 0;
      // The space must follow the token directly; "Win32_edition127" leaves "7" here and yields no
      // number.
      if (*rest == ' ' && std::sscanf(rest + 1, "%d", &number) == 1) result = number;
      found = true;
      break;
    }
  }
  FileManager::closeFile(file);
  return result;
}

std::string BuildVersionLine() {
  std::string line = std::string("KZ Version ") + GetClientVersionString();
  const int patch = ReadVerInfoPatch();
  line += patch == -1 ? std::string(" (Patch Unknown)") : " (Patch " + std::to_string(patch) + ")";
  return line;
}

bool RatingsLanguagePasses() {
  char code[4] = {};
  // A failed query passes just like an empty code, so an unreadable language does not hide the
  // ratings button.
  if (!platform::RegionalLanguageCode(code, sizeof code) || code[0] == '\0') return true;
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::strncmp(code, "enu", 3) == 0;
}

void AddQuitButton(Gump* host) { AddScreenButton(host, 555, 4, 5513, 5515, 5514, ExitClient, 100011); }
void AddAccountSiteButton(Gump* host) {
  AddScreenButton(host, 14, 146, 5519, 5521, 5520, OpenAccountSite, 100000);
}
void AddRegistrationButton(Gump* host) {
  AddScreenButton(host, 14, 205, 5522, 5524, 5523, OpenRegistrationSite, 100001);
}
void AddSupportButton(Gump* host) { AddScreenButton(host, 14, 354, 5525, 5527, 5526, OpenSupportSite, 100002); }
void AddIntroButton(Gump* host) {
  // The host's own answer decides here: the log-in panel returns true and gets the button.
  if (host->isAcctLoginGump()) AddScreenButton(host, 14, 306, 5510, 5512, 5511, ReplayIntro, 100005);
}
void AddCreditsButton(Gump* host) { AddScreenButton(host, 14, 330, 5507, 5509, 5508, ShowCredits, 100006); }
void AddRatingsButton(Gump* host) {
  // Both tests must hold, so the menu, whose type name differs, gets no ratings button although it
  // calls the same helper.
  if (RatingsLanguagePasses() && HostIsAcctLogin(host)) {
    AddScreenButton(host, 50, 383, 9013, 9013, 9013, OpenRatingsSite, -1);
  }
}

void AddLoginScreenButtons(Gump* host) {
  if (!host) return;
  AddAccountSiteButton(host);
  AddQuitButton(host);
  AddRegistrationButton(host);
  AddSupportButton(host);
  AddIntroButton(host);
  AddCreditsButton(host);
  AddRatingsButton(host);
}

void OpenNewMainMenu() {
  // The old menu goes before the new one is built, and the global stays null while the new
  // constructor runs; code called from there cannot reach the menu through it.
  DestroyGump(g_mainMenuGump);
  g_mainMenuGump = nullptr;
  auto* menu = new MainMenuGump();
  AddGump(menu, nullptr);
  g_mainMenuGump = menu;
}

MainMenuGump::MainMenuGump() : Gump(0, 0, 0, nullptr, 1, 640, 480) {
  m_typeName = "MainMenu gump";
  artId = kMenuArt;
  // In this mode the stored name and password are blanked before the entries are filled below, so
  // the panel starts with both empty.
  if (IsIgrMode()) {
    g_accountName[0] = '\0';
    g_accountPassword[0] = '\0';
  }
  ResetDisplayForScreens();
  ClearGameWindowBuffer();
  Bitmap16& picture = NewPicture(this);
  // Painting runs from back to front: the tile fills the whole picture, and the two transparent
  // copies go on top of it.
  FillWithGumpArt(kMenuBackdropTile, picture);
  DrawGump(CopySpanTransparent, kMenuArt, 0, 0, picture.pixels.data(), picture.width, picture.height);
  DrawGump(CopySpanTransparent, kMenuBanner, 0, 4, picture.pixels.data(), picture.width, picture.height);

  // The log-in screen is added first so the menu's own buttons lie in front of it.
  auto* login = new AcctLoginGump();
  g_acctLoginGump = login;
  // The name is filled in whenever one is stored, the password only while the remember option is
  // on.
  if (g_accountName[0] != '\0') FillEntry(login->accountEntry, g_accountName, sizeof g_accountName);
  if (g_optRememberAcctPW) FillEntry(login->passwordEntry, g_accountPassword, sizeof g_accountPassword);
  AddGump(login, this);
  AddLoginScreenButtons(this);
}

void MainMenuGump::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }
bool MainMenuGump::hitTest(int x, int y) { return active && InsidePicture(this, x, y); }
void MainMenuGump::onMouseDown(int, int) { bringToFront(0); }
void MainMenuGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }
void MainMenuGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }
void MainMenuGump::onMouseOver(int, int) { SetCursorKind(17); }
void MainMenuGump::onEnter() { LogInPressed(g_acctLoginGump); }
// Only direct children are visited; the panel passes the call on to its own children in its own
// update().
void MainMenuGump::update() {
  ForEachChildGump(this, [](Gump* child) { child->update(); });
}
void MainMenuGump::onDestroy() {
  // The comparison keeps a menu that is destroyed late from clearing the global of its successor.
  if (g_mainMenuGump == this) g_mainMenuGump = nullptr;
}

AcctLoginGump::AcctLoginGump() : Gump(0, 0, 0, nullptr, 1, 640, 480) {
  m_typeName = "AcctLogin gump";
  tooltipTextId = -1;
  Bitmap16& picture = NewPicture(this);
  DrawNinePieceBackground(128, 288, 451, 157, kPanelArt, picture, false);
  DrawGump(CopySpanTransparent, kLogoArt, 286, 45, picture.pixels.data(), picture.width, picture.height);

  AddScreenLabel(this, 250, 303, 320, 30, 2, 847, "Log in to Virelune");
  // In the data set's font 6 the notice takes 320 of the 354 pixels between the field's margins.
  AddScreenLabel(this, 200, 453, 360, 30, 6, 1153, "Synthetic data set: any account and password will do.");
  AddScreenLabel(this, 200, 419, 360, 30, 2, 847, BuildVersionLine());
  AddScreenLabel(this, 180, 343, 160, 30, 2, 847, "Account Name");
  AddScreenLabel(this, 180, 383, 140, 30, 2, 847, "Password");

  // Both entries must exist before the focus and redraw calls below, and before the menu fills
  // them once this constructor has returned.
  accountEntry = AddEntry(this, 343, 0, 100009);
  passwordEntry = AddEntry(this, 383, 2, 100010);
  passwordEntry->password = 1;

  ReleaseKeyboardFocus();
  // In the mode where the menu blanks the stored account, typing starts at the name; otherwise it
  // starts at the password.
  SetKeyboardFocus(IsIgrMode() ? accountEntry : passwordEntry);
  accountEntry->redraw();
  passwordEntry->redraw();

  // With the option off, each new panel overwrites the saved password with an empty text and the
  // try count with "-1", so a password saved earlier does not stay in that setting.
  if (g_optRememberAcctPW) {
    g_forgetAcctPassword = false;
  } else {
    g_forgetAcctPassword = true;
    g_optRememberAcctPW = 0;
    WriteGlobalConfigValue(kCfgRememberAcctPW, "no");
    WriteGlobalConfigValue(kCfgAcctPassword, "");
    WriteGlobalConfigValue(kCfgNumPassTries, "-1");
  }

  loginButton = AddScreenButton(this, 610, 435, 5540, 5542, 5541, LogInPressed, 100008);
  // Only the timing is set here; update() turns the blinking on and off through blinkArt.
  loginButton->blinkOffTicks = 12;
  loginButton->blinkOnTicks = 6;
  AddLoginScreenButtons(this);
}

void AcctLoginGump::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }
bool AcctLoginGump::hitTest(int x, int y) { return active && InsidePicture(this, x, y); }
void AcctLoginGump::onMouseDown(int, int) { bringToFront(0); }
void AcctLoginGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }
void AcctLoginGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }
void AcctLoginGump::onEnter() { LogInPressed(this); }
void AcctLoginGump::onEscape() { CancelAcctLogin(this); }

void AcctLoginGump::onTab() {
  // The focus is noted before it is released, because the comparisons below need the control that
  // had it.
  Gump* focus = g_keyboardFocusGump;
  bringToFront(0);
  ReleaseKeyboardFocus();
  InputControl* from = nullptr;
  InputControl* to = nullptr;
  if (focus == accountEntry) {
    from = accountEntry;
    to = passwordEntry;
  } else if (focus == passwordEntry) {
    from = passwordEntry;
    to = accountEntry;
  }
  // When neither entry had the focus, the panel has still come to the front and the focus stays
  // released.
  if (!to) return;
  from->highlighted = 0;
  from->redraw();
  to->highlighted = 1;
  SetKeyboardFocus(to);
  to->redraw();
}

// Moves the highlight to the pressed entry and leaves exactly one of the two highlighted. A press
// on the entry that already has it returns early and redraws nothing.
void AcctLoginGump::onChildPressed(Gump* child) {
  if (!child || !child->isInputControl()) return;
  auto* entry = static_cast<InputControl*>(child);
  if (entry->highlighted) return;
  const bool account = entry == accountEntry;
  accountEntry->highlighted = account;
  passwordEntry->highlighted = !account;
  accountEntry->redraw();
  passwordEntry->redraw();
}

void AcctLoginGump::update() {
  if (loginButton && IsValidObject(loginButton, __FILE__, __LINE__)) {
    // The log-in button blinks only while both entries hold text; emptying either one sets the
    // blink art back to 0 at the next update. The entries are read unchecked, so they must live as
    // long as the panel.
    const bool filled = !accountEntry->text().empty() && !passwordEntry->text().empty();
    loginButton->blinkArt = filled ? 5541 : 0;
  }
  ForEachChildGump(this, [](Gump* child) { child->update(); });
}

void AcctLoginGump::onDestroy() {
  if (g_acctLoginGump == this) g_acctLoginGump = nullptr;
  if (rememberToggle) DestroyGump(rememberToggle);
}
