// The options window: tabs and rows described by the "options" string file, each row bound to one
// setting; the macro editor on tab 4 and the profanity filter on tab 9. The window holds copies of
// everything it edits and changes nothing until OK or Apply saves ("kz.cfg" and the character's copy,
// the macros, the word lists and the desktop). Cancel and a right click drop the copies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "text/macros.h"
#include "windows/option_controls.h"

class ButtonGump;
class EditListGump;
class InputControl;
class MacroListGump;
class OptionsScrollPane;
class StringFile;
class ToggleControl;
class UnicodeEditListGump;

class OptionsGump : public Gump {
 public:
  static constexpr int kTabCount = 10;
  static constexpr int kMacroTab = 4, kFilterTab = 9, kPasswordPage = 50;

  // An empty window of the given size; OpenOptionsGump builds the real one.
  using Gump::Gump;
  // Builds the controls from the file (null: none), the children and the first tab.
  explicit OptionsGump(const StringFile* file);

  bool isOptionsGump() const override { return true; }
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onCommand(int command) override;
  void scrollTo(int offset, int trackLength, Gump* panel) override;
  void scrollStep(int code, Gump* panel) override;

  void addControl(std::unique_ptr<OptionControl> control);
  void selectTab(int tab);
  void redraw();
  // False when the macros could not be written (the player has been told; the window stays).
  bool save();
  void resetTabToDefaults();
  void showCurrentMacro();

  // The field that takes the next key press (the macro key entry), or null.
  Gump* keyCaptureField = nullptr;

  std::u16string tabNames[kTabCount], tabDescriptions[kTabCount];
  std::u16string restartNotice;
  std::vector<std::unique_ptr<OptionControl>> controls;
  int currentTab = -1;
  int scrollPosition = 0;
  int scrollRange = 0;
  bool changedFlag = false;

  // Filter page.
  InputControl* passwordEntry = nullptr;
  InputControl* newPassword = nullptr;
  InputControl* confirmPassword = nullptr;
  ButtonGump* obscenityToggle = nullptr;
  ButtonGump* passwordLockToggle = nullptr;
  Gump* clickToEditText = nullptr;
  ButtonGump* clickToEditButton = nullptr;
  EditListGump* ignoreList = nullptr;
  UnicodeEditListGump* profanityList = nullptr;

  // Macro page: the edited copy, the macro shown, and its editors.
  std::vector<MacroRecord> macros;
  int currentMacro = 0;
  MacroListGump* macroList = nullptr;
  ToggleControl* shiftBox = nullptr;
  ToggleControl* altBox = nullptr;
  ToggleControl* ctrlBox = nullptr;
  InputControl* keyEntry = nullptr;

 protected:
  void onDestroy() override;

 private:
  void buildFilterPage();
  void buildMacroPage();
  void storeMacroEdits();
  // The tab whose image is under the point, -1 for none.
  int tabAt(int x, int y) const;
  // The control of the current tab whose row holds y, with its row top; null for none.
  OptionControl* controlAt(int y, int& top) const;
  // Visits the rows the page shows (the current tab's, from the scroll position down to the rows'
  // bottom) with each one's top, until a visit answers true: that row, else null.
  template <typename Visit>
  OptionControl* findShownRow(Visit visit) const;
  // True when the lock is off or the password entry holds the filter password; shows
  // "Password incorrect!" otherwise.
  bool passwordAccepted();

  OptionsScrollPane* m_scrollPane = nullptr;
  bool m_rebuildingMacro = false;
  bool m_held = false;
  int m_pressX = 0, m_pressY = 0;
  OptionControl* m_captured = nullptr;
  int m_capturedTop = 0;
};

// The open options window, or null.
extern LiveRef<OptionsGump> g_optionsGump;

// Where a text of the page that the layout starts at x starts: there, or just clear of the
// background's left column where that column reaches further (the data set's is 44 pixels wide).
int OptionsTextLeft(int x);
// Reads the controls, tab names and descriptions and the restart notice from the string file.
void BuildOptionControls(OptionsGump& gump, const StringFile& file);
// Creates the options window from the "options" file of the current language; the caller links it.
OptionsGump* OpenOptionsGump();
// The hue picker a colour row opened closed: the row takes the picked hue (-1 when cancelled).
void ApplyPickedOptionColor(int hue);
