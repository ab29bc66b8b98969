// The creation screens as the player walks them: the profession screen's buttons and sliders, the
// appearance screen's choices and preview, the start location map, and the Next and Back actions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/random.h"
#include "datagen/creation_art.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "login/appearance_styles.h"
#include "login/char_creation_gump.h"
#include "login/creation_road.h"
#include "login/login_screens.h"
#include "login/new_character.h"
#include "login/profession_gump.h"
#include "login/professions.h"
#include "login/screen_fixture.h"
#include "login/start_location_gump.h"
#include "login/start_locations.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "settings/server_config_files.h"
#include "shell/main_window.h"
#include "support/screen_text.h"
#include "windows/skills.h"

namespace {

using logintest::ScreenTest;

// Shared ground for the creation tests. Globals hold the screens, the new character's record, the
// custom-profession switch and the account flags, so SetUp and TearDown both bring them back to a
// known state. Game messages go to `sent` instead of a connection, which lets a test check that
// nothing was committed as well as what was.
class CreationScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    LoadHues();
    LoadSkillNames();
    ClearProfessions();
    g_newCharacterData = NewCharacterData{};
    g_customProfession = 0;
    // Each message is copied into a vector of its own, so a test can read it after the sender's
    // buffer is gone.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    // The sink captured `this`, so it is removed before the fixture goes away; a later message
    // would otherwise reach a dead object.
    SetGameMessageSink(nullptr);
    CloseCreationScreens();
    ServerConfigFiles::setCharacterUsesServerFiles(0);  // the create step turns it on
    // Both account settings are cleared because elf tests switch them on; left set, they would let
    // a later test's elf go on where a disabled Next button is expected.
    SetClientFeatureFlags(0);
    SetCharacterListFlags(0);
    g_editServerAddress = 0;
    ClearProfessions();
    g_newCharacterData = NewCharacterData{};
    ScreenTest::TearDown();
  }
  // Calls the gump's own handlers with positions local to it, bypassing the mouse routing. A
  // failed assertion here ends just this helper, not the calling test, so callers still check the
  // outcome themselves.
  static void Click(Gump* gump, int x = 1, int y = 1) {
    ASSERT_TRUE(gump && KZ_IS_VALID(gump));
    gump->onMouseDown(x, y);
    // The press may already have destroyed the gump, so the release goes out only if it is still
    // alive.
    if (KZ_IS_VALID(gump)) gump->onMouseUp(x, y);
  }
  // Finds a button by its profession's `desc`. Zero stands for the custom button, which carries no
  // profession. When the current level has no such button the result is null, and Click reports
  // that as a failure.
  static ProfessionButton* ButtonFor(int32_t desc) {
    for (ProfessionButton* b : g_professionGump->buttons) {
      if (desc == 0 ? b->profession == nullptr : (b->profession && b->profession->desc == desc)) return b;
    }
    return nullptr;
  }
  // The appearance screen reached through the listed profession "Ranger".
  CharCreationGump* Appearance() {
    OpenProfessionScreen();
    Click(ButtonFor(1));
    // An ASSERT cannot be used in a function that returns a value, so this records the failure and
    // the callers stop on a null result with their own ASSERT.
    EXPECT_NE(g_charCreationGump, nullptr);
    return g_charCreationGump;
  }
  static std::vector<WaitingGump*> Boxes() { return LiveMessageBoxes(); }
  static std::u16string BoxText(WaitingGump* box) { return box->text(); }
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(CreationScreensTest, AListedProfessionTakesItsStatsAndSkillsAndOpensTheAppearanceScreen) {
  OpenProfessionScreen();
  ProfessionGump* screen = g_professionGump;
  ASSERT_EQ(screen->buttons.size(), 3u) << "the category, Ranger and the custom button";
  Click(ButtonFor(1));
  ASSERT_NE(g_charCreationGump, nullptr);
  EXPECT_FALSE(screen->active) << "the profession screen waits behind";
  const NewCharacterData& d = g_newCharacterData;
  // The stats add up to 80 and the three skill values below to 100. The end-to-end test finds
  // these same nine numbers in the create message.
  EXPECT_EQ((std::vector<int>{d.strength, d.dexterity, d.intelligence}), (std::vector<int>{35, 35, 10}));
  EXPECT_EQ((std::vector<int>{d.skills[0], d.skillValues[0], d.skills[1], d.skillValues[1], d.skills[2],
                              d.skillValues[2]}),
            (std::vector<int>{31, 30, 38, 30, 10, 40}));
  EXPECT_EQ(d.professionChoice, 1);
  EXPECT_EQ(g_customProfession, 0);
}

TEST_F(CreationScreensTest, ACategoryOpensItsChildrenAndAskForDistinctSkillsFirst) {
  OpenProfessionScreen();
  Click(ButtonFor(8));
  ProfessionGump* screen = g_professionGump;
  // The two children are Smith (first) and the locked weaver that the next test clicks; the custom
  // button belongs to the top level and is gone here.
  ASSERT_EQ(screen->buttons.size(), 2u);
  EXPECT_EQ(screen->buttons[0]->profession->name, "Smith");
  // The skills of a fresh screen (0, 0, 0) are not distinct: the refusal stands over the children.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(BoxText(Boxes()[0]), u"You must have three unique skills chosen!");
  EXPECT_EQ(g_charCreationGump, nullptr);
  DismissWaitingGump(Boxes()[0]);
  EXPECT_TRUE(screen->active) << "dismissing the box brings the screen back";

  // The up-one-level area returns to the top level.
  int w = 0, h = 0;
  GetGumpSize(5545, w, h);
  // The press alone changes the level; no release is sent. The count of three below is that of the
  // freshly opened screen.
  screen->onMouseDown(232, 52);
  EXPECT_EQ(screen->buttons.size(), 3u);
}

TEST_F(CreationScreensTest, LockedProfessionsAnswerWithTheirRefusalAndStay) {
  OpenProfessionScreen();
  Click(ButtonFor(8));
  // Opening the category has already raised the skills refusal. It is dismissed so that the single
  // box counted below can only be the weaver's. Boxes() returns its own vector, so dismissing
  // boxes does not disturb the loop.
  for (WaitingGump* box : Boxes()) DismissWaitingGump(box);
  ProfessionButton* weaver = ButtonFor(4);
  ASSERT_NE(weaver, nullptr);
  Click(weaver);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(BoxText(Boxes()[0]), u"That profession needs an expansion this account does not have.");
  EXPECT_EQ(g_charCreationGump, nullptr);
  EXPECT_EQ(g_professionGump->buttons.size(), 2u) << "the screen stays as it was";
}

TEST_F(CreationScreensTest, TheCustomProfessionPicksSkillsFromTheListAndKeepsTheSums) {
  OpenProfessionScreen();
  ProfessionGump* screen = g_professionGump;
  Click(ButtonFor(0));
  EXPECT_EQ(g_customProfession, 1);
  EXPECT_TRUE(screen->buttons.empty());
  ASSERT_TRUE(screen->statSliders[0]->active && screen->skillLabels[2]->active);
  EXPECT_EQ(screen->skillLabels[0]->text(), "Click here");

  // A label opens the list; a held press on a row picks at the next tick and names the label.
  Click(screen->skillLabels[1]);
  // The second label is used rather than the first, so the checks below also show that the pick
  // lands in the slot whose label opened the list, here slot 1.
  ScrollChoiceList* list = screen->skillList;
  ASSERT_TRUE(list->active);
  const int rowY = list->listRect.top + 1;
  // The press by itself does not pick; the tick that follows does, and hides the list. The release
  // further down therefore reaches a list that is already hidden.
  list->onMouseDown(25, rowY);
  list->onMouseTick();
  EXPECT_FALSE(list->active);
  const int first = list->ids[0];
  EXPECT_EQ(screen->chosenSkills[1], first);
  EXPECT_STREQ(screen->skillLabels[1]->text().c_str(), g_skillTable.skills[first].name);
  EXPECT_EQ(g_newCharacterData.skills[1], first) << "stored at once";
  list->onMouseUp(25, rowY);

  // Stealth is never offered; the list follows the name order.
  ASSERT_GT(list->entryCount, 0);
  // The rows end at `entryCount`, which is the bound to use here rather than the size of `ids`.
  for (int i = 0; i < list->entryCount; ++i) EXPECT_STRNE(g_skillTable.skills[list->ids[size_t(i)]].name, "Stealth");

  // Moving strength from 60 to 20 gives dexterity and intelligence 30 each; the record follows.
  SliderGump* strength = screen->statSliders[0];
  // The value is written directly, so onSliderMoved has to do the balancing; its argument 1 means
  // the first slider, index 0. The stats start at 60, 10 and 10. Taking 40 off strength gives 20
  // to each of the others: 20 + 30 + 30 is again 80.
  strength->value = 20;
  screen->onSliderMoved(1);
  EXPECT_EQ(screen->statSliders[1]->value, 30);
  EXPECT_EQ(screen->statSliders[2]->value, 30);
  EXPECT_EQ(g_newCharacterData.strength, 20);
  EXPECT_EQ(g_newCharacterData.intelligence, 30);
  // A slider changed by the balancing must move its thumb too, or the picture would disagree with
  // the stored value.
  EXPECT_EQ(screen->statSliders[2]->thumb->x, SliderThumbX(30, 60, screen->statSliders[2]->thumbWidth));
}

TEST_F(CreationScreensTest, ARightClickHidesTheSkillListWithoutAPick) {
  OpenProfessionScreen();
  ProfessionGump* screen = g_professionGump;
  Click(ButtonFor(0));
  Click(screen->skillLabels[0]);
  ScrollChoiceList* list = screen->skillList;
  ASSERT_TRUE(list->active);
  list->onRightMouseUp(25, list->listRect.top + 1);
  EXPECT_FALSE(list->active);
  EXPECT_TRUE(KZ_IS_VALID(list)) << "the list is hidden, not destroyed";
  // Zero is the untouched value but also a real skill id, Alchemy's, so this check alone could not
  // rule out a pick. The label's unchanged text settles it.
  EXPECT_EQ(screen->chosenSkills[0], 0);
  EXPECT_EQ(screen->skillLabels[0]->text(), "Click here");
  // The label opens it again.
  Click(screen->skillLabels[0]);
  EXPECT_TRUE(list->active);
}

TEST_F(CreationScreensTest, BackFromTheAppearanceScreenKeepsACustomChoiceAndRenewsAListedOne) {
  OpenProfessionScreen();
  ProfessionGump* custom = g_professionGump;
  Click(ButtonFor(0));
  // Three different ids are written straight into the screen, because ProfessionDone refuses a
  // choice with duplicates and the fresh 0, 0, 0 would not get through.
  custom->chosenSkills[0] = 1, custom->chosenSkills[1] = 2, custom->chosenSkills[2] = 3;
  ProfessionDone();
  ASSERT_NE(g_charCreationGump, nullptr);
  // Escape takes the same way back as the Back button. The test compares pointers to show that the
  // very same profession screen returns, not a new one with equal contents.
  g_charCreationGump->onEscape();
  EXPECT_EQ(g_charCreationGump, nullptr);
  EXPECT_EQ(g_professionGump, custom);
  EXPECT_TRUE(custom->active);
  EXPECT_TRUE(custom->buttons.empty()) << "it still shows the custom choices";

  // The profession screen's Back with the custom profession returns to the top level and stays.
  ProfessionBack();
  EXPECT_EQ(g_professionGump, custom);
  EXPECT_EQ(custom->buttons.size(), 3u);

  // From the top level a listed profession is chosen on the same screen object, so the only
  // difference from the first trip is the kind of profession.
  Click(ButtonFor(1));
  ASSERT_NE(g_charCreationGump, nullptr);
  CharCreationBack();
  EXPECT_NE(g_professionGump, custom) << "a listed profession gives a fresh screen";
  EXPECT_FALSE(KZ_IS_VALID(custom));
}

// The index is carried across tables, not the style's name. In the second case human entry 5
// becomes elf entry 5, "Flower"; a male is not offered that, so the choice falls to "Short". Its
// item is then the elf one, 12225, and not the human 8251.
TEST_F(CreationScreensTest, HairFallsBackWhenTheNewSexOrRaceDoesNotOfferIt) {
  struct Case {
    int startIndex;  // in the human table
    bool toFemale;
    bool toElf;
    const char* expected;
    int expectedItem;
  };
  const Case cases[] = {
      {8, true, false, "Short", 8251},  // "Receding" is not offered to a female
      {5, false, true, "Short", 12225},  // elf entry 5 "Flower" is not offered to a male
      {2, true, false, "Long", 8252},  // offered to both: kept
  };
  for (const Case& c : cases) {
    CharCreationGump* screen = Appearance();
    ASSERT_NE(screen, nullptr);
    // The screen keeps the table position and the item number separately, so both are set to
    // describe the same starting style.
    screen->hairIndex = c.startIndex;
    screen->hairStyle = kHumanHair[c.startIndex].item;
    if (c.toFemale) screen->chooseFemale();
    if (c.toElf) screen->chooseElf();
    const HairStyle& chosen = HairTable(c.toElf)[screen->hairIndex];
    EXPECT_STREQ(chosen.name, c.expected) << c.startIndex;
    EXPECT_EQ(screen->hairStyle, c.expectedItem) << c.startIndex;
    // The closed list shows at most the first ten characters of a name; shorter names such as
    // "Short" pass through substr unchanged.
    EXPECT_EQ(screen->hairList->text(), std::string(chosen.name).substr(0, 10)) << "the list shows it";
    // The next case must start from a new screen with the default male human, not from the sex or
    // race chosen in this one.
    CloseCreationScreens();
  }
}

TEST_F(CreationScreensTest, AnElfWithoutTheAccountFlagCannotGoOn) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  // A valid name is entered first, so that the race is the one thing left to hold the player back.
  screen->nameEntry->setText("Ilsa");
  screen->chooseElf();
  EXPECT_EQ(screen->nextButton->disabled, 1);
  EXPECT_EQ(screen->nextButton->tooltipTextId, 1072217);
  // Enter does nothing while Next is disabled: no map, no commit, no box.
  screen->onEnter();
  EXPECT_EQ(g_startLocationGump, nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(screen->active);

  screen->chooseHuman();
  EXPECT_EQ(screen->nextButton->disabled, 0);
  EXPECT_EQ(screen->nextButton->tooltipTextId, 100045);

  // With the flag and the feature an elf goes on.
  SetCharacterListFlags(1u << 8);
  SetClientFeatureFlags(0x80);
  // Both settings were changed while a human was chosen, so this new choice of race is what makes
  // the button take them into account.
  screen->chooseElf();
  EXPECT_EQ(screen->nextButton->disabled, 0);
}

TEST_F(CreationScreensTest, ThePreviewShowsTheSkinHueAndFacialHairOnlyOnAHumanMale) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  screen->skinHue = 1010;
  screen->beardIndex = 1;
  screen->beardStyle = kBeardStyles[1].item;
  screen->beardHue = 1120;
  // The shift binds before the mask: this takes the top five-bit channel of a 5-5-5 colour as an
  // index from 0 to 31 into the hue's colours. A grey of 0x4210, for instance, would give 16. Grey
  // has equal channels, so any of the three would serve.
  const uint16_t skin = g_hueTable[1010].colors[datagen::kFigureGrey >> 10 & 31];
  const uint16_t beard = g_hueTable[1120].colors[datagen::kFigureGrey >> 10 & 31];
  // With equal colours the chin would look the same with and without the hair, and the cases below
  // would prove nothing.
  ASSERT_NE(skin, beard);
  // The bitmap is looked up on every call, so a redraw that replaces it cannot leave a stale
  // pointer. Positions are relative to the figure, and the lambda hides the fixture's own pixel(),
  // which reads the screen.
  auto pixel = [&](int fx, int fy) {
    const Bitmap16& b = *screen->layers[0].bitmap;
    return b.pixels[size_t(screen->previewY + fy) * b.width + size_t(screen->previewX + fx)];
  };
  struct Case {
    bool female;
    bool elf;
    uint16_t chin;
  };
  for (const Case& c : {Case{false, false, beard}, Case{true, false, skin}, Case{false, true, skin}}) {
    // Sex and race are both set in every round because the screen is shared: the third case has to
    // undo the second one's female.
    c.female ? screen->chooseFemale() : screen->chooseMale();
    c.elf ? screen->chooseElf() : screen->chooseHuman();
    screen->skinHue = 1010;  // the race's skin control would otherwise replace it
    // The hue was written directly into the field, so the picture has to be redrawn by hand before
    // its pixels are read.
    screen->DrawCharacterPreview();
    EXPECT_EQ(pixel(datagen::kFigureBareX, datagen::kFigureBareY), skin) << c.female << c.elf;
    EXPECT_EQ(pixel(datagen::kFigureChinX, datagen::kFigureChinY), c.chin) << c.female << c.elf;
  }
}

TEST_F(CreationScreensTest, AHueControlPickColoursTheFigureAndHidesTheControl) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  Click(screen->skinPanel);
  ASSERT_TRUE(screen->humanSkinControl->active);
  HueControlGump* control = screen->humanSkinControl;
  // One cell width past the margin, plus one pixel, falls in the second column of the first row.
  // That is `grid[0][1]`, as the grid is indexed by row and then column.
  control->onMouseDown(control->marginX + control->cellWidth + 1, control->marginY + 1);
  EXPECT_FALSE(control->active);
  EXPECT_EQ(screen->skinHue, control->grid[0][1]);
  const Bitmap16& b = *screen->layers[0].bitmap;
  EXPECT_EQ(b.pixels[size_t(154) * b.width + 490], HueSwatchColour(screen->skinHue)) << "the swatch follows";
}

TEST_F(CreationScreensTest, ShortAndRefusedNamesStopOnTheAppearanceScreen) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  struct Case {
    const char* name;
    const char16_t* box;
  };
  // "Q1" has two characters, enough to pass the length check that stops "A", so it reaches the
  // check on the name itself and gets the other text.
  for (const Case& c : {Case{"", u"Your character name is too short."}, Case{"A", u"Your character name is too short."},
                        Case{"Q1", u"Unacceptable name."}}) {
    screen->nameEntry->setText(c.name);
    CharCreationDone();
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(BoxText(Boxes()[0]), c.box);
    EXPECT_FALSE(screen->active);
    // Dismissing brings the screen back and also clears the box, so that the next name again finds
    // exactly one.
    DismissWaitingGump(Boxes()[0]);
    EXPECT_TRUE(screen->active);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(CreationScreensTest, AListedProfessionCommitsARandomTownWithoutShowingTheMap) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  screen->nameEntry->setText("Ilsa");
  // The seed is set twice: the first run learns which of the nine towns comes up, the second lets
  // the click draw the same number. This holds as long as nothing on the way to the commit draws a
  // random number before the town.
  KzSrand(7);
  const int town = RandomBelow(9);
  KzSrand(7);
  Click(screen->nextButton);
  ASSERT_NE(g_startLocationGump, nullptr);
  EXPECT_EQ(g_startLocationGump->committedSelection, town);
  // The map object exists and holds the chosen town, but it was not put into the gump tree: it has
  // no parent and is not at the head of the list.
  EXPECT_EQ(g_startLocationGump->parent, nullptr);
  EXPECT_NE(g_gumpListHead, g_startLocationGump) << "never shown";
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x00);
  EXPECT_STREQ(g_newCharacterData.name, "Ilsa");
}

TEST_F(CreationScreensTest, TheHairDropDownOffersOnlyTheSexsStylesAndPicksAmongThem) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  screen->chooseFemale();
  screen->onDropDown(screen->hairList);
  ASSERT_TRUE(g_gumpListHead && g_gumpListHead->isListBoxControl());
  auto* popup = static_cast<PlainListBoxControl*>(g_gumpListHead);
  EXPECT_EQ(popup->itemCount, 10) << "\"Receding\" is not offered to a female";
  EXPECT_EQ(popup->itemNames[9], "Buns");
  // The press at (5, 5) is near the top of the list yet picks the last row, so the pick follows
  // `selected` and not the point pressed.
  popup->selected = 9;
  popup->onMouseDown(5, 5);
  // A row is not a table index. "Receding", entry 8, is left out for a female, so rows 0 to 7
  // match entries 0 to 7, row 8 is entry 9 and row 9 is entry 10.
  EXPECT_EQ(screen->hairIndex, 10);
  EXPECT_EQ(screen->hairStyle, 8262);
  EXPECT_FALSE(KZ_IS_VALID(popup)) << "the pick closes the list";
  // A female has no facial-hair list to open.
  screen->onDropDown(screen->beardList);
  EXPECT_FALSE(g_gumpListHead->isListBoxControl());
}

// The custom profession's Next with no skill chosen, pressed as the player presses it (through the
// mouse routing): the refusal wraps to more lines than the small box's text area was drawn for, and
// the screen shows every line whole inside the box, its last ("chosen!") too, above the box's button.
TEST_F(CreationScreensTest, TheRefusalOfSkillsNotChosenShowsEveryLineWhole) {
  OpenProfessionScreen();
  ProfessionGump* screen = g_professionGump;
  const auto press = [](Gump* g) {
    ASSERT_TRUE(g && KZ_IS_VALID(g));
    int x = 0, y = 0;
    GetGumpAbsolutePosition(g, x, y);
    // The routing works with screen positions, so the gump's centre is used after its place in the
    // tree has been resolved.
    x += g->width / 2;
    y += g->height / 2;
    OnLeftButtonDown(x, y);
    OnLeftButtonUp(x, y);
  };
  press(ButtonFor(0));
  ASSERT_EQ(g_customProfession, 1);
  press(screen->nextButton);
  ASSERT_EQ(Boxes().size(), 1u);
  WaitingGump* box = Boxes()[0];
  testsupport::PresentedScreen shown;
  shown.take();
  int bx = 0, by = 0;
  GetGumpAbsolutePosition(box, bx, by);
  // The expected lines come from the same wrapping the client offers, at the text area's width of
  // 115. They must break as the box breaks them, or the pictures compared below would not match.
  const std::vector<std::string> lines = WrapAsciiText(1, kSkillsNotUniqueText, 115, 0);
  ASSERT_GE(lines.size(), 3u) << "the refusal fits the box's two lines: this shows nothing";
  // The text starts 44 pixels right of and below the box's corner. `top` then grows by each line's
  // measured height, so three lines of 14 would start at 44, 58 and 72 below the box's top and end
  // at 86.
  int top = by + 44;
  for (const std::string& line : lines) {
    int w = 0, h = 0, baseline = 0;
    MeasureAsciiText(1, line.c_str(), &w, &h, &baseline);
    EXPECT_TRUE(shown.showsWhole(testsupport::AsciiTextPicture(1, 902, line), Rect{bx + 44, top, bx + 44 + 115, top + h}))
        << "\"" << line << "\" is not shown whole";
    top += h;
  }
  // The button stands below the last line, inside the box.
  Gump* ok = box->firstChild;
  ASSERT_NE(ok, nullptr);
  // `top` is a screen position while the button's y is relative to the box, so `by` is added here.
  // The next check stays within the box's own coordinates and needs no offset.
  EXPECT_GE(by + ok->y, top);
  EXPECT_LE(ok->y + ok->height, box->height);
}

TEST_F(CreationScreensTest, AProfessionWithTooFewOrUnknownSkillsIsRefusedOnTheScreen) {
  // The first profession names just two skills. The second names three, but its middle one is not
  // in the skill table.
  LoadProfessionsFromText(
      "Begin\nName Short\nDesc 1\nTopLevel true\nSkill Alchemy 50\nSkill Mining 50\nStat Str 60\nEnd\n"
      "Begin\nName Odd\nDesc 2\nTopLevel true\nSkill Alchemy 50\nSkill Juggling 30\nSkill Mining 20\nEnd\n");
  for (int32_t desc : {1, 2}) {
    OpenProfessionScreen();
    ProfessionGump* screen = g_professionGump;
    Click(ButtonFor(desc));
    EXPECT_EQ(g_charCreationGump, nullptr) << desc;
    ASSERT_EQ(Boxes().size(), 1u) << desc;
    EXPECT_EQ(BoxText(Boxes()[0]), u"You must have three unique skills chosen!");
    // The first profession has no third skill, so the slider stays at 0. In the second the unknown
    // name does not shift the rest: Mining's 20 still arrives at the third slider.
    EXPECT_EQ(screen->skillSliders[2]->value, desc == 1 ? 0 : 20) << "nothing read past the list";
    DismissWaitingGump(Boxes()[0]);
    CloseCreationScreens();
  }
}

class StartMapTest : public CreationScreensTest {
 protected:
  // Walks the custom road up to the map, since a listed profession commits without showing it. The
  // result is null when the appearance screen was not reached.
  StartLocationGump* Map(bool elf) {
    OpenProfessionScreen();
    Click(ButtonFor(0));
    ProfessionGump* p = g_professionGump;
    p->chosenSkills[0] = 1, p->chosenSkills[1] = 2, p->chosenSkills[2] = 3;
    ProfessionDone();
    CharCreationGump* screen = g_charCreationGump;
    if (!screen) return nullptr;
    if (elf) {
      // Both settings must be in place before the elf is chosen; otherwise Next stays disabled and
      // the click below opens no map. They remain set until TearDown.
      SetCharacterListFlags(1u << 8);
      SetClientFeatureFlags(0x80);
      screen->chooseElf();
    }
    screen->nameEntry->setText("Bram Oak");
    Click(screen->nextButton);
    return g_startLocationGump;
  }
  // Gives a point on the town's name: halfway along its measured width, at the height where the
  // name is placed.
  static void NamePoint(int town, int& x, int& y) {
    int w = 0, h = 0, b = 0;
    MeasureAsciiText(3, kStartTowns[town].name, &w, &h, &b);
    x = kStartTowns[town].x + w / 2;
    y = kStartTowns[town].y;
  }
};

TEST_F(StartMapTest, AHumanOpensOnTheThirdTownAndAnElfOnTheFirst) {
  for (bool elf : {false, true}) {
    StartLocationGump* map = Map(elf);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(g_gumpListHead, map) << "shown for the custom profession";
    EXPECT_EQ(map->selected, elf ? 0 : 2);
    EXPECT_TRUE(sent.empty());
    CloseCreationScreens();
  }
}

TEST_F(StartMapTest, ANameIsHitInsideItsMeasuredBoxOnly) {
  StartLocationGump* map = Map(false);
  ASSERT_NE(map, nullptr);
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(3, kStartTowns[5].name, &w, &h, &b);
  const StartTown& t = kStartTowns[5];
  struct Case {
    int x, y, expected;
  };
  // The edges belong to the box. A name 40 wide and 12 high is hit from x to x + 40 and misses at
  // x - 1 and x + 41. Vertically it reaches a full height both ways, from y - 12 to y + 12, and
  // misses at y + 13.
  const Case cases[] = {{t.x, t.y, 5},      {t.x + w, t.y + h, 5}, {t.x - 1, t.y, -1},
                        {t.x + w + 1, t.y, -1}, {t.x, t.y - h, 5},     {t.x, t.y + h + 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(StartLocationGump::locationAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(StartMapTest, ClicksChooseTownsAndADoubleClickCommits) {
  StartLocationGump* map = Map(false);
  ASSERT_NE(map, nullptr);
  HtmlTextControl* description = map->description;
  // Between names: nothing changes.
  map->onMouseDown(20, 20);
  map->onMouseUp(20, 20);
  EXPECT_EQ(map->selected, 2);
  EXPECT_EQ(map->description, description);
  // The clock is moved well past the double-click time and a tick lets the map notice. Without
  // this the next press would count as the second of a pair and commit.
  s_now += 2000;
  map->onMouseTick();
  // The chosen town again keeps its description.
  int x = 0, y = 0;
  NamePoint(2, x, y);
  map->onMouseDown(x, y);
  map->onMouseUp(x, y);
  EXPECT_EQ(map->description, description);
  s_now += 2000;
  map->onMouseTick();
  // Another town: chosen, described anew.
  NamePoint(7, x, y);
  map->onMouseDown(x, y);
  map->onMouseUp(x, y);
  EXPECT_EQ(map->selected, 7);
  // Choosing another town replaces the description control with a new one, so comparing pointers
  // is enough to tell a renewed description from a kept one.
  EXPECT_NE(map->description, description);
  EXPECT_TRUE(sent.empty());
  // A second press within the double-click time commits the town chosen so far, wherever it falls.
  s_now += 100;
  // The point lies between names, as in the first click, so it cannot choose a town itself; the
  // commit uses town 7 from the press before.
  map->onMouseDown(20, 20);
  map->onMouseUp(20, 20);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x00);
  EXPECT_EQ(g_newCharacterData.startLocation, 255) << "no list from the server";
}

TEST_F(StartMapTest, BackReturnsToTheAppearanceScreenWithItsChoices) {
  StartLocationGump* map = Map(false);
  ASSERT_NE(map, nullptr);
  CharCreationGump* screen = g_charCreationGump;
  EXPECT_FALSE(screen->active);
  StartLocationBack();
  // Back removes the map but merely reveals the appearance screen, which had been hidden with its
  // state intact. That is why the name is still in the entry.
  EXPECT_EQ(g_startLocationGump, nullptr);
  EXPECT_TRUE(screen->active);
  EXPECT_EQ(screen->nameEntry->text(), "Bram Oak");
}

}  // namespace

namespace {

// The front end's buttons down the left edge leave the appearance screen's style lists free: no
// button of the data set covers the hair list, the facial-hair list or their labels, so the chosen
// style's name and "NONE" show whole.
TEST_F(CreationScreensTest, TheFrontEndsButtonsLeaveTheStyleListsFree) {
  CharCreationGump* screen = Appearance();
  ASSERT_NE(screen, nullptr);
  step();
  struct Box {
    int left, top, right, bottom;
  };
  auto boxOf = [](const Gump* g) { return Box{g->x, g->y, g->x + g->width, g->y + g->height}; };
  const Box lists[] = {boxOf(screen->hairList), boxOf(screen->beardList)};
  int buttons = 0;
  for (Gump* child = screen->firstChild; child; child = child->next) {
    auto* button = dynamic_cast<ButtonGump*>(child);
    if (!button || !button->active || button->x > 40) continue;  // the buttons down the left edge
    ++buttons;
    const Box b = boxOf(button);
    // A button without a picture would have no width, and an empty box could pass the overlap test
    // without showing anything.
    ASSERT_GT(b.right, b.left);
    for (const Box& list : lists) {
      // Strict comparisons let boxes touch: a button ending at 40 beside a list starting at 40
      // does not overlap it. All four conditions must hold, since sharing just a range of columns
      // or of rows is harmless.
      const bool overlap = b.left < list.right && list.left < b.right && b.top < list.bottom && list.top < b.bottom;
      EXPECT_FALSE(overlap) << "the button at " << b.left << "," << b.top << " covers the list at " << list.left << ","
                            << list.top;
    }
  }
  // Guards the loop itself: if the filter skipped every child, no overlap would be found and the
  // test would pass without checking a button.
  EXPECT_GE(buttons, 3);
}

}  // namespace
