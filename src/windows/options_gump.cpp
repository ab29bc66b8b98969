/*
 * Runs the options window: it turns a string file into rows sorted by tab, paints them with the
 * frame and tabs into one bitmap, and passes mouse input to them. Two tabs, the filter and the
 * macros, are built in code from child gumps instead, and the window's page number decides which
 * of these children show. Rows and macros are edited as copies that reach the settings in save(),
 * whereas the filter switches and the filter password change their globals at once and are only
 * written out there. Rows must exist before the coded pages are built, because those take their
 * labels from them.
 */
#include "windows/options_gump.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "base/text_field.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/frame_art.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/panel_gump.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "l10n/string_file.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/input_state.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "windows/desktop.h"
#include "windows/edit_list_gump.h"
#include "windows/macro_editor.h"

LiveRef<OptionsGump> g_optionsGump;

namespace {

constexpr int kOptionsHeight = 480;
constexpr int kRowsTop = 104, kRowsBottom = 400;
// The first art of a pair is for the current tab, the second for a tab that is not selected. A
// zero pair marks a tab that is neither drawn nor clickable.
constexpr int kTabArts[OptionsGump::kTabCount][2] = {{217, 218}, {219, 220}, {0, 0},     {223, 224}, {236, 237},
                                                       {225, 226}, {227, 228}, {229, 230}, {231, 232}, {234, 235}};
// Piece 3 also sets the left limit for text, through OptionsTextLeft.
constexpr int kBackgroundArts[9] = {2600, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 2608};
constexpr int kTextFont = 0;
constexpr int kBackgroundX = 50, kDescriptionX = 70;
constexpr int kOptionsFieldHue = 902;
// The window's own page is never set to kHiddenPage, so a child moved there is not drawn until its
// page is changed again.
constexpr int kFilterPage = OptionsGump::kFilterTab, kHiddenPage = 99;

struct BottomButton {
  int x, normal, pressed, hover, command;
};
// The last number is the command for onCommand: 20 closes, 22 saves, 23 resets the current tab,
// and 21 saves and then closes if the macros were written.
constexpr BottomButton kBottomButtons[] = {
    {164, 243, 241, 242, 20}, {258, 239, 240, 238, 22}, {356, 246, 244, 245, 23}, {453, 249, 248, 247, 21}};

bool ArtExists(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return w > 0 && h > 0;
}

std::u16string ToU16(const WideString* text) {
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

// Compares with case, while the "#END" and "##" marks are compared without it.
bool StartsWith(const std::u16string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (text[i] != static_cast<unsigned char>(prefix[i])) return false;
  return true;
}

bool SameNoCase(const std::u16string& text, const char* word) {
  return WideString(text.c_str()).equalsNoCase(WideString(word));
}

// A label entry: "#" and decimal digits is a cliloc number.
std::u16string LabelText(const std::u16string& entry) {
  // A lone "#" or a "#" followed by anything but digits is ordinary text and comes back unchanged.
  if (entry.size() < 2 || entry[0] != u'#') return entry;
  uint32_t number = 0;
  for (size_t i = 1; i < entry.size(); ++i) {
    if (entry[i] < u'0' || entry[i] > u'9') return entry;
    number = number * 10 + static_cast<uint32_t>(entry[i] - u'0');
    // Checking after each digit keeps the number within 32 bits: the largest value that can be
    // reached is 100000000 * 10 + 9.
    if (number > 100000000u) return entry;
  }
  return GetCliloc(number);
}

// A decimal number at text[pos], moving pos past it.
int ReadNumber(const std::u16string& text, size_t& pos) {
  int64_t value = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
    // Too large a number stops at INT32_MAX instead of wrapping. Text without a digit here gives 0
    // and leaves pos where it was; a minus sign is not read.
    value = std::min<int64_t>(value * 10 + (text[pos] - u'0'), INT32_MAX);
    ++pos;
  }
  return static_cast<int>(value);
}

// The text between the first "[" and the next "]" before the key's "%", when any.
bool Bracketed(const std::u16string& directive, std::u16string& inside) {
  // In "#SLIDER[0-100]%Key" this yields "0-100". Brackets after the "%" belong to the key and are
  // not taken.
  const size_t percent = directive.find(u'%');
  const size_t open = directive.find(u'[');
  if (open == std::u16string::npos || (percent != std::u16string::npos && open > percent)) return false;
  const size_t close = directive.find(u']', open + 1);
  if (close == std::u16string::npos || (percent != std::u16string::npos && close > percent)) return false;
  inside = directive.substr(open + 1, close - open - 1);
  return true;
}

// Builds one row from a label and its directive; false when the directive ends the file.
bool AddDirective(OptionsGump& gump, int tab, const std::u16string& labelEntry, const std::u16string& directive) {
  const std::u16string label = LabelText(labelEntry);
  const size_t percent = directive.find(u'%');
  // The key is what follows the first "%", and is empty when there is none.
  const std::u16string key = percent == std::u16string::npos ? std::u16string() : directive.substr(percent + 1);
  const WideString wideKey(key.c_str());
  if (StartsWith(directive, "#CHECKBOX")) {
    // A key the option tables do not know drops the row but still returns true, so the rest of the
    // file is read. Colour and hue rows do the same.
    if (IsBooleanOptionKey(wideKey)) gump.addControl(std::make_unique<OptionCheckbox>(tab, label, key, &gump));
  } else if (StartsWith(directive, "#COLOR") || StartsWith(directive, "#HUE")) {
    if (IsColorOptionKey(wideKey)) {
      gump.addControl(std::make_unique<OptionColor>(tab, label, key, &gump, StartsWith(directive, "#HUE")));
    }
  } else if (StartsWith(directive, "#RADIO")) {
    std::vector<std::u16string> choices;
    std::u16string inside;
    if (Bracketed(directive, inside)) {
      size_t start = 0;
      // "A|B|C" gives three choices. Reading stops at the row's limit and ignores the rest;
      // without brackets the list stays empty.
      while (choices.size() < static_cast<size_t>(OptionRadio::kMaxChoices)) {
        const size_t bar = inside.find(u'|', start);
        choices.push_back(inside.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
        if (bar == std::u16string::npos) break;
        start = bar + 1;
      }
    }
    gump.addControl(std::make_unique<OptionRadio>(tab, label, key, &gump, std::move(choices)));
  } else if (StartsWith(directive, "#UNIFONT")) {
    gump.addControl(std::make_unique<OptionUnifont>(tab, label, key, &gump));
  } else if (StartsWith(directive, "#SLIDER")) {
    int minimum = 0, maximum = 0;
    std::u16string inside;
    if (Bracketed(directive, inside)) {
      size_t pos = 0;
      // "10-100" gives 10, then skips the dash, then gives 100. Without brackets both ends stay 0,
      // an empty range that the slider accepts.
      minimum = ReadNumber(inside, pos);
      if (pos < inside.size() && inside[pos] == u'-') ++pos;
      maximum = ReadNumber(inside, pos);
    }
    gump.addControl(std::make_unique<OptionSlider>(tab, label, key, &gump, minimum, maximum));
  } else if (StartsWith(directive, "#DUMMY")) {
    gump.addControl(std::make_unique<OptionDummy>(tab, label, key, &gump));
  } else {
    // An unknown directive makes BuildOptionControls stop, but the rows added so far remain.
    return false;
  }
  return true;
}

ButtonGump* MakeButton(OptionsGump* gump, int x, int y, int kind, int normal, int pressed, int hover, int command) {
  // The handler captures only the command number and hands it to the gump it is called with, so
  // the behaviour of these buttons lives in onCommand.
  auto* button = new ButtonGump(x, y, 0, kind, 0, [command](Gump& g) { g.onCommand(command); }, normal, pressed, 0);
  button->hoverArt = hover;
  AddGump(button, gump);
  return button;
}

InputControl* MakePasswordField(OptionsGump* gump, int x, int y, uint8_t page) {
  auto* field = new InputControl(x, y, 0, 2440, 0, kInputText, 16, 1, kOptionsFieldHue, 1, 0, 0);
  field->password = 1;
  field->page = page;
  field->redraw();
  AddGump(field, gump);
  return field;
}

// The label of the n-th row of a tab (its first rows name the coded pages' parts).
std::u16string TabLabel(const OptionsGump& gump, int tab, int n) {
  // Counts only rows that were really added, in file order, so a row dropped by AddDirective
  // shifts the later labels. Too few rows give an empty text.
  for (const auto& control : gump.controls) {
    if (control->tab != tab) continue;
    if (n-- == 0) return control->label;
  }
  return {};
}

// A text drawn once into a child's own picture (the labels of the coded pages).
class LabelGump : public Gump {
 public:
  LabelGump(int x_, int y_, const std::u16string& text, uint8_t page_) : Gump(x_, y_, 0, nullptr, 1, 0, 0) {
    PageText style;
    int w = 0, h = 0, extra = 0;
    MeasureUnicodeTextWrapped(text.c_str(), 400, &w, &h, &extra);
    // An empty label still gets a bitmap of 1 by 1 pixel instead of one without a size.
    width = std::max(w, 1);
    height = std::max(h, 1);
    layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    const Rect clip{0, 0, width, height};
    DrawUnicodeTextWrapped(layers[0].bitmap->pixels.data(), 400, width, text.c_str(), 0, 0, kOptionTextColour, clip, 0);
    page = page_;
    noHit = true;
  }
};

}  // namespace

// With a left frame piece 30 wide the limit is 50 + 30 = 80: x = 70 moves to 80, while x = 96
// stays.
int OptionsTextLeft(int x) { return std::max(x, kBackgroundX + GumpArtWidth(kBackgroundArts[3])); }

// Entry 0 is the restart notice. After it come tab headers of four entries ("##", "#TAB" with a
// digit, name, description) and rows of two (label, directive). Anything that does not fit this
// pattern ends the reading and keeps what was built.
void BuildOptionControls(OptionsGump& gump, const StringFile& file) {
  gump.restartNotice = ToU16(file.getString(0));
  int tab = -1;
  for (int32_t i = 1;;) {
    const WideString* entry = file.getString(i);
    if (!entry) return;
    const std::u16string text = ToU16(entry);
    if (SameNoCase(text, "#END")) return;
    if (SameNoCase(text, "##")) {
      const WideString* tabEntry = file.getString(i + 1);
      const WideString* name = file.getString(i + 2);
      const WideString* description = file.getString(i + 3);
      if (!tabEntry || !name || !description) return;
      const std::u16string tabText = ToU16(tabEntry);
      if (!StartsWith(tabText, "#TAB") || tabText.size() < 5) return;
      // Only one digit is read, so the tab is 0 to 9, like the ten art pairs in kTabArts.
      const char16_t digit = tabText[4];
      if (digit < u'0' || digit > u'9') return;
      tab = digit - u'0';
      gump.tabNames[tab] = ToU16(name);
      gump.tabDescriptions[tab] = ToU16(description);
      i += 4;
      continue;
    }
    // A row before the first tab header has no tab to go to, so reading ends there.
    if (tab < 0) return;
    const WideString* directive = file.getString(i + 1);
    if (!directive || !AddDirective(gump, tab, text, ToU16(directive))) return;
    i += 2;
  }
}

OptionsGump::OptionsGump(const StringFile* file) : Gump(0, 0, 0, nullptr, 1, 0, kOptionsHeight) {
  m_typeName = "OptionsGump";
  // This must come before the two coded pages are built, because TabLabel looks their labels up in
  // these rows. Without a file the window opens with no rows.
  if (file) BuildOptionControls(*this, *file);
  width = 555 + GumpArtWidth(202) + GumpArtWidth(203);
  height = kOptionsHeight;
  // Centred on the whole client area, not the game area: a 480-row window centred on a 480-row game
  // area would open at row 0, its title under the menubar that stays in front there.
  x = (g_backBufferSize.width - width) / 2;
  y = (g_backBufferSize.height - height) / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  for (const BottomButton& b : kBottomButtons) MakeButton(this, b.x, 405, kPushButton, b.normal, b.pressed, b.hover, b.command);
  buildFilterPage();
  buildMacroPage();
  // The scroll pane is made only if some of its art exists, which is why later uses check
  // m_scrollPane first.
  if (ArtExists(255) || ArtExists(256) || ArtExists(257)) {
    m_scrollPane = new OptionsScrollPane(this);
    m_scrollPane->setGeometry(565, 45, 360);
  }
  // Comes last because it paints the page into the bitmap and sets the thumb of the scroll pane,
  // so both must already be there.
  selectTab(0);
}

void OptionsGump::addControl(std::unique_ptr<OptionControl> control) { controls.push_back(std::move(control)); }

void OptionsGump::buildFilterPage() {
  passwordEntry = MakePasswordField(this, 132, 270, kFilterPage);
  // The extra place is for the row that invites a new name, added after the stored entries.
  ignoreList = new EditListGump(291, 141, 2433, kMaxIgnoreEntries + 1);
  ignoreList->page = kFilterPage;
  AddGump(ignoreList, this);
  for (int i = 0; i < g_ignoreCount && i < kMaxIgnoreEntries; ++i) {
    const IgnoreEntry& entry = g_ignoreList[i];
    // The length is limited to the slot, so a name that fills it without a closing zero is not
    // read past its end.
    ignoreList->addRow(std::string(entry.name, strnlen(entry.name, kWordSlotSize - 1)), entry.serial);
  }
  ignoreList->addRow(EditListGump::kNewRowText, 0);
  const int labelPlaces[4][2] = {{162, 115}, {312, 115}, {162, 247}, {332, 247}};
  for (int i = 0; i < 4; ++i) {
    AddGump(new LabelGump(labelPlaces[i][0], labelPlaces[i][1], TabLabel(*this, kFilterTab, i), kFilterPage), this);
  }
  obscenityToggle = MakeButton(this, 128, 110, kToggleButton, 2151, 2153, 2152, 6);
  obscenityToggle->setState(g_optObscenityFilter ? 1 : 0);
  obscenityToggle->page = kFilterPage;
  passwordLockToggle = MakeButton(this, 128, 242, kToggleButton, 2151, 2153, 2152, 7);
  passwordLockToggle->setState(g_optFilterPWOn ? 1 : 0);
  passwordLockToggle->page = kFilterPage;
  // The profanity words: at most the list's slots, each at most a slot's characters.
  profanityList = new UnicodeEditListGump(122, 141, 0, 0, 2431, kMaxObsceneWords + 1, kWordSlotSize - 1);
  profanityList->page = kHiddenPage;
  AddGump(profanityList, this);
  for (int i = 0; i < g_obsceneWordCount && i < kMaxObsceneWords; ++i) {
    std::u16string word;
    for (int j = 0; j < kWordSlotSize - 1 && g_obsceneWords[i][j]; ++j) word.push_back(g_obsceneWords[i][j]);
    profanityList->addLine(word, 0);
  }
  // The blank last line is where a new word goes. save() stops before the last line, so the list
  // must always end with such a line.
  profanityList->addLine(u"", 0);
  clickToEditButton = new ButtonGump(122, 141, 210, 211, 0, kPushButton, 0, [](Gump& g) { g.onCommand(2); }, 0);
  clickToEditButton->page = kFilterPage;
  AddGump(clickToEditButton, this);
  {
    auto* text = new Gump(132, 160, 0, nullptr, 1, 152, 60);
    text->layers[0].bitmap = std::make_unique<Bitmap16>(152, 60);
    const Rect clip{0, 0, 152, 60};
    DrawAsciiTextWrapped(0, 0, 1, kOptionsFieldHue, "Click to edit Profanity List", 152,
                         text->layers[0].bitmap->pixels.data(), 152, clip, 0, 0, 0);
    text->page = kFilterPage;
    // The text takes no clicks itself, so it does not get in the way of what lies under it.
    text->noHit = true;
    AddGump(text, this);
    clickToEditText = text;
  }
  // Command 3 leads to the page for a new password, and commands 4 and 5 lead back from it, 5
  // after storing what was typed.
  MakeButton(this, 300, 242, kPushButton, 2472, 2473, 2474, 3)->page = kFilterPage;
  newPassword = MakePasswordField(this, 213, 145, kPasswordPage);
  confirmPassword = MakePasswordField(this, 212, 193, kPasswordPage);
  MakeButton(this, 234, 227, kPushButton, 2455, 2454, 2453, 4)->page = kPasswordPage;
  MakeButton(this, 305, 226, kPushButton, 2450, 2451, 2452, 5)->page = kPasswordPage;
}

void OptionsGump::buildMacroPage() {
  // The page edits a copy of the macros; only save() puts it in place of the live list. An empty
  // list gets one blank record, so that currentMacro always has something to point at.
  macros = CopyMacroList();
  if (macros.empty()) macros.emplace_back();
  currentMacro = 0;
  macroList = new MacroListGump(130, 220, 314, 70, 0, MacroListGump::kMaxSteps);
  macroList->page = kMacroTab;
  AddGump(macroList, this);
  struct MacroButton {
    int x, normal, pressed, hover, command, kind;
  };
  // Commands 10 to 13 add a macro, delete it, and go to the previous and the next. The last two
  // use the repeating kind of button for stepping through many macros.
  const MacroButton buttons[] = {{162, 2460, 2461, 2462, 10, kPushButton},
                                 {215, 2463, 2464, 2465, 11, kPushButton},
                                 {283, 2466, 2467, 2468, 12, kAutoRepeatButton},
                                 {367, 2469, 2470, 2471, 13, kAutoRepeatButton}};
  for (const MacroButton& b : buttons) MakeButton(this, b.x, 111, b.kind, b.normal, b.pressed, b.hover, b.command)->page = kMacroTab;
  auto box = [this](int y_) {
    auto* toggle = new ToggleControl(258, y_, 0, 2151, 2153, 1, kOptionsFieldHue, "", 0, 0, 0);
    toggle->page = kMacroTab;
    AddGump(toggle, this);
    return toggle;
  };
  shiftBox = box(130);
  altBox = box(158);
  ctrlBox = box(186);
  // Editable so that a click gives it the keyboard focus; the key routing then hands it whole keys.
  keyEntry = new InputControl(143, 163, 0, 2443, 0, kInputText, 20, 1, kOptionsFieldHue, 1, 0, 0);
  keyEntry->page = kMacroTab;
  AddGump(keyEntry, this);
  keyCaptureField = keyEntry;
  const int labelPlaces[6][2] = {{147, 135}, {212, 163}, {294, 135}, {294, 163}, {294, 191}, {147, 215}};
  for (int i = 0; i < 6; ++i) {
    AddGump(new LabelGump(labelPlaces[i][0], labelPlaces[i][1], TabLabel(*this, kMacroTab, i), kMacroTab), this);
  }
  // Fills the fields from the first record, so it has to follow the creation of all of them.
  showCurrentMacro();
}

void OptionsGump::showCurrentMacro() {
  if (macros.empty()) macros.emplace_back();
  // Deleting a macro can leave the index past the end or the list empty, so both are put right
  // here before the record is used.
  currentMacro = std::clamp(currentMacro, 0, static_cast<int>(macros.size()) - 1);
  const MacroRecord& macro = macros[static_cast<size_t>(currentMacro)];
  if (KZ_IS_VALID(keyEntry)) {
    keyEntry->setText(GetKeyName(macro.keyData));
    keyEntry->redraw();
  }
  auto setBox = [](ToggleControl* box, bool on) {
    if (!KZ_IS_VALID(box)) return;
    box->on = on ? 1 : 0;
    box->redraw();
  };
  setBox(shiftBox, macro.shift);
  setBox(altBox, macro.alt);
  setBox(ctrlBox, macro.ctrl);
  if (!KZ_IS_VALID(macroList)) return;
  // clearRows() and addRow() change the list while the record is still being read. Without this
  // flag a change report from the list would run storeMacroEdits, which sets actionCount to 0 and
  // overwrites the record with a half-filled list.
  m_rebuildingMacro = true;
  macroList->clearRows();
  const int count = std::clamp(macro.actionCount, 0, kMacroActionSlots);
  for (int i = 0; i < count; ++i) {
    const MacroAction& a = macro.actions[static_cast<size_t>(i)];
    macroList->addRow(a.type, a.argument, a.text);
  }
  // A blank row lets the user add a step while there is room. Its action is 0, so storeMacroEdits
  // leaves it out.
  if (count < kMacroActionSlots) macroList->addRow(0, 0, u"");
  m_rebuildingMacro = false;
}

// Copies the steps from the list into the current record. It must run before currentMacro changes,
// or edits would land in the wrong macro. The key and the modifier boxes are not handled here,
// since onChildChanged stores those as they change.
void OptionsGump::storeMacroEdits() {
  if (macros.empty() || !KZ_IS_VALID(macroList)) return;
  MacroRecord& macro = macros[static_cast<size_t>(currentMacro)];
  macro.actionCount = 0;
  for (MacroCmdGump* step : macroList->steps()) {
    // Blank steps are skipped and the rest closed up: actions 5, 0, 7 are stored as 5, 7 with a
    // count of 2.
    if (!KZ_IS_VALID(step) || step->action() == 0 || macro.actionCount >= kMacroActionSlots) continue;
    MacroAction& a = macro.actions[static_cast<size_t>(macro.actionCount++)];
    a.type = step->action();
    a.argument = step->subAction();
    a.text = step->text();
  }
  // Clears the unused slots, so that steps removed from the list do not linger in the record.
  for (int i = macro.actionCount; i < kMacroActionSlots; ++i) macro.actions[static_cast<size_t>(i)] = MacroAction{};
}

void OptionsGump::onChildChanged(Gump* child) {
  if (macros.empty()) return;
  MacroRecord& macro = macros[static_cast<size_t>(currentMacro)];
  if (child == keyEntry && KZ_IS_VALID(keyEntry)) {
    // The key comes from the captured key, not from the field's text; showCurrentMacro then puts
    // the key's name into the field.
    macro.keyCode = g_capturedKey.virtualKey;
    macro.keyData = g_capturedKey.keyData;
    showCurrentMacro();
  } else if (child == shiftBox) {
    macro.shift = shiftBox->on != 0;
  } else if (child == altBox) {
    macro.alt = altBox->on != 0;
  } else if (child == ctrlBox) {
    macro.ctrl = ctrlBox->on != 0;
  } else if (child == macroList && !m_rebuildingMacro) {
    storeMacroEdits();
  }
}

int OptionsGump::tabAt(int x_, int y_) const {
  for (int tab = 0; tab < kTabCount; ++tab) {
    const int art = kTabArts[tab][tab == currentTab ? 0 : 1];
    if (art == 0) continue;
    // Tabs 0 to 4 stand on the left and 5 to 9 on the right, 66 pixels apart: tab 7 is on the
    // right at 45 + 66 * 2 = 177. redraw() repeats these sums, so change both together.
    const int left = tab < 5 ? 10 : width - 57;
    const int top = 45 + 66 * (tab % 5);
    int w = 0, h = 0;
    GetGumpSize(art, w, h);
    if (x_ < left || y_ < top || x_ >= left + w || y_ >= top + h) continue;
    // Only non-zero pixels of the art count, so a click on a see-through corner misses the tab.
    if (GetGumpPixel(art, x_ - left, y_ - top) != 0) return tab;
  }
  return -1;
}

// Walks the rows of the current tab that fit on the page and stops when visit returns true.
// Drawing and hit testing both use it, so a row is always clicked where it was drawn. Rows are
// shown whole or not at all: with heights of 100 the tops are 104 and 204, and a third would end
// at 404, past the limit of 400.
template <typename Visit>
OptionControl* OptionsGump::findShownRow(Visit visit) const {
  int skipped = 0;
  int rowTop = kRowsTop;
  for (const auto& control : controls) {
    if (control->tab != currentTab) continue;
    // The scroll position counts rows, not pixels, so the page always starts with a whole row.
    if (skipped++ < scrollPosition) continue;
    const int h = control->height();
    if (rowTop + h > kRowsBottom) break;
    if (visit(*control, rowTop)) return control.get();
    rowTop += h;
  }
  return nullptr;
}

// Only the height on the page is compared; the row itself looks at x. When no row is hit, top
// keeps the caller's value.
OptionControl* OptionsGump::controlAt(int y_, int& top) const {
  return findShownRow([&](const OptionControl& control, int rowTop) {
    if (y_ < rowTop || y_ >= rowTop + control.height()) return false;
    top = rowTop;
    return true;
  });
}

// Repaints the whole bitmap from nothing: frame, tabs, name and description, then rows. Later
// layers go over earlier ones, so the order matters.
void OptionsGump::redraw() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b) return;
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  // The frame is drawn at the origin of its own buffer and then copied 50 pixels to the right.
  // Zero pixels are skipped, and the copy is cut to the size of the bitmap.
  std::vector<uint16_t> frame(static_cast<size_t>(550) * 450, 0);
  DrawNinePieceFrame(frame.data(), 550, 450, 550, 450, kBackgroundArts);
  for (int row = 0; row < 450 && row < b->height; ++row) {
    for (int column = 0; column < 550 && kBackgroundX + column < b->width; ++column) {
      const uint16_t p = frame[static_cast<size_t>(row) * 550 + static_cast<size_t>(column)];
      if (p) b->pixels[static_cast<size_t>(row) * b->width + kBackgroundX + static_cast<size_t>(column)] = p;
    }
  }
  for (int tab = 0; tab < kTabCount; ++tab) {
    const int art = kTabArts[tab][tab == currentTab ? 0 : 1];
    if (art == 0) continue;
    DrawGump(CopySpanTransparent, art, tab < 5 ? 10 : width - 57, 45 + 66 * (tab % 5), b->pixels.data(), b->width, b->height);
  }
  const Rect clip{0, 0, b->width, b->height};
  if (currentTab >= 0) {
    PageText style(kTextFont);
    const std::u16string& name = tabNames[currentTab];
    // The name is measured under the same text settings it is drawn with, or it would not be
    // centred.
    const int nameWidth = MeasureUnicodeText(name.c_str());
    DrawUnicodeText(b->pixels.data(), b->width, name.c_str(), (width - nameWidth) / 2, 20, kOptionTextColour, clip);
    // A description moved clear of the frame keeps its right end.
    const int left = OptionsTextLeft(kDescriptionX);
    DrawUnicodeTextWrapped(b->pixels.data(), width - 150 - (left - kDescriptionX), b->width,
                           tabDescriptions[currentTab].c_str(), left, 50, kOptionTextColour, clip, 0);
  }
  findShownRow([&](OptionControl& control, int rowTop) {
    control.draw(*b, rowTop, clip);
    return false;
  });
  drawn = 1;
}

void OptionsGump::draw(const Rect& clip) {
  if (!active) return;
  drawBitmap(clip, 0, 0);
  // Children of another page are neither drawn nor hit.
  ForEachChildGumpBackToFront(this, [this, &clip](Gump* child) {
    if (child->page == 0 || child->page == page) child->draw(clip);
  });
}

// The whole rectangle takes the mouse, including parts where nothing is painted.
bool OptionsGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

void OptionsGump::selectTab(int tab) {
  if (tab == currentTab || tab < 0 || tab >= kTabCount) return;
  // Leaving a coded page hides its children. This also covers the password page, which belongs to
  // the filter tab.
  if (currentTab == kMacroTab || currentTab == kFilterTab) page = 0;
  // The steps are stored while the macro tab is still the current one, because save() reads the
  // list only when it is.
  if (currentTab == kMacroTab) storeMacroEdits();
  currentTab = tab;
  scrollPosition = 0;
  int count = 0;
  for (const auto& control : controls) count += control->tab == tab ? 1 : 0;
  // The range is one less than the number of rows, so the last row can be scrolled to the top.
  // Twelve rows give positions 0 to 11; the coded pages do not scroll.
  scrollRange = (tab == kMacroTab || tab == kFilterTab) ? 0 : std::max(count - 1, 0);
  if (KZ_IS_VALID(m_scrollPane)) SetScrollThumbPosition(m_scrollPane->parts, 0, scrollRange);
  redraw();
  if (tab == kMacroTab || tab == kFilterTab) page = static_cast<uint8_t>(tab);
}

void OptionsGump::scrollTo(int offset, int trackLength, Gump*) {
  if (offset == scrollPosition || trackLength <= 0) return;
  // Scales the thumb's offset to a row: offset 55 on a track of 200 with a range of 20 gives 5.
  // The product is formed in 64 bits, and the clamp holds the result within the range.
  scrollPosition = std::clamp(static_cast<int>(int64_t{offset} * scrollRange / trackLength), 0, scrollRange);
  redraw();
}

void OptionsGump::scrollStep(int code, Gump*) {
  // Code 1 moves one row down and any other code one row up, stopping at the ends.
  const int next = code == 1 ? std::min(scrollPosition + 1, scrollRange) : std::max(scrollPosition - 1, 0);
  if (next == scrollPosition) return;
  scrollPosition = next;
  // A step does not come from moving the thumb, so the thumb has to be set to the new position
  // here.
  if (KZ_IS_VALID(m_scrollPane)) SetScrollThumbPosition(m_scrollPane->parts, scrollPosition, scrollRange);
  redraw();
}

// Remembers the press point, then offers the press to the tabs and after them to the rows. If no
// row asks to be captured, later drags move the window.
void OptionsGump::onMouseDown(int x_, int y_) {
  m_held = true;
  m_pressX = x_;
  m_pressY = y_;
  m_captured = nullptr;
  bringToFront(1);
  SetCapturedGump(this);
  const int tab = tabAt(x_, y_);
  if (tab >= 0) {
    selectTab(tab);
    return;
  }
  int top = 0;
  if (OptionControl* control = controlAt(y_, top)) {
    if (control->onClick(x_, y_, top)) {
      m_captured = control;
      // The row's top is kept, so that drags are measured against the place where the row was
      // pressed.
      m_capturedTop = top;
    }
  }
}

void OptionsGump::onMouseUp(int, int) {
  m_held = false;
  m_captured = nullptr;
  SetCapturedGump(nullptr);
}

// Closes the window without calling save(), like command 20.
void OptionsGump::onRightMouseUp(int, int) { destroy(); }

void OptionsGump::onMouseDrag(int x_, int y_) {
  if (!m_held) return;
  if (m_captured) {
    // The captured row gets the drag even when the mouse has left it, so a slider can be pulled to
    // its ends without care for y.
    m_captured->onClick(x_, y_, m_capturedTop);
    return;
  }
  // The coordinates are relative to the window, which follows the mouse, so the press point stays
  // valid and needs no update.
  MoveGumpBy(this, x_ - m_pressX, y_ - m_pressY, 1, 1);
}

// Guards the filter commands. With the lock off it passes at once; otherwise the text in the
// password field must equal the stored password, and a field that no longer exists counts as
// empty. A refusal shows a message, so callers only have to return.
bool OptionsGump::passwordAccepted() {
  if (!g_optFilterPWOn) return true;
  const std::string typed = KZ_IS_VALID(passwordEntry) ? passwordEntry->text() : std::string();
  if (typed == g_filterPassword) return true;
  ShowMessageBox(u"Password incorrect!", this, false, false, false, false);
  return false;
}

void OptionsGump::onCommand(int command) {
  switch (command) {
    case 2:
      if (!passwordAccepted()) return;
      // Swaps the button and its text for the word list that was waiting on the hidden page.
      clickToEditText->page = kHiddenPage;
      clickToEditButton->page = kHiddenPage;
      profanityList->page = kFilterPage;
      return;
    case 3:
      if (!passwordAccepted()) return;
      page = kPasswordPage;
      // Both fields are emptied, so that nothing from an earlier visit is compared or stored.
      newPassword->setText("");
      newPassword->redraw();
      confirmPassword->setText("");
      confirmPassword->redraw();
      return;
    case 4: page = kFilterPage; return;
    case 5:
      if (newPassword->text() != confirmPassword->text()) {
        ShowMessageBox(u"Passwords did not match!", this, false, false, false, false);
        return;
      }
      // The new password counts from here on, though only save() writes it to the configuration.
      // The filter page's own field is not changed, so with the lock on the next guarded command
      // needs the new password there.
      CopyToField(g_filterPassword, sizeof g_filterPassword, newPassword->text());
      page = kFilterPage;
      return;
    case 6:
    case 7: {
      ButtonGump* toggle = command == 6 ? obscenityToggle : passwordLockToggle;
      auto& value = command == 6 ? g_optObscenityFilter : g_optFilterPWOn;
      // The check uses the setting before it changes, so switching the lock off needs the password
      // too. On refusal the button is set back to show the unchanged setting.
      if (!passwordAccepted()) {
        toggle->setState(value ? 1 : 0);
        return;
      }
      value = value ? 0 : 1;
      toggle->setState(value ? 1 : 0);
      page = kFilterPage;
      return;
    }
    case 10:
      storeMacroEdits();
      macros.emplace_back();
      currentMacro = static_cast<int>(macros.size()) - 1;
      showCurrentMacro();
      return;
    case 11:
      // The index stays and now names the following macro. Of three macros, deleting the second
      // shows the former third, and deleting the third goes back to the first. If none is left,
      // showCurrentMacro adds a blank one.
      if (!macros.empty()) macros.erase(macros.begin() + currentMacro);
      if (currentMacro >= static_cast<int>(macros.size())) currentMacro = 0;
      showCurrentMacro();
      return;
    case 12:
    case 13:
      storeMacroEdits();
      if (macros.empty()) return;
      // Stops at the first and the last macro instead of wrapping round.
      currentMacro = command == 12 ? std::max(currentMacro - 1, 0)
                                   : std::min(currentMacro + 1, static_cast<int>(macros.size()) - 1);
      showCurrentMacro();
      return;
    case 20: destroy(); return;
    case 21:
      // A failed macros save keeps the window, and the edits in it, for another try.
      if (save()) destroy();
      return;
    case 22: save(); return;
    case 23: resetTabToDefaults(); return;
    default: return;
  }
}

void OptionsGump::resetTabToDefaults() {
  // Each row that changes raises the flag again, so the page is painted at most once. The defaults
  // stay in the rows until save() applies them.
  changedFlag = false;
  for (const auto& control : controls)
    if (control->tab == currentTab) control->resetToDefault();
  if (changedFlag) redraw();
  if (currentTab == kFilterTab && KZ_IS_VALID(profanityList)) {
    while (profanityList->firstLine) profanityList->removeLine(profanityList->firstLine);
    // The emptied list needs its blank last line again, since save() takes the last line to be no
    // word.
    profanityList->addLine(u"", 0);
  }
}

bool OptionsGump::save() {
  // Cleared before the rows are applied, so that the notice at the end can only stem from this
  // save.
  g_restartNoticeNeeded = false;
  // Applies the rows of all tabs, not just the one on show.
  for (const auto& control : controls) control->apply();
  // On any other tab the steps were already stored when selectTab left the macro tab.
  if (currentTab == kMacroTab) storeMacroEdits();
  // Replacing the list stops a running macro first: it steps through the records being replaced.
  ReplaceMacroList(macros);
  // A failure here does not stop the rest from being saved; it only becomes the return value,
  // which command 21 uses to decide whether to close.
  const bool macrosSaved = SaveMacros();
  // The filter commands set these at once; saving writes them.
  WriteConfigValue(kCfgFilterPWOn, g_optFilterPWOn ? "yes" : "no");
  WriteConfigValue(kCfgObscenityFilter, g_optObscenityFilter ? "yes" : "no");
  WriteConfigValue(kCfgFilterPassword, EncodePassword(g_filterPassword));
  // The word lists: at most their slots, each cut to a slot's characters.
  g_ignoreCount = 0;
  for (InputControl* row : ignoreList->dataRows()) {
    if (g_ignoreCount >= kMaxIgnoreEntries) break;
    IgnoreEntry& entry = g_ignoreList[g_ignoreCount++];
    CopyToField(entry.name, kWordSlotSize, row->text().substr(0, kWordSlotSize - 1));
    entry.serial = static_cast<uint32_t>(row->number);
  }
  g_obsceneWordCount = 0;
  // Leaves out the last line, the blank one kept for new words.
  for (UnicodeEditLine* line = profanityList->firstLine; line && line != profanityList->lastLine; line = line->next) {
    if (g_obsceneWordCount >= kMaxObsceneWords) break;
    const std::u16string& word = line->control->text();
    char16_t* slot = g_obsceneWords[g_obsceneWordCount++];
    const size_t length = std::min<size_t>(word.size(), kWordSlotSize - 1);
    std::copy_n(word.begin(), length, slot);
    slot[length] = 0;
  }
  SaveWordLists(0);
  SaveWordLists(1);
  SaveAllSettings();
  SaveDesktop();
  InvalidateScreen();
  if (g_restartNoticeNeeded) ShowMessageBox(restartNotice, this, false, false, true, false);
  return macrosSaved;
}

void OptionsGump::onDestroy() {
  // The reference is cleared only if it still names this window, so closing an older one does not
  // disturb a newer one.
  if (g_optionsGump == this) g_optionsGump = nullptr;
  // An open picker must go too, because the row waiting for its answer is destroyed with this
  // window.
  if (KZ_IS_VALID(g_optionHuePicker)) g_optionHuePicker->destroy();
  g_optionHuePicker = nullptr;
  g_pendingOptionColor = nullptr;
  // Keyboard focus is given up only if the key field holds it, so focus elsewhere is left alone.
  if (g_keyboardFocusGump && (g_keyboardFocusGump == keyEntry)) ReleaseKeyboardFocus();
}

OptionsGump* OpenOptionsGump() {
  const StringFile* file = GetStringFile("options", GetStringFileLanguage(), "options");
  auto* gump = new OptionsGump(file);
  g_optionsGump = gump;
  return gump;
}

void ApplyPickedOptionColor(int hue) {
  OptionColor* control = g_pendingOptionColor;
  // Cleared before anything else, even when the picker was cancelled, so that a swatch can open a
  // new picker.
  g_pendingOptionColor = nullptr;
  g_optionHuePicker = nullptr;
  if (!control || !KZ_IS_VALID(g_optionsGump)) return;
  for (const auto& owned : g_optionsGump->controls) {
    // The pointer is compared with the rows of the open window before it is used, so one left from
    // rows that are gone is ignored.
    if (owned.get() == control) {
      control->takePickedHue(hue);
      return;
    }
  }
}
