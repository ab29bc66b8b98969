// The options window: the "options" file's grammar, the rows bound to settings, OK writing "kz.cfg"
// and the character's copy, Cancel and a right click changing nothing, the filter and macro pages.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "graphics/fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "settings/settings_files.h"
#include "datagen/cliloc.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "gump/input_control.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "settings/audio_settings.h"
#include "settings/input_state.h"
#include "settings/login_servers.h"
#include "shell/main_window.h"
#include "windows/edit_list_gump.h"
#include "windows/skills.h"
#include "windows/macro_editor.h"
#include "windows/options_fixture.h"
#include "support/screen_text.h"
#include "view/view_fixture.h"

namespace optionstest {
namespace {

// The controls of a tab in file order.
std::vector<OptionControl*> TabControls(const OptionsGump& gump, int tab) {
  std::vector<OptionControl*> out;
  for (const auto& c : gump.controls)
    if (c->tab == tab) out.push_back(c.get());
  return out;
}

// Where a row of the current tab starts on the page (rows stack from y = 104).
int RowTop(const OptionsGump& gump, const OptionControl* control) {
  int top = 104;
  for (OptionControl* c : TabControls(gump, gump.currentTab)) {
    if (c == control) return top;
    top += c->height();
  }
  return -1;
}

// The bottom buttons: Cancel, Apply, Defaults, OK.
constexpr int kCancelX = 170, kApply = 264, kDefaults = 362, kOkX = 459;

// A click at a point of the window, taken by whatever gump lies there (a button, a field, the page).
void Click(OptionsGump* gump, int x, int y) {
  int ax = x, ay = y;
  GetGumpAbsolutePosition(gump, ax, ay);
  Gump* target = GumpUnderPoint(ax, ay, nullptr, true);
  ASSERT_NE(target, nullptr);
  int lx = ax, ly = ay;
  ToGumpLocalPosition(target, lx, ly);
  target->onMouseDown(lx, ly);
  if (IsValidObject(target, __FILE__, __LINE__)) target->onMouseUp(lx, ly);
}

uint16_t PagePixel(const OptionsGump& gump, int x, int y) {
  const Bitmap16& b = *gump.layers[0].bitmap;
  return b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(x)];
}

struct Row {
  int tab;
  std::string kind;
  std::u16string key;
};

std::string KindOf(const OptionControl* c) {
  if (dynamic_cast<const OptionCheckbox*>(c)) return "checkbox";
  if (auto* colour = dynamic_cast<const OptionColor*>(c)) return colour->hue ? "hue" : "color";
  if (dynamic_cast<const OptionSlider*>(c)) return "slider";
  if (dynamic_cast<const OptionUnifont*>(c)) return "unifont";
  if (dynamic_cast<const OptionRadio*>(c)) return "radio";
  return "dummy";
}

struct GrammarCase {
  const char* name;
  std::vector<std::u16string> entries;
  std::vector<Row> rows;
};

TEST_F(OptionsTest, TheFileGrammarMakesTabsAndRows) {
  const std::vector<GrammarCase> cases = {
      {"every kind",
       {u"n", u"##", u"#TAB3", u"T", u"D", u"a", u"#CHECKBOX%AlwaysRun", u"b", u"#HUE%HighlightColorFriend", u"c",
        u"#COLOR%ToolTipTextColor", u"d", u"#SLIDER[0-255]%SoundVol", u"e", u"#UNIFONT%ChatFontNumber", u"f",
        u"#RADIO[A|B]%ItemPropsMode", u"g", u"#DUMMY"},
       {{3, "checkbox", u"AlwaysRun"}, {3, "hue", u"HighlightColorFriend"}, {3, "color", u"ToolTipTextColor"},
        {3, "slider", u"SoundVol"}, {3, "unifont", u"ChatFontNumber"}, {3, "radio", u"ItemPropsMode"},
        {3, "dummy", u""}}},
      {"a check box of no option adds no row; a radio of none still does",
       {u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#CHECKBOX%NoSuchKey", u"b", u"#RADIO[x|y]%NoSuchKey"},
       {{0, "radio", u"NoSuchKey"}}},
      {"a colour of no option adds no row",
       {u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#COLOR%NoSuchKey", u"b", u"#DUMMY"}, {{0, "dummy", u""}}},
      {"tab 9 starts with its digit", {u"n", u"##", u"#TAB9", u"T", u"D", u"a", u"#DUMMY"}, {{9, "dummy", u""}}},
      {"a letter after #TAB ends the file", {u"n", u"##", u"#TABA", u"T", u"D", u"a", u"#DUMMY"}, {}},
      {"a label before the first tab ends the file", {u"n", u"a", u"#DUMMY", u"##", u"#TAB0", u"T", u"D"}, {}},
      {"#END ends the file", {u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#DUMMY", u"#end", u"b", u"#DUMMY"},
       {{0, "dummy", u""}}},
      {"an unknown directive ends the file",
       {u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#DUMMY", u"b", u"#KNOB%SoundVol", u"c", u"#DUMMY"},
       {{0, "dummy", u""}}},
      {"## without a name and description ends the file", {u"n", u"##", u"#TAB0", u"T"}, {}},
      {"a missing directive ends the file", {u"n", u"##", u"#TAB0", u"T", u"D", u"a"}, {}},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsGump* gump = open(c.entries);
    std::vector<Row> rows;
    for (const auto& control : gump->controls) rows.push_back({control->tab, KindOf(control.get()), control->key});
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].tab, c.rows[i].tab);
      EXPECT_EQ(rows[i].kind, c.rows[i].kind);
      EXPECT_EQ(rows[i].key, c.rows[i].key);
    }
    gump->destroy();
  }
}

TEST_F(OptionsTest, TheDataSetsFileBindsEveryKindOfRow) {
  ASSERT_TRUE(datagen::WriteSampleLanguageFiles(m_dir.path()));
  OptionsGump* gump = OpenOptionsGump();
  AddGump(gump, nullptr);
  std::set<std::string> kinds;
  for (const auto& control : gump->controls) kinds.insert(KindOf(control.get()));
  EXPECT_EQ(kinds, (std::set<std::string>{"checkbox", "hue", "color", "slider", "unifont", "radio", "dummy"}));
  EXPECT_EQ(gump->tabNames[9], u"Filter");
  EXPECT_EQ(TabControls(*gump, 4).size(), 6u);
  EXPECT_EQ(TabControls(*gump, 9).size(), 4u);
  // Cliloc labels are looked up.
  EXPECT_EQ(TabControls(*gump, 1)[0]->label, GetCliloc(1079810));
}

// The data set's labels name what they stand beside: the coded pages place the first labels of
// their tab at fixed points, the colour rows take theirs from the localised table.
TEST_F(OptionsTest, TheDataSetsLabelsNameWhatTheyStandBeside) {
  ASSERT_TRUE(datagen::WriteSampleLanguageFiles(m_dir.path()));
  ASSERT_TRUE(datagen::WriteSampleClilocFiles(m_dir.path()));
  ShutdownLanguage();  // the localised texts of this data set
  OptionsGump* gump = OpenOptionsGump();
  AddGump(gump, nullptr);
  struct Case {
    int tab;
    size_t row;
    const char16_t* label;
    const char* beside;
  };
  const Case cases[] = {
      {1, 0, u"Innocent highlight", "the hue of innocents' highlight"},
      {1, 1, u"Tooltip text", "the tooltips' text colour"},
      {4, 0, u"Key", "(147, 135): above the key field at (143, 163)"},
      {4, 1, u"with", "(212, 163): between the key field and the Alt box, joining the key to its Shift, Alt and Ctrl"},
      {4, 2, u"Shift", "(294, 135): beside the Shift box at (258, 130)"},
      {4, 3, u"Alt", "(294, 163): beside the Alt box at (258, 158)"},
      {4, 4, u"Ctrl", "(294, 191): beside the Ctrl box at (258, 186)"},
      {4, 5, u"Actions", "(147, 215): above the action list at (130, 220)"},
      {9, 0, u"Obscenity filter", "(162, 115): beside the filter's toggle at (128, 110)"},
      {9, 1, u"Ignore list", "(312, 115): above the ignore list at (291, 141)"},
      {9, 2, u"Password lock", "(162, 247): beside the lock's toggle at (128, 242)"},
      {9, 3, u"Change password", "(332, 247): beside the change-password button at (300, 242)"},
  };
  for (const Case& c : cases) {
    const std::vector<OptionControl*> rows = TabControls(*gump, c.tab);
    ASSERT_GT(rows.size(), c.row) << "tab " << c.tab;
    EXPECT_EQ(rows[c.row]->label, std::u16string(c.label)) << "tab " << c.tab << " label " << c.row << " at " << c.beside;
  }
  ShutdownLanguage();
}

TEST_F(OptionsTest, ASliderIsBoundOnlyWithItsRangeBeforeTheKey) {
  g_soundVolume = 100;
  OptionsGump* gump = open({u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#SLIDER[0-255]%SoundVol", u"b",
                            u"#SLIDER%SoundVol[0-255]"});
  auto rows = TabControls(*gump, 0);
  ASSERT_EQ(rows.size(), 2u);
  auto* bound = static_cast<OptionSlider*>(rows[0]);
  auto* unbound = static_cast<OptionSlider*>(rows[1]);
  EXPECT_EQ(bound->minimum, 0);
  EXPECT_EQ(bound->maximum, 255);
  EXPECT_EQ(bound->value, 100);
  EXPECT_EQ(unbound->value, 0) << "the key with its brackets names no setting";
  // The bar is 40 + 3 x 40 + 40 = 200 wide from x = 70.
  const int top = RowTop(*gump, bound);
  const int barY = top + bound->height() - 21;
  struct {
    int x;
    int value;
  } clicks[] = {{69, 0}, {270, 255}, {170, 127}, {400, 255}};
  for (auto click : clicks) {
    gump->onMouseDown(click.x, barY + 2);
    EXPECT_EQ(bound->value, click.value) << "x " << click.x;
    gump->onMouseUp(click.x, barY + 2);
  }
  // A drag carries the knob while the button is held.
  gump->onMouseDown(70, barY + 2);
  gump->onMouseDrag(120, barY + 2);
  EXPECT_EQ(bound->value, 63);
  gump->onMouseUp(120, barY + 2);
  EXPECT_EQ(g_soundVolume, 100) << "nothing applies before OK";
  // The knob (art 216) stands at 70 + 63 x 190 / 255 = 116.
  EXPECT_EQ(PagePixel(*gump, 116, barY + 1), 0x2003);
}

// A slider's row is as tall as its label wrapped to 434 pixels (though drawn wrapped to 460): with a
// label that takes one line at 460 and two at 434, the next row starts below the second line.
TEST_F(OptionsTest, ASlidersRowTakesItsLabelWrappedNarrow) {
  // The page's text: Unicode font 0, spaces 6 wide, no shading.
  auto wrappedHeight = [](const std::u16string& text, int wrap) {
    const int font = GetUnicodeFont(), space = GetUnicodeSpaceWidth(), shading = GetUnicodeShading();
    SetUnicodeFont(0);
    SetUnicodeSpaceWidth(6);
    SetUnicodeShading(0);
    int w = 0, h = 0, extra = 0;
    MeasureUnicodeTextWrapped(text.c_str(), wrap, &w, &h, &extra);
    SetUnicodeFont(font);
    SetUnicodeSpaceWidth(space);
    SetUnicodeShading(shading);
    return h;
  };
  std::u16string label = u"end";
  while (label.size() < 1000 && wrappedHeight(label, 434) == wrappedHeight(label, 460)) label = u"word " + label;
  ASSERT_GT(wrappedHeight(label, 434), wrappedHeight(label, 460));
  OptionsGump* gump = open({u"n", u"##", u"#TAB0", u"T", u"D", label, u"#SLIDER[0-255]%SoundVol", u"Always run",
                            u"#CHECKBOX%AlwaysRun"});
  const int boxTop = 104 + wrappedHeight(label, 434) + 21;
  EXPECT_EQ(PagePixel(*gump, 71, boxTop), 0x1000 + 210) << "the check box starts its row";
  EXPECT_NE(PagePixel(*gump, 71, boxTop - 1), 0x1000 + 210);
}

TEST_F(OptionsTest, AnEmptyRangeKeepsTheKnobAtTheBarsStart) {
  OptionsGump* gump = open({u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#SLIDER[5-5]%SoundVol"});
  auto* slider = static_cast<OptionSlider*>(TabControls(*gump, 0)[0]);
  EXPECT_EQ(slider->knobX(), 70);
  const int barY = RowTop(*gump, slider) + slider->height() - 21;
  EXPECT_EQ(PagePixel(*gump, 72, barY + 1), 0x2003);
  gump->onMouseDown(150, barY + 2);
  EXPECT_EQ(slider->value, 5);
}

TEST_F(OptionsTest, ARadioWithoutChoicesKeepsItsValueAndIgnoresClicks) {
  OptionsGump* gump = open({u"n", u"##", u"#TAB0", u"T", u"D", u"a", u"#RADIO%ItemPropsMode", u"b", u"#DUMMY"});
  auto* radio = static_cast<OptionRadio*>(TabControls(*gump, 0)[0]);
  EXPECT_TRUE(radio->choices.empty());
  EXPECT_EQ(radio->value, u"Follow Mouse");
  const int top = RowTop(*gump, radio);
  gump->onMouseDown(75, top + radio->height() - 1);
  gump->onMouseUp(75, top + radio->height() - 1);
  EXPECT_EQ(radio->value, u"Follow Mouse");
  Click(gump, kOkX, 410);  // OK
  EXPECT_STREQ(g_optItemPropsMode, "Follow Mouse");
}

// The page's texts (the tab's description, the rows' labels and the choices beside their buttons)
// stand clear of the background's left column, as narrow as the layout takes it or wider; the
// buttons keep their places.
TEST_F(OptionsTest, ThePagesTextsStandClearOfTheFrame) {
  viewtest::ResetView();
  testsupport::PresentedScreen screen;
  for (int column : {20, 44}) {
    SCOPED_TRACE(column);
    std::map<int, testsupport::GumpRect> arts = OptionArts();
    for (int art : {2600, 2603, 2606}) arts[art].width = column;
    testsupport::GumpRectArt frame(arts);
    OptionsGump* gump = open();
    screen.take();
    const int frameLeft = gump->x + 50, frameRight = frameLeft + column, top = gump->y + 44, bottom = gump->y + 400;
    EXPECT_EQ(screen.count(Rect{frameLeft, top, frameRight, bottom}, kOptionTextColour), 0) << "no text under the frame";
    EXPECT_GT(screen.count(Rect{frameRight, top, gump->x + 600 - column, bottom}, kOptionTextColour), 0);
    gump->destroy();
    FreeDeadGumps();
  }
}

TEST_F(OptionsTest, DraggingAcrossARadioChangesItRowByRow) {
  OptionsGump* gump = open();
  auto* radio = static_cast<OptionRadio*>(TabControls(*gump, 0)[4]);
  ASSERT_EQ(radio->choices.size(), 4u);
  const int top = RowTop(*gump, radio);
  const int first = top + radio->height() - 25 * 4 - 1;
  gump->onMouseDown(75, first + 3);
  EXPECT_EQ(radio->value, u"At Icon");
  std::vector<std::u16string> seen;
  for (int y = first + 3; y < first + 100; y += 5) {
    gump->onMouseDrag(75, y);
    if (seen.empty() || seen.back() != radio->value) seen.push_back(radio->value);
  }
  gump->onMouseUp(75, first + 99);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"At Icon", u"Always Up", u"Follow Mouse", u"Single Click"}));
  // The chosen row shows art 209, the others 208.
  EXPECT_EQ(PagePixel(*gump, 71, first + 75 + 1), 0x1000 + 209);
  EXPECT_EQ(PagePixel(*gump, 71, first + 1), 0x1000 + 208);
}

TEST_F(OptionsTest, SwatchesShowTheColourOrTheHuesColour16) {
  g_optHighlightColor[0] = 89;
  g_optToolTipTextColor = 0x03E0;
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 66 + 5);  // tab 1
  ASSERT_EQ(gump->currentTab, 1);
  auto rows = TabControls(*gump, 1);
  const int hueTop = RowTop(*gump, rows[0]);
  const int colourTop = RowTop(*gump, rows[1]);
  EXPECT_EQ(PagePixel(*gump, 70 + 8, hueTop + 8), LookupHueNumber(89)->colors[16] | 1);
  EXPECT_EQ(PagePixel(*gump, 70 + 8, colourTop + 8), 0x03E0 | 1);
  EXPECT_EQ(PagePixel(*gump, 70 + 1, colourTop + 1), 0x1212) << "the swatch's frame stays";
}

TEST_F(OptionsTest, ASecondClickOnASwatchOpensNoSecondPicker) {
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 66 + 5);
  OptionControl* hue = TabControls(*gump, 1)[0];
  const int top = RowTop(*gump, hue);
  Click(gump, 75, top + 2);
  ASSERT_NE(g_optionHuePicker, nullptr);
  Gump* picker = g_optionHuePicker;
  Click(gump, 75, top + 2);
  int pickers = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) pickers += g->isHueGump() ? 1 : 0;
  EXPECT_EQ(pickers, 1);
  EXPECT_EQ(g_optionHuePicker, picker);
  // The picked hue reaches the row, and the setting only with OK.
  ApplyPickedOptionColor(120);
  EXPECT_EQ(static_cast<OptionColor*>(hue)->value, 120);
  EXPECT_EQ(g_optHighlightColor[0], 89);
  Click(gump, kOkX, 410);
  EXPECT_EQ(g_optHighlightColor[0], 120);
}

TEST_F(OptionsTest, ClosingTheWindowClosesItsPickerAndKeepsTheSetting) {
  g_optHighlightColor[0] = 89;
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 66 + 5);
  OptionControl* hue = TabControls(*gump, 1)[0];
  Click(gump, 75, RowTop(*gump, hue) + 2);
  Gump* picker = g_optionHuePicker;
  ASSERT_NE(picker, nullptr);
  gump->onRightMouseUp(300, 300);
  EXPECT_FALSE(IsValidObject(picker, __FILE__, __LINE__));
  EXPECT_EQ(g_optionHuePicker, nullptr);
  EXPECT_EQ(g_pendingOptionColor, nullptr);
  FreeDeadGumps();
  ApplyPickedOptionColor(120);  // a late answer finds no row
  EXPECT_EQ(g_optHighlightColor[0], 89);
}

TEST_F(OptionsTest, OkWritesBothSettingsFilesAndARestartShowsTheControlsValues) {
  CopyToField(g_accountName, sizeof g_accountName, "acct");
  g_chosenShardName = "Shard";
  CopyToField(g_characterName, sizeof g_characterName, "Hero");
  const std::string copy = "Desktop/acct/Shard/Hero/kz.cfg";
  writeFile(copy, "OtherCharacterLine=7\r\n");
  const std::string globalBefore = readFile("kz.cfg");
  OptionsGump* gump = open();
  auto rows = TabControls(*gump, 0);
  // One control of each kind changed on the page.
  Click(gump, 75, RowTop(*gump, rows[0]) + 1);  // AlwaysRun on
  gump->onMouseDown(170, RowTop(*gump, rows[2]) + rows[2]->height() - 19);  // SoundVol to 127
  gump->onMouseUp(170, 0);
  auto* font = rows[3];
  Click(gump, 75, RowTop(*gump, font) + font->height() - 76 + 1);  // ChatFontNumber 0
  auto* radio = rows[4];
  Click(gump, 75, RowTop(*gump, radio) + radio->height() - 25 + 1);  // Single Click
  g_soundVolume = 10;
  EXPECT_EQ(g_optAlwaysRun, 0);
  Click(gump, kOkX, 410);  // OK: save and close
  EXPECT_FALSE(IsValidObject(gump, __FILE__, __LINE__));
  EXPECT_EQ(g_optAlwaysRun, 1);
  EXPECT_EQ(g_soundVolume, 127);
  EXPECT_EQ(g_optChatFontNumber, 0);
  EXPECT_STREQ(g_optItemPropsMode, "Single Click");
  const std::string global = readFile("kz.cfg");
  EXPECT_EQ(global.rfind("# kept comment\r\nSomethingElse=42\r\n", 0), 0u) << global;
  EXPECT_NE(global.find("AlwaysRun=on"), std::string::npos);
  EXPECT_NE(global.find("SoundVol=127"), std::string::npos);
  EXPECT_NE(global.find("ItemPropsMode=Single Click"), std::string::npos);
  const std::string character = readFile(copy);
  EXPECT_EQ(character.rfind("OtherCharacterLine=7\r\n", 0), 0u) << character;
  EXPECT_NE(character.find("AlwaysRun=on"), std::string::npos);
  // Start-up again: the variables from the file, a new window showing them.
  ResetConfigDefaults();
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  OptionsGump* again = open();
  auto fresh = TabControls(*again, 0);
  EXPECT_EQ(static_cast<OptionCheckbox*>(fresh[0])->value, 1);
  EXPECT_EQ(static_cast<OptionSlider*>(fresh[2])->value, 127);
  EXPECT_EQ(static_cast<OptionUnifont*>(fresh[3])->value, 0);
  EXPECT_EQ(static_cast<OptionRadio*>(fresh[4])->value, u"Single Click");
  EXPECT_EQ(PagePixel(*again, 71, RowTop(*again, fresh[0])), 0x1000 + 211) << "the box shows set";
  (void)globalBefore;
  g_chosenShardName.clear();
  CopyToField(g_accountName, sizeof g_accountName, "");
}

TEST_F(OptionsTest, CancelAndARightClickChangeNoByteAndNoVariable) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "cancel" : "right click");
    const std::string before = readFile("kz.cfg");
    OptionsGump* gump = open();
    auto rows = TabControls(*gump, 0);
    Click(gump, 75, RowTop(*gump, rows[0]) + 1);
    EXPECT_EQ(static_cast<OptionCheckbox*>(rows[0])->value, 1);
    if (way == 0) {
      Click(gump, kCancelX, 410);
    } else {
      gump->onRightMouseUp(300, 300);
    }
    EXPECT_FALSE(IsValidObject(gump, __FILE__, __LINE__));
    EXPECT_EQ(g_optAlwaysRun, 0);
    EXPECT_EQ(readFile("kz.cfg"), before);
  }
}

TEST_F(OptionsTest, AnUnwritableSettingsFileStaysWhole) {
  const std::string before = readFile("kz.cfg");
  // The temporary file cannot be made: a folder stands where it would go.
  std::filesystem::create_directories(path("kz.cfg.tmp"));
  OptionsGump* gump = open();
  Click(gump, 75, RowTop(*gump, TabControls(*gump, 0)[0]) + 1);
  Click(gump, kApply, 410);  // Apply
  EXPECT_EQ(readFile("kz.cfg"), before);
}

TEST_F(OptionsTest, ANextStartSettingBringsTheRestartNotice) {
  OptionsGump* gump = open();
  auto rows = TabControls(*gump, 0);
  Click(gump, kApply, 410);  // Apply with nothing changed
  EXPECT_TRUE(LiveMessageBoxes().empty());
  Click(gump, 75, RowTop(*gump, rows[1]) + 1);  // UnicodeSpeech$
  Click(gump, kApply, 410);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(g_optUnicodeSpeech, 0) << "it takes effect at the next start";
}

TEST_F(OptionsTest, DefaultsResetTheCurrentTabOnly) {
  g_optAlwaysRun = 1;
  g_optHighlightColor[0] = 5;
  OptionsGump* gump = open();
  Click(gump, kDefaults, 410);  // Defaults
  EXPECT_EQ(static_cast<OptionCheckbox*>(TabControls(*gump, 0)[0])->value, 0);
  EXPECT_EQ(static_cast<OptionColor*>(TabControls(*gump, 1)[0])->value, 5);
  EXPECT_EQ(g_optAlwaysRun, 1) << "nothing applies before OK";
  // A box already at its default leaves the page as it was.
  const std::vector<uint16_t> page = gump->layers[0].bitmap->pixels;
  Click(gump, kDefaults, 410);
  EXPECT_EQ(gump->layers[0].bitmap->pixels, page);
}

TEST_F(OptionsTest, TabsSwitchByTheirPicturesAndTab2HasNone) {
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 2 * 66 + 5);
  EXPECT_EQ(gump->currentTab, 0) << "tab 2 has no picture";
  Click(gump, gump->width - 57 + 5, 45 + 4 * 66 + 5);
  EXPECT_EQ(gump->currentTab, 9);
  EXPECT_EQ(gump->page, 9);
  Click(gump, 10 + 5, 45 + 4 * 66 + 5);
  EXPECT_EQ(gump->currentTab, 4);
  EXPECT_EQ(gump->page, 4);
  Click(gump, 10 + 5, 45 + 5);
  EXPECT_EQ(gump->page, 0);
  // The current tab's picture is the first of its pair.
  EXPECT_EQ(PagePixel(*gump, 10 + 1, 45 + 1), 0x3000 + 217);
  EXPECT_EQ(PagePixel(*gump, 10 + 1, 45 + 66 + 1), 0x3000 + 220);
}

// The filter page's commands with and without the password lock.
struct FilterCase {
  bool locked;
  const char* typed;
  int command;
  bool acts;
};

TEST_F(OptionsTest, FilterCommandsAskForThePasswordOnlyWhenLocked) {
  const FilterCase cases[] = {{false, "", 2, true},  {false, "", 3, true},  {false, "", 6, true},
                              {false, "", 7, true},  {true, "bad", 2, false}, {true, "bad", 3, false},
                              {true, "bad", 6, false}, {true, "bad", 7, false}, {true, "Secret", 2, true},
                              {true, "Secret", 3, true}, {true, "Secret", 6, true}, {true, "secret", 7, false}};
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + (c.locked ? " locked " : " open ") + c.typed);
    g_optFilterPWOn = c.locked ? 1 : 0;
    g_optObscenityFilter = 0;
    CopyToField(g_filterPassword, sizeof g_filterPassword, "Secret");
    OptionsGump* gump = open();
    gump->selectTab(9);
    gump->passwordEntry->setText(c.typed);
    gump->onCommand(c.command);
    const bool refused = !LiveMessageBoxes().empty();
    EXPECT_EQ(refused, !c.acts);
    switch (c.command) {
      case 2: EXPECT_EQ(gump->profanityList->page, c.acts ? 9 : 99); break;
      case 3: EXPECT_EQ(gump->page, c.acts ? 50 : 9); break;
      case 6: EXPECT_EQ(gump->obscenityToggle->state(), c.acts ? 1 : 0); break;
      case 7: EXPECT_EQ(gump->passwordLockToggle->state(), c.acts ? (c.locked ? 0 : 1) : (c.locked ? 1 : 0)); break;
    }
    // The commands act on the settings at once (before OK or Apply).
    EXPECT_EQ(g_optObscenityFilter, c.command == 6 && c.acts ? 1 : 0);
    EXPECT_EQ(g_optFilterPWOn, c.command == 7 && c.acts ? !c.locked : c.locked);
    DestroyAllGumps();
    FreeDeadGumps();
  }
}

// The filter page's toggles and password page change the settings themselves when clicked; Cancel
// keeps them, and the lock they set guards the next toggle.
TEST_F(OptionsTest, FilterTogglesAndANewPasswordActAtOnce) {
  const std::string before = readFile("kz.cfg");
  OptionsGump* gump = open();
  Click(gump, gump->width - 57 + 5, 45 + 4 * 66 + 5);  // tab 9
  ASSERT_EQ(gump->page, 9);
  Click(gump, 128 + 5, 110 + 5);  // the obscenity filter
  EXPECT_EQ(g_optObscenityFilter, 1);
  Click(gump, 300 + 5, 242 + 5);  // change password
  ASSERT_EQ(gump->page, 50);
  gump->newPassword->setText("pw");
  gump->confirmPassword->setText("pw");
  Click(gump, 305 + 5, 226 + 5);  // its OK
  EXPECT_EQ(gump->page, 9);
  EXPECT_STREQ(g_filterPassword, "pw");
  Click(gump, 128 + 5, 242 + 5);  // the lock
  EXPECT_EQ(g_optFilterPWOn, 1);
  // Locked: a toggle without the password is refused and checks the setting's password.
  Click(gump, 128 + 5, 110 + 5);
  EXPECT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(g_optObscenityFilter, 1);
  DestroyAllGumps();
  FreeDeadGumps();
  gump = open();
  gump->selectTab(9);
  gump->passwordEntry->setText("pw");
  Click(gump, 128 + 5, 110 + 5);
  EXPECT_EQ(g_optObscenityFilter, 0);
  Click(gump, kCancelX, 410);
  EXPECT_EQ(g_optObscenityFilter, 0);
  EXPECT_EQ(g_optFilterPWOn, 1);
  EXPECT_STREQ(g_filterPassword, "pw");
  EXPECT_EQ(readFile("kz.cfg"), before) << "the file is written when saved";
}

TEST_F(OptionsTest, ANewPasswordNeedsItsConfirmationAndIsSavedEncoded) {
  OptionsGump* gump = open();
  gump->selectTab(9);
  gump->onCommand(3);
  ASSERT_EQ(gump->page, 50);
  gump->newPassword->setText("abc");
  gump->confirmPassword->setText("abd");
  gump->onCommand(5);
  EXPECT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(gump->page, 50);
  gump->confirmPassword->setText("abc");
  gump->onCommand(5);
  EXPECT_EQ(gump->page, 9);
  gump->onCommand(7);  // lock on
  gump->onCommand(22);
  EXPECT_STREQ(g_filterPassword, "abc");
  EXPECT_EQ(g_optFilterPWOn, 1);
  const std::string saved = readFile("kz.cfg");
  EXPECT_NE(saved.find("FilterPassword=" + EncodePassword("abc")), std::string::npos) << saved;
  EXPECT_NE(saved.find("FilterPWOn=on"), std::string::npos);
}

TEST_F(OptionsTest, WordListsAreSavedWithinTheirSlots) {
  OptionsGump* gump = open();
  gump->selectTab(9);
  // The ignore list holds 20 names and its "(new)" row; longer names are cut at 29 characters.
  EditListGump* ignore = gump->ignoreList;
  InputControl* newRow = ignore->rows().back();
  ASSERT_EQ(newRow->text(), "(new)");
  for (int i = 0; i < 25; ++i) {
    InputControl* row = ignore->rows().back();
    row->setText(std::string(40, static_cast<char>('a' + i)));
    row->number = 1000 + i;
    ignore->onChildChanged(row);
  }
  EXPECT_EQ(static_cast<int>(ignore->rows().size()), kMaxIgnoreEntries + 1);
  // The profanity list: 130 words of 40 characters typed, 120 slots of 29 kept.
  UnicodeEditListGump* words = gump->profanityList;
  for (int i = 0; i < 130; ++i) words->addLine(std::u16string(40, static_cast<char16_t>(u'A' + i % 26)), 0);
  gump->onCommand(22);
  EXPECT_EQ(g_ignoreCount, kMaxIgnoreEntries);
  EXPECT_EQ(std::string(g_ignoreList[0].name), std::string(29, 'a'));
  EXPECT_EQ(g_ignoreList[0].serial, 1000u);
  EXPECT_LE(g_obsceneWordCount, kMaxObsceneWords);
  for (int i = 0; i < g_obsceneWordCount; ++i) EXPECT_EQ(g_obsceneWords[i][kWordSlotSize - 1], 0);
  // Read back from the files as start-up does.
  g_ignoreCount = 0;
  LoadWordLists();
  EXPECT_EQ(g_ignoreCount, kMaxIgnoreEntries);
  EXPECT_EQ(g_ignoreList[19].serial, 1019u);
}

TEST_F(OptionsTest, EditListRowsGrowAndShrink) {
  OptionsGump* gump = open();
  EditListGump* list = gump->ignoreList;
  ASSERT_EQ(list->rows().size(), 1u);
  InputControl* row = list->rows().back();
  row->setText("Bob");
  list->onChildChanged(row);
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->rows().back()->text(), "(new)");
  // Delete on the "(new)" row does nothing; on an ordinary row it removes it.
  list->onChildPressed(list->rows().back());
  list->onKey(0xE000 + 46);
  EXPECT_EQ(list->rows().size(), 2u);
  list->onChildPressed(row);
  row->setText("");
  list->onChildChanged(row);
  EXPECT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(list->dataRows().size(), 0u);
}

TEST_F(OptionsTest, TypingIntoTheNewRowStartsFromAnEmptyText) {
  OptionsGump* gump = open();
  gump->selectTab(9);
  EditListGump* list = gump->ignoreList;
  InputControl* row = list->rows().back();
  row->onMouseDown(2, 2);
  row->onMouseUp(2, 2);
  ASSERT_EQ(g_keyboardFocusGump, row);
  for (char c : std::string("Bob")) row->onKey(c);
  EXPECT_EQ(row->text(), "Bob");
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->rows().back()->text(), "(new)");
  gump->onCommand(22);
  ASSERT_EQ(g_ignoreCount, 1);
  EXPECT_STREQ(g_ignoreList[0].name, "Bob");
}

TEST_F(OptionsTest, ScrollingSkipsRowsOfTheCurrentTab) {
  OptionsGump* gump = open();
  EXPECT_EQ(gump->scrollRange, 4);
  gump->scrollStep(1, nullptr);
  EXPECT_EQ(gump->scrollPosition, 1);
  // The first row on the page is now "UnicodeSpeech$": a click there flips it, not "AlwaysRun".
  gump->onMouseDown(75, 105);
  gump->onMouseUp(75, 105);
  auto rows = TabControls(*gump, 0);
  EXPECT_EQ(static_cast<OptionCheckbox*>(rows[0])->value, 0);
  EXPECT_EQ(static_cast<OptionCheckbox*>(rows[1])->value, 1);
  for (int i = 0; i < 10; ++i) gump->scrollStep(1, nullptr);
  EXPECT_EQ(gump->scrollPosition, 4);
  gump->scrollTo(0, 100, nullptr);
  EXPECT_EQ(gump->scrollPosition, 0);
  gump->selectTab(9);
  EXPECT_EQ(gump->scrollRange, 0) << "the coded pages do not scroll";
}

TEST_F(OptionsTest, IgnoreRowsStandOnTheListsLines) {
  OptionsGump* gump = open();
  EditListGump* list = gump->ignoreList;
  for (int i = 0; i < 5; ++i) list->addRow("n" + std::to_string(i), 0);
  std::vector<int> ys;
  for (InputControl* row : list->rows()) ys.push_back(row->y);
  EXPECT_EQ(ys, (std::vector<int>{3, 20, 38, 55, 73, 88}));
}

TEST_F(OptionsTest, TheSkillChoiceListOffersUsableSkillsInNameOrder) {
  SkillTable saved = g_skillTable;
  g_skillTable = SkillTable{};
  g_skillTable.count = 3;
  const char* names[] = {"Tailoring", "Alchemy", "Hiding"};
  for (int i = 0; i < 3; ++i) std::strcpy(g_skillTable.skills[i].name, names[i]);
  g_skillTable.skills[0].flags = 0x01;
  g_skillTable.skills[1].flags = 0x00;
  g_skillTable.skills[2].flags = 0x01;
  g_skillTable.nameOrder[0] = 1;
  g_skillTable.nameOrder[1] = 2;
  g_skillTable.nameOrder[2] = 0;
  EXPECT_EQ(MacroChoices(13), (std::vector<std::pair<int, std::string>>{{2, "Hiding"}, {0, "Tailoring"}}));
  // A step of UseSkill for skill 1 (not usable) shows the first usable skill after it.
  auto* step = new MacroCmdGump(10, 0, 270, 26, 13, 1, u"");
  AddGump(step, nullptr);
  EXPECT_EQ(step->subAction(), 2);
  step->destroy();
  g_skillTable = saved;
}

// Opening the macro tab and pressing OK writes back every stored macro byte for byte, with skills
// whose name order differs from their index order (a UseSkill step shows and keeps its own skill).
TEST_F(OptionsTest, OpeningTheMacroTabAndPressingOkKeepsEveryStoredMacroByte) {
  SkillTable saved = g_skillTable;
  g_skillTable = SkillTable{};
  g_skillTable.count = 4;
  const char* names[] = {"Tailoring", "Alchemy", "Hiding", "Mining"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(g_skillTable.skills[i].name, names[i]);
    g_skillTable.skills[i].flags = 0x01;
  }
  const uint8_t byName[] = {1, 2, 3, 0};
  std::copy(std::begin(byName), std::end(byName), g_skillTable.nameOrder);
  writeFile("keynames.txt", "Esc\r\nF1\r\nF2\r\nF3\r\n");
  MacroRecord first;
  first.keyData = 1u << 16;
  first.actionCount = 5;
  first.actions[0] = {13, 0, u""};  // Tailoring
  first.actions[1] = {13, 3, u""};  // Mining
  first.actions[2] = {1, 0, u"hello"};
  first.actions[3] = {13, 1, u""};  // Alchemy
  first.actions[4] = {5, 4, u""};
  MacroRecord second;
  second.keyData = 2u << 16;
  second.shift = true;
  second.actionCount = 2;
  second.actions[0] = {13, 2, u""};  // Hiding
  second.actions[1] = {13, 0, u""};
  const std::string stored = BuildMacrosFile({first, second});
  writeFile("macros.txt", stored);
  LoadMacros();
  ASSERT_EQ(CopyMacroList().size(), 2u);
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 4 * 66 + 5);  // the macro tab
  ASSERT_EQ(gump->page, 4);
  EXPECT_EQ(gump->macroList->steps()[0]->choiceField->text(), "Tailoring");
  Click(gump, 367 + 5, 111 + 5);  // next macro
  EXPECT_EQ(gump->macroList->steps()[1]->choiceField->text(), "Tailoring");
  Click(gump, kOkX, 410);
  EXPECT_FALSE(IsValidObject(gump, __FILE__, __LINE__));
  EXPECT_EQ(readFile("macros.txt"), stored);
  g_skillTable = saved;
}

TEST_F(OptionsTest, SavingKeepsAMacroWithNoKeyAndNoActions) {
  writeFile("keynames.txt", "Esc\r\nF1\r\n");
  MacroRecord bound;
  bound.keyData = 1u << 16;
  bound.actionCount = 1;
  bound.actions[0] = {1, 0, u"hi"};
  ReplaceMacroList({bound});
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 4 * 66 + 5);  // the macro tab
  Click(gump, 162 + 5, 111 + 5);         // add
  ASSERT_EQ(gump->macros.size(), 2u);
  Click(gump, kOkX, 410);
  EXPECT_EQ(CopyMacroList().size(), 2u);
  EXPECT_EQ(readFile("macros.txt"), BuildMacrosFile({bound, MacroRecord{}}));
}

MacroRecord MacroWith(int actions, uint32_t scan) {
  MacroRecord m;
  m.keyData = scan << 16;
  m.actionCount = actions;
  for (int i = 0; i < actions; ++i) m.actions[static_cast<size_t>(i)] = {1, 0, u"hi"};
  return m;
}

TEST_F(OptionsTest, AStepsParameterFollowsItsAction) {
  struct Case {
    int action, subAction;
    const char* shown;  // the choice field's text; "text" for a text field, "" for none
  };
  const Case cases[] = {{1, 0, "text"},        {28, 0, "text"},          {5, 0, "NW (top)"},   {5, 3, "E (bottomright)"},
                        {8, 0, "Configuration"}, {11, 3, "Journal"},      {24, 0, "Right Hand"}, {24, 1, "Left Hand"},
                        {49, 3, "Valor"},      {49, 0, "Honor"},          {18, 0, ""},           {0, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto* step = new MacroCmdGump(10, 0, 270, 26, c.action, c.subAction, u"hello");
    AddGump(step, nullptr);
    const std::string shown = c.shown;
    EXPECT_EQ(step->actionField->text(), GetMacroActionName(c.action));
    if (shown == "text") {
      ASSERT_NE(step->textField, nullptr);
      EXPECT_EQ(step->text(), u"hello");
      EXPECT_EQ(step->choiceField, nullptr);
    } else if (shown.empty()) {
      EXPECT_EQ(step->textField, nullptr);
      EXPECT_EQ(step->choiceField, nullptr);
    } else {
      ASSERT_NE(step->choiceField, nullptr);
      EXPECT_EQ(step->choiceField->text(), shown);
    }
    step->destroy();
  }
}

TEST_F(OptionsTest, TheMacroListScrollsItsSteps) {
  ReplaceMacroList({MacroWith(6, 1)});
  OptionsGump* gump = open();
  gump->selectTab(4);
  MacroListGump* list = gump->macroList;
  ASSERT_EQ(list->steps().size(), 7u);
  // The 70-pixel list shows two steps (y 14 and 40); the rest wait below.
  EXPECT_TRUE(list->steps()[1]->active);
  EXPECT_FALSE(list->steps()[2]->active);
  EXPECT_TRUE(list->downButton->active);
  EXPECT_FALSE(list->upButton->active);
  list->scrollDown();
  EXPECT_FALSE(list->steps()[0]->active);
  EXPECT_TRUE(list->steps()[2]->active);
  EXPECT_TRUE(list->upButton->active);
  for (int i = 0; i < 20; ++i) list->scrollDown();
  EXPECT_TRUE(list->steps().back()->active) << "the last step stays in view";
  for (int i = 0; i < 20; ++i) list->scrollUp();
  EXPECT_TRUE(list->steps()[0]->active);
  EXPECT_EQ(list->steps()[0]->y, 14);
}


// A click on a step's row or on the list of steps, made as the player makes it (a press, then its
// release, through the mouse routing): the press ends with its release, so the next press on a tab
// reaches that tab, and the screen shows it chosen.
TEST_F(OptionsTest, AClickOnTheMacroStepsLetsTheNextPressReachTheTabs) {
  viewtest::ResetView();
  testsupport::PresentedScreen screen;
  ReplaceMacroList({MacroWith(2, 1)});
  // The list stands at (130, 220), 314 x 70; its steps at y 14 and 40 of it, 270 x 26, their fields
  // at their left.
  const struct {
    const char* where;
    int x, y;
  } places[] = {{"a step's row, right of its fields", 130 + 10 + 200, 220 + 14 + 13},
                {"the list below its steps", 130 + 150, 220 + 67}};
  const auto click = [](OptionsGump* gump, int x, int y) {
    GetGumpAbsolutePosition(gump, x, y);
    OnLeftButtonDown(x, y);
    OnLeftButtonUp(x, y);
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    OptionsGump* gump = open();
    click(gump, 10 + 5, 45 + 4 * 66 + 5);  // the macro tab
    ASSERT_EQ(gump->page, 4);
    click(gump, place.x, place.y);
    click(gump, 10 + 5, 45 + 5);  // tab 0
    screen.take();
    // The chosen tab shows the first picture of its pair.
    EXPECT_EQ(screen.at(gump->x + 10 + 1, gump->y + 45 + 1), 0x3000 + 217) << "tab 0 chosen";
    EXPECT_EQ(screen.at(gump->x + 10 + 1, gump->y + 45 + 4 * 66 + 1), 0x3000 + 237) << "the macro tab let go";
    gump->destroy();
    FreeDeadGumps();
  }
}

// The list of a step's action, opened as the player opens it (a click on the field showing "Walk",
// through the mouse routing): its rows show in the first frame after the click, and a press on
// another tab ends it, so that the screen shows the new page and what lies below the window where
// the list stood, as where it never opened.
TEST_F(OptionsTest, TheStepsActionListShowsItsRowsAtOnceAndEndsAtAPressElsewhere) {
  // The demo's screen: the list, opened low on the macro page, reaches below the window.
  viewtest::ResetView({1024, 768}, {1024, 768});
  struct ViewBack {
    ~ViewBack() { viewtest::ResetView(); }
  } viewBack;
  testsupport::PresentedScreen screen;
  MacroRecord walk;
  walk.actionCount = 1;
  walk.actions[0] = {5, 2, u""};
  ReplaceMacroList({walk});
  const auto click = [](int x, int y) {
    OnLeftButtonDown(x, y);
    OnLeftButtonUp(x, y);
  };
  const auto clickIn = [&click](OptionsGump* gump, int x, int y) {
    GetGumpAbsolutePosition(gump, x, y);
    click(x, y);
  };
  constexpr int kTab0[2] = {10 + 5, 45 + 5}, kMacroTab[2] = {10 + 5, 45 + 4 * 66 + 5};
  OptionsGump* gump = open();
  // The screen as tab 0 shows it after a visit to the macro page where no list opened.
  clickIn(gump, kMacroTab[0], kMacroTab[1]);
  clickIn(gump, kTab0[0], kTab0[1]);
  ASSERT_EQ(gump->page, 0);
  screen.take();
  const auto shownIn = [&screen](const Rect& area) {
    std::vector<uint16_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) pixels.push_back(screen.at(x, y));
    return pixels;
  };
  const std::vector<uint16_t> before = shownIn(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height});

  clickIn(gump, kMacroTab[0], kMacroTab[1]);
  ASSERT_EQ(gump->page, 4);
  InputControl* field = gump->macroList->steps()[0]->actionField;
  ASSERT_EQ(field->text(), "Walk");
  int fx = 0, fy = 0;
  GetGumpAbsolutePosition(field, fx, fy);
  click(fx + field->width / 2, fy + field->height / 2);
  Gump* list = FirstTopLevelGump([](const Gump& g) { return std::string(g.typeName()) == "scrollchoice gump"; });
  ASSERT_NE(list, nullptr) << "no list opened";
  int lx = 0, ly = 0;
  GetGumpAbsolutePosition(list, lx, ly);
  int w = 0, rowHeight = 0, baseline = 0;
  MeasureAsciiText(5, "Aq", &w, &rowHeight, &baseline);
  ASSERT_GT(rowHeight, 0);
  screen.take();
  // The first row names the first action, in the rows' colour, whole in its row.
  EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(5, 902, GetMacroActionName(1)),
                                Rect{lx + 20, ly + 10, lx + list->width - 20, ly + 10 + rowHeight}))
      << "the list opened without its rows";
  // No row stands cut by the bottom of the rows (20, 10) to (w - 20, h - 30): below the last whole
  // row the list shows none of the rows' ink.
  const int rowsTop = ly + 10, rowsBottom = ly + list->height - 30;
  const int cutTop = rowsTop + (rowsBottom - rowsTop) / rowHeight * rowHeight;
  ASSERT_LT(cutTop, rowsBottom) << "the rows fill the area whole: this shows nothing";
  std::set<uint16_t> rowInk;
  for (uint16_t p : testsupport::AsciiTextPicture(5, 902, "OpenDoor UseSkill").pixels)
    if (p != 0) rowInk.insert(p);
  for (uint16_t ink : rowInk)
    EXPECT_EQ(screen.count(Rect{lx + 20, cutTop, lx + list->width - 20, rowsBottom}, ink), 0)
        << "a row is cut at the bottom of the list";
  ASSERT_LT(gump->y + gump->height, ly + list->height) << "the list lies within the window: this shows nothing";

  clickIn(gump, kTab0[0], kTab0[1]);
  ASSERT_EQ(gump->page, 0);
  screen.take();
  EXPECT_TRUE(shownIn(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}) == before)
      << "the list still stands after the press on tab 0";
}

TEST_F(OptionsTest, AFullMacroShowsNoEmptyStepAndAShorterOneShowsOne) {
  ReplaceMacroList({MacroWith(10, 59), MacroWith(9, 60)});
  OptionsGump* gump = open();
  gump->selectTab(4);
  EXPECT_EQ(gump->macroList->steps().size(), 10u);
  gump->onCommand(13);  // next
  EXPECT_EQ(gump->macroList->steps().size(), 10u);
  EXPECT_EQ(gump->macroList->steps().back()->action(), 0);
  gump->onCommand(12);  // previous
  EXPECT_EQ(gump->macroList->steps().back()->action(), 1);
  // Removing a step of the full macro brings the empty step back.
  gump->macroList->steps()[3]->chooseAction(kMacroActionNone);
  ASSERT_EQ(gump->macroList->steps().size(), 10u);
  EXPECT_EQ(gump->macroList->steps().back()->action(), 0);
  EXPECT_EQ(gump->macros[0].actionCount, 9);
}

TEST_F(OptionsTest, TheModifierBoxesSetTheMacrosFlags) {
  ReplaceMacroList({MacroWith(1, 1)});
  OptionsGump* gump = open();
  Click(gump, 10 + 5, 45 + 4 * 66 + 5);  // tab 4
  ASSERT_EQ(gump->page, 4);
  Click(gump, 258 + 5, 130 + 5);  // Shift
  Click(gump, 258 + 5, 186 + 5);  // Ctrl
  EXPECT_TRUE(gump->macros[0].shift);
  EXPECT_FALSE(gump->macros[0].alt);
  EXPECT_TRUE(gump->macros[0].ctrl);
  EXPECT_FALSE(g_macroList->shift) << "nothing applies before OK";
  Click(gump, kOkX, 410);
  EXPECT_TRUE(g_macroList->shift);
  EXPECT_TRUE(g_macroList->ctrl);
}

TEST_F(OptionsTest, MacroCommandsAddDeleteAndSaveTheList) {
  writeFile("keynames.txt", "Esc\r\nF1\r\nF2\r\n");
  ReplaceMacroList({MacroWith(2, 1)});
  OptionsGump* gump = open();
  gump->selectTab(4);
  EXPECT_EQ(gump->keyEntry->text(), "F1");
  gump->onCommand(10);  // add
  EXPECT_EQ(gump->macros.size(), 2u);
  EXPECT_EQ(gump->currentMacro, 1);
  EXPECT_EQ(gump->keyEntry->text(), "Esc") << "an empty macro has scan code 0";
  // The key entry takes a captured key; a step chooses an action.
  g_capturedKey = {0x71, 2u << 16};
  gump->onChildChanged(gump->keyEntry);
  EXPECT_EQ(gump->keyEntry->text(), "F2");
  gump->macroList->steps()[0]->chooseAction(6);
  EXPECT_EQ(gump->macros[1].actionCount, 1);
  EXPECT_EQ(gump->macroList->steps().size(), 2u) << "an empty step follows the lowest";
  gump->onCommand(11);  // delete the current one
  EXPECT_EQ(gump->macros.size(), 1u);
  EXPECT_EQ(gump->currentMacro, 0);
  EXPECT_EQ(g_macroList->actionCount, 2) << "nothing applies before OK";
  gump->onCommand(10);
  gump->macroList->steps()[0]->chooseAction(32);
  g_capturedKey = {0x70, 1u << 16};
  gump->onChildChanged(gump->keyEntry);
  StartMacro(0);
  gump->onCommand(22);
  EXPECT_EQ(g_runningMacro, -1) << "a save stops the macro that steps through the old list";
  std::vector<MacroRecord> saved = CopyMacroList();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].actions[0].type, 32);
  EXPECT_EQ(saved[1].keyCode, 0x70u);
}

// OK with a macros file that cannot be written: the old file stays whole, a box tells the player, and
// the window stays open with the edits for another try; once the file can be written OK saves and closes.
TEST_F(OptionsTest, OkWithAMacrosFileThatCannotBeWrittenTellsThePlayerAndKeepsTheWindow) {
  writeFile("keynames.txt", "Esc\r\nF1\r\nF2\r\n");
  writeFile("macros.txt", "F1 0 0 0\nAlwaysRun\n########\n");
  const std::string before = readFile("macros.txt");
  const std::string path = FindSettingsFile("macros.txt");
  ASSERT_FALSE(path.empty());
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  OptionsGump* gump = open();
  Click(gump, kOkX, 410);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  EXPECT_EQ(readFile("macros.txt"), before);
  const auto boxes = LiveMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text(), u"Cannot open file 'macros.txt' for writing.");
  EXPECT_TRUE(IsValidObject(gump, __FILE__, __LINE__)) << "the window closed over the lost edits";
  DismissWaitingGump(boxes[0]);
  Click(gump, kOkX, 410);
  EXPECT_FALSE(IsValidObject(gump, __FILE__, __LINE__));
  EXPECT_TRUE(LiveMessageBoxes().empty());
}

}  // namespace
}  // namespace optionstest
