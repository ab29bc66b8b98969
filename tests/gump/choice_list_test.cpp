/*
 * Exercises the choice list in its several forms: a drop-down that fills an input field, an
 * embedded list that tells a listener, a panel that stays open, and the server list, whose closing
 * leads to the main menu or to the connecting box. A pick needs a press, a mouse tick while the
 * button is held, and a release; the tick does the picking. The drop-down then fills its field,
 * the owner hears of the change and the list closes, and g_log keeps the order of these reports.
 * Since a report may destroy windows, the tests ask IsValidObject() what is left. The server tests
 * build on the drop-down fixture and reset the login globals around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gump/control_fixture.h"
#include "datagen/control_arts.h"
#include "gump/choice_list.h"
#include "gump/input_control.h"
#include "gump/slider_gump.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "gump/waiting_gump.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "net/connection.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "l10n/cliloc.h"
#include "graphics/fonts.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

// Measures a capital and a letter with a tail, so the height covers both. The tests work out their
// row positions from this instead of fixed numbers, and so follow the font.
int RowHeight(int font) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, "Aq", &w, &h, &b);
  return h;
}

// A window that also hears the list closing.
class OwnerGump : public ParentGump {
 public:
  OwnerGump() : ParentGump(0, 0, 640, 480) {}
  // Goes into the same log as "changed", so a test can check which of the two came first.
  void onChoiceListClosed() override { g_log.push_back("closed"); }
};

class RecordingListener : public GumpListener {
 public:
  void notify(int32_t code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// A drop-down list at (100, 50), 200 x 150: rows from (120, 60) down to y 170.
class ChoiceListTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner = new OwnerGump();
    input = new InputControl(InputControl::Sized{}, 10, 10, 0, 100, 20, kInputDropDown, 30, 1, 0x7FFF, 0, 1, 0);
    AddGump(input, owner);
    rowHeight = RowHeight(5);
    // With a height of 0 each rowY() would be 60 and the tests could not tell one row from
    // another.
    ASSERT_GT(rowHeight, 0);
  }
  // Ids start at 100, so an id cannot be mistaken for a row index. The list is added at the top
  // level, not under its owner, so its position is a screen position.
  ScrollChoiceGump* open(int entries, InputControl* linked) {
    auto* list = new ScrollChoiceGump(owner, 3500, 100, 50, 200, 150, linked, false, false);
    for (int i = 0; i < entries; ++i) list->addEntry(100 + i, "Entry " + std::to_string(i), 0);
    list->redraw();
    AddGump(list, nullptr);
    return list;
  }
  // The middle of row r on the screen (first row 0).
  int rowY(int r) const { return 60 + r * rowHeight + rowHeight / 2; }
  // A press held for one mouse tick, then released: the pick happens at the tick.
  void pickAt(int x, int y) {
    press(x, y);
    tickAt(x, y);
    release(x, y);
    // Moves the clock on, so that a following press stands well apart from this one.
    s_now += 1000;
  }
  OwnerGump* owner = nullptr;
  InputControl* input = nullptr;
  int rowHeight = 0;
};

TEST_F(ChoiceListTest, APickFillsTheLinkedFieldNotifiesOnceAndCloses) {
  ScrollChoiceGump* list = open(3, input);
  pickAt(150, rowY(1));
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(input->number, 101);
  EXPECT_EQ(input->text(), "Entry 1");
  // The change is reported before the closing, and each of them once.
  EXPECT_EQ(g_log, (Log{"changed", "closed"}));
}

TEST_F(ChoiceListTest, PlacesThatPickNothing) {
  struct Case {
    const char* name;
    int x, y;
  } cases[] = {
      {"below the third row", 150, 60 + 3 * rowHeight + 2},
      {"left of the rows", 110, rowY(0)},
      {"in the scroll column", 290, rowY(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollChoiceGump* list = open(3, input);
    // The list covers x 100 to 299 and y 50 to 199, so the mouse does reach it in these cases;
    // only the row test turns the pick down.
    pickAt(c.x, c.y);
    EXPECT_TRUE(IsValidObject(list, __FILE__, __LINE__));
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(g_log, Log{});
    list->destroy();
    // Destroying the list logs "closed", so the log is emptied after it, not before.
    g_log.clear();
  }
}

TEST_F(ChoiceListTest, APressReleasedBeforeTheTickPicksNothing) {
  ScrollChoiceGump* list = open(3, input);
  click(150, rowY(0));
  // By now no button is held, so the tick has nothing to pick with.
  tickAt(150, rowY(0));
  EXPECT_TRUE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(input->text(), "");
}

TEST_F(ChoiceListTest, HoldingPicksAtEveryMouseTickOfAnEmbeddedList) {
  auto* list = new ScrollChoiceList(owner, 3000, 200, 150);
  RecordingListener listener;
  list->listener = &listener;
  list->listenerCode = 10;
  for (int i = 0; i < 3; ++i) list->addEntry(i, "Skill " + std::to_string(i), 0);
  list->redraw();
  AddGump(list, owner);
  // The rows start 10 below the list's top, so this is two pixels into the second row, index 1.
  press(30, 10 + rowHeight + 2);
  tickAt(30, 10 + rowHeight + 2);
  // An embedded list is only hidden by a pick, not destroyed, and can be shown again by setting
  // active.
  EXPECT_FALSE(list->active);
  EXPECT_EQ(list->pickedIndex, 1);
  EXPECT_EQ(listener.codes, std::vector<int>{10});
  release(30, 10 + rowHeight + 2);
  // Shown again, a right click hides it only when it may be closed.
  list->active = true;
  send(platform::Msg::RButtonDown, 0, 0, 30, 20);
  send(platform::Msg::RButtonUp, 0, 0, 30, 20);
  EXPECT_TRUE(list->active);
  list->closable = true;
  send(platform::Msg::RButtonDown, 0, 0, 30, 20);
  send(platform::Msg::RButtonUp, 0, 0, 30, 20);
  EXPECT_FALSE(list->active);
  EXPECT_TRUE(IsValidObject(list, __FILE__, __LINE__));
}

TEST_F(ChoiceListTest, AHundredEntriesAtMostAndTextsCut) {
  ScrollChoiceGump* list = open(100, input);
  list->addEntry(7, "one too many", 0);
  EXPECT_EQ(list->entryCount, 100);
  // The last id is still 100 + 99: the entry beyond the hundredth is dropped and overwrites
  // nothing.
  EXPECT_EQ(list->ids[99], 199);
  list->clearEntries();
  // The shortest of these texts has 80 characters, so the checks hold only while kChoiceTextLength
  // is at most 80. Raising it means longer strings here.
  list->addEntry(1, std::string(200, 'x'), 0, std::string(90, 'y'), std::string(80, 'z'));
  list->setStatusText(std::string(300, 's'));
  EXPECT_EQ(list->texts[0].size(), static_cast<size_t>(kChoiceTextLength));
  EXPECT_EQ(list->texts2[0].size(), static_cast<size_t>(kChoiceTextLength));
  EXPECT_EQ(list->texts3[0].size(), static_cast<size_t>(kChoiceTextLength));
  EXPECT_EQ(list->statusText().size(), static_cast<size_t>(kChoiceTextLength));
  list->redraw();
}

TEST_F(ChoiceListTest, ScrollingStopsAtTheLastEntryAndFollowsTheThumb) {
  ScrollChoiceGump* list = open(3, input);
  for (int i = 0; i < 5; ++i) list->scrollDown();
  // The list may scroll until its last entry is the top row: index 2 of three, however often it is
  // asked.
  EXPECT_EQ(list->firstRow, 2);
  for (int i = 0; i < 5; ++i) list->scrollUp();
  EXPECT_EQ(list->firstRow, 0);
  struct Case {
    int entries, offset, length, firstRow;
  } cases[] = {
      {3, 50, 100, 1},
      {3, 100, 100, 2},   // at most the last entry
      {3, -20, 100, 0},   // never above the first
      {0, 50, 100, 0},    // an empty list stays at its top
      {3, 50, 0, 0},      // a track without length moves nothing
      {3, 50, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, " << c.offset << "/" << c.length);
    list->clearEntries();
    for (int i = 0; i < c.entries; ++i) list->addEntry(i, "e", 0);
    // Back to the top for each case, or those that must move nothing would start from the row the
    // case before left.
    list->firstRow = 0;
    // The offset counts as a share of the track: 50 of 100 is halfway, row 1 of three. A length of
    // 0 or less has to be caught before it can serve as a divisor.
    list->onThumbMove(c.offset, c.length, list->thumb);
    EXPECT_EQ(list->firstRow, c.firstRow);
  }
}

TEST_F(ChoiceListTest, TheUpArrowScrollsAndMovesTheThumb) {
  ScrollChoiceGump* list = open(10, input);
  list->firstRow = 5;
  // Setting firstRow by hand does not move the thumb, which still stands where it did for row 0.
  // That is why scrolling up to row 4 moves it down.
  const int thumbBefore = list->thumb->y;
  // The up arrow stands at (arrowX - 1, 1) of the list: an auto-repeat button calls at the press.
  click(100 + list->arrowX + 2, 50 + 3);
  EXPECT_EQ(list->firstRow, 4);
  EXPECT_GT(list->thumb->y, thumbBefore);  // placed for row 4 of 10, below the track's start
}

TEST_F(ChoiceListTest, HoverFollowsTheRowUnderTheCursor) {
  ScrollChoiceGump* list = open(3, input);
  tickAt(150, rowY(2));
  EXPECT_EQ(list->hoverRow, 2);
  tickAt(150, 60 + 3 * rowHeight + 2);
  // -1 stands for no row. This point is still inside the list, just below its last entry.
  EXPECT_EQ(list->hoverRow, -1);
  tickAt(150, rowY(0));
  EXPECT_EQ(list->hoverRow, 0);
  // Outside the list altogether: leaving it must clear the mark too, not only moving to an empty
  // place within it.
  tickAt(500, 400);
  EXPECT_EQ(list->hoverRow, -1);
}

TEST_F(ChoiceListTest, ThePictureHasItsBackgroundArrowsAndTrack) {
  using datagen::ControlArtColour;
  ScrollChoiceGump* list = open(3, input);
  redraw();
  // Two pixels into the arrows, which start at arrowX - 1. The up arrow is 16 high, so the track
  // begins at 50 + 16.
  const int column = 100 + list->arrowX - 1 + 2;
  struct Case {
    const char* name;
    int x, y;
    uint32_t art;
  } cases[] = {
      {"background corner", 103, 53, 3500},
      {"up arrow", column, 50 + list->upArrowY + 2, 250},
      {"track top", column, 50 + 16 + 2, 257},
      {"track middle", column, 50 + 16 + 8 + 20, 256},
      {"down arrow", column, 50 + list->downArrowY + 2, 252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pixel(c.x, c.y), ControlArtColour(c.art));
  }
}

TEST_F(ChoiceListTest, TheOwnerMayCloseTheListFromItsReport) {
  // A window that closes everything when its field changes: the list must not go on using itself.
  class Closer : public OwnerGump {
   public:
    void onChildChanged(Gump*) override {
      g_log.push_back("changed");
      // Destroys the owner in the middle of the list's own pick, before the list has come to its
      // closing.
      destroy();
    }
  };
  auto* closer = new Closer();
  auto* field = new InputControl(InputControl::Sized{}, 10, 10, 0, 100, 20, kInputDropDown, 30, 1, 0x7FFF, 0, 1, 0);
  AddGump(field, closer);
  auto* list = new ScrollChoiceGump(closer, 3500, 100, 50, 200, 150, field, false, false);
  list->addEntry(1, "one", 0);
  list->redraw();
  AddGump(list, nullptr);
  pickAt(150, rowY(0));
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_FALSE(IsValidObject(closer, __FILE__, __LINE__));
  // No "closed" follows: the owner is gone when the list closes, so there is nobody left to tell.
  EXPECT_EQ(g_log, Log{"changed"});
}

TEST_F(ChoiceListTest, AFieldGoneBeforeThePickOnlyClosesTheList) {
  ScrollChoiceGump* list = open(3, input);
  input->destroy();
  pickAt(150, rowY(0));
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  // The list held a pointer to the destroyed field, so the pick has to find that out before
  // writing to it. Nothing was filled in, hence no "changed", but the owner still hears the
  // closing.
  EXPECT_EQ(g_log, Log{"closed"});
}

TEST_F(ChoiceListTest, AModalListLeavesTheModalSlotWhenItGoes) {
  ScrollChoiceGump* list = open(3, input);
  g_modalGump = list;
  send(platform::Msg::RButtonDown, 0, 0, 150, rowY(0));
  send(platform::Msg::RButtonUp, 0, 0, 150, rowY(0));
  EXPECT_TRUE(IsValidObject(list, __FILE__, __LINE__));  // not closable
  list->closable = true;
  send(platform::Msg::RButtonDown, 0, 0, 150, rowY(0));
  send(platform::Msg::RButtonUp, 0, 0, 150, rowY(0));
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  // The slot has to be emptied as the list goes, or it would point at a destroyed gump.
  EXPECT_EQ(g_modalGump, nullptr);
}

TEST_F(ChoiceListTest, ARowFontThatIsMissingHitsNothing) {
  // A list whose column has no room and whose rows font is missing still draws and takes the mouse.
  auto* list = new ScrollChoiceGump(owner, 3500, 100, 50, 40, 30, input, false, false);
  list->rowFont = 24;  // no such font in the test set
  list->addEntry(1, "x", 0);
  list->redraw();
  AddGump(list, nullptr);
  // The list covers (100, 50) to (139, 79), so this point is inside it and the mouse arrives;
  // still neither the pick nor the hover may find a row.
  pickAt(110, 55);
  tickAt(110, 55);
  EXPECT_TRUE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(list->hoverRow, -1);
}

TEST_F(ChoiceListTest, APanelReportsEveryPressAndFillsItsField) {
  auto* panel = new CPanelChoiceGump(50, 300, 130, 40, owner, input, 3500, false);
  panel->addChoice(1, "Skin Tone", 1153);
  panel->redraw();
  AddGump(panel, owner);
  EXPECT_FALSE(panel->isDisposable());
  // A panel's rows start at its own top edge, without the margin of 10 that the list has.
  const int y = 300 + RowHeight(kPanelRowFont) / 2;
  tickAt(60, y);
  // Here 0 means that no choice is under the mouse, and the first choice is 1; the list's hoverRow
  // uses -1 and counts from 0.
  EXPECT_EQ(panel->panelHover, 1);
  press(60, y);
  EXPECT_EQ(g_log, Log{"changed"});
  tickAt(60, y);
  release(60, y);
  EXPECT_EQ(input->number, 1);
  EXPECT_EQ(input->text(), "Skin Tone");
  // The press, the held tick and the release report once each, so an owner of a panel must cope
  // with repeated reports of the same choice.
  EXPECT_EQ(g_log, (Log{"changed", "changed", "changed"}));
  EXPECT_TRUE(IsValidObject(panel, __FILE__, __LINE__));
  tickAt(500, 450);
  EXPECT_EQ(panel->panelHover, 0);
}

}  // namespace
}  // namespace gumptest

namespace gumptest {
namespace {

// The server list's look: a list with no linked field, whose closing leads on or back.
class ServerModeTest : public ChoiceListTest {
 protected:
  void SetUp() override {
    ChoiceListTest::SetUp();
    // Choosing a server writes the settings file: into a folder of the test's own.
    testsupport::UseBaseDirectory(m_dir.path());
    // The login globals outlive a test, so they are reset here and again in TearDown(), whatever
    // the test before did to them.
    ResetLogin();
  }
  void TearDown() override {
    DestroyWaitingBox();
    ChoiceListTest::TearDown();
    ResetLogin();
  }
  static void ResetLogin() {
    g_serverTable.reset(0);
    // Only the pointer is cleared; no gump is destroyed here.
    g_mainMenuGump = nullptr;
    g_reportConnectionLoss = true;
  }
  testsupport::TempDir m_dir;
  ScrollChoiceGump* openServers() {
    // There is neither an owner nor a linked field, so a closing shows in the login globals and
    // the waiting box, not as "closed" in g_log.
    auto* list = new ScrollChoiceGump(nullptr, 3500, 150, 90, 400, 316, nullptr, true, false);
    list->addEntry(7, "Alpha", 0, "12ms", "0%");
    list->addEntry(9, "Second", 0, "-", "-");
    list->redraw();
    AddGump(list, nullptr);
    return list;
  }
};

TEST_F(ServerModeTest, ClosingWithoutAChoiceGoesBackToTheMainMenu) {
  ScrollChoiceGump* list = openServers();
  ASSERT_NE(list->caption, nullptr);
  EXPECT_EQ(list->caption->text(), GetCliloc(1044580));
  list->closable = true;
  send(platform::Msg::RButtonDown, 0, 0, 300, 120);
  send(platform::Msg::RButtonUp, 0, 0, 300, 120);
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  ASSERT_NE(g_mainMenuGump, nullptr);
  EXPECT_TRUE(IsValidObject(g_mainMenuGump, __FILE__, __LINE__));
  // Going back switches the loss report off, while going on to connect, as in the next test,
  // leaves it on.
  EXPECT_FALSE(g_reportConnectionLoss);
  EXPECT_FALSE(WaitingBoxOpen());
}

TEST_F(ServerModeTest, ClosingAfterAChoiceShowsConnecting) {
  ScrollChoiceGump* list = openServers();
  // Stands in for a successful pick. The list starts out cancelled, and its closing reads this to
  // choose between the main menu and "Connecting... ".
  list->cancelled = 0;
  list->destroy();
  ASSERT_TRUE(WaitingBoxOpen());
  EXPECT_EQ(g_waitingBox->text(), u"Connecting... ");
  ASSERT_NE(g_waitingBox->firstChild, nullptr);
  EXPECT_FALSE(g_waitingBox->firstChild->active);
  EXPECT_EQ(g_mainMenuGump, nullptr);
  EXPECT_TRUE(g_reportConnectionLoss);
}

TEST_F(ServerModeTest, APickOfAnIdThatNamesNoServerLeavesTheListCancelled) {
  ScrollChoiceGump* list = openServers();
  // Rows start at (150 + 74, 90 + 10).
  pickAt(150 + 80, 100 + rowHeight / 2);
  ASSERT_TRUE(IsValidObject(list, __FILE__, __LINE__));
  // The server table is empty here, so id 7 is not found. The list stays open and still counts as
  // cancelled, so closing it later would lead back to the menu.
  EXPECT_EQ(list->cancelled, 1);
}

TEST_F(ServerModeTest, TheSortButtonsRunTheListsSortAndHoverReachesTheColumns) {
  ScrollChoiceGump* list = openServers();
  std::vector<int> keys;
  list->sortAction = [&keys](int key) { keys.push_back(key); };
  // The three buttons stand 108 apart, 40 above the list's bottom edge; each click lands 5 pixels
  // inside one.
  for (int x : {80, 188, 296}) click(150 + x + 5, 90 + 316 - 40 + 5);
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 2}));
  // The second extra column ends 30 left of the scroll column: hovering there still marks the row.
  tickAt(150 + 400 - 35, 100 + rowHeight + 2);
  EXPECT_EQ(list->hoverRow, 1);
  // Marks go by server id, not by row: 9 is the second row. The entries of -1 match no server
  // here.
  list->markedIds = {9, -1, -1};
  // The list renews its own picture first, then the screen is drawn with it.
  list->redraw();
  redraw();
  // The marker of the sort stands beside the marked row, at x 26, 10 below the row's top.
  EXPECT_NE(pixel(150 + 26 + 3, 100 + rowHeight + 10 + 3), 0);
  // The same spot beside the unmarked first row has the colour of a plain place in that row, so no
  // marker is there.
  EXPECT_EQ(pixel(150 + 26 + 3, 100 + 10 + 3), pixel(150 + 60, 100 + 10 + 3));
}

TEST_F(ServerModeTest, PickingARowOfTheServerListChoosesThatServer) {
  g_serverTable.reset(2);
  g_serverTable.ids = {7, 9};
  // The second name ends in spaces, which must be gone from g_chosenShardName after the pick.
  g_serverTable.names = {"Alpha", "Second  "};
  OpenServerList();
  ASSERT_NE(g_serverListGump, nullptr);
  ScrollChoiceGump* list = g_serverListGump->list;
  ASSERT_TRUE(IsValidObject(list, __FILE__, __LINE__));
  ASSERT_EQ(list->entryCount, 2);
  EXPECT_EQ(list->texts3[1], "-");
  pickAt(150 + 80, 100 + rowHeight + 2);
  EXPECT_EQ(g_serverListGump, nullptr);
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(g_optLastServerID, 9);
  std::ifstream cfg(m_dir.file("kz.cfg"));
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  const std::string settings((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("LastServerID=9"), std::string::npos);
  EXPECT_EQ(g_chosenShardName, "Second");
  ASSERT_TRUE(WaitingBoxOpen());
  EXPECT_EQ(g_waitingBox->text(), u"Connecting... ");
  // Only one box: the screen leaves "Connecting... " to the list's closing.
  int boxes = 0;
  // Each gump adds 1 if it is a waiting box and 0 if not, so a second box hidden under the first
  // would be counted too.
  for (Gump* g = g_gumpListHead; g; g = g->next) boxes += g->isWaitingGump();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(g_reportConnectionLoss);
}

}  // namespace
}  // namespace gumptest
