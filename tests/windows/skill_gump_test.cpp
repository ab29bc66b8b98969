// The skill window as the player uses it: which skills it lists, opening and closing groups, making,
// renaming and deleting them, dragging skills between groups and out as icons, the lock and use
// buttons (what the server receives), and a snapshot window that changes nothing of the player's.
#include <algorithm>

#include "datagen/control_arts.h"
#include "datagen/hues.h"
#include "graphics/hues.h"
#include "graphics/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/input_control.h"
#include "gump/thumb_gump.h"
#include "platform/presenter.h"
#include "gump/message_box.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "support/screen_text.h"
#include "windows/desktop.h"
#include "windows/icon_gumps.h"
#include "windows/skill_fixture.h"
#include "windows/skill_gump.h"

namespace {

using skilltest::kAnatomy;
using skilltest::SkillsTest;
using testsupport::Bytes;

class SkillGumpTest : public SkillsTest {
 protected:
  SkillGump* open() {
    RaiseOrOpenSkillGump();
    return LiveSkillGump();
  }
  // A point on a group's header name (or its arrow), or on a skill's name.
  static bool pointOfHeader(SkillGump* g, int group, bool arrow, int& x, int& y) {
    // The search starts at the scroll position, because lines above it are not on screen and have
    // no point to click.
    const auto all = g->lines();
    for (int i = g->scrollPosition(); i < static_cast<int>(all.size()); ++i) {
      if (all[static_cast<size_t>(i)].header && all[static_cast<size_t>(i)].group == group) {
        x = g->listLeft() + (arrow ? 8 : 30);
        y = g->lineTop(i - g->scrollPosition()) + 6;
        // Asking the window itself which row lies at the point guards against a line that is in
        // the list but below the visible part. The result is then false although x and y have been
        // written, so callers must check it.
        return g->hitRow(x, y) == i;
      }
    }
    return false;
  }
  static bool pointOfSkill(SkillGump* g, int skill, int& x, int& y) {
    const auto all = g->lines();
    for (int i = g->scrollPosition(); i < static_cast<int>(all.size()); ++i) {
      if (!all[static_cast<size_t>(i)].header && all[static_cast<size_t>(i)].skill == skill) {
        x = g->listLeft() + 30;
        y = g->lineTop(i - g->scrollPosition()) + 6;
        return g->hitRow(x, y) == i;
      }
    }
    return false;
  }
  // Finds the button among the window's children. The result is null when the skill's row is in a
  // closed group or scrolled out of view, so look it up again after the list has changed.
  static SkillLockButton* lockOf(Gump* g, int skill) {
    for (Gump* c = g->firstChild; c; c = c->next) {
      if (c->isSkillLockButton() && static_cast<SkillLockButton*>(c)->skill == skill) {
        return static_cast<SkillLockButton*>(c);
      }
    }
    return nullptr;
  }
  void expand(SkillGump* g, int group) {
    int x = 0, y = 0;
    // A failed ASSERT leaves only this helper, not the test that called it. The same holds for
    // dragSkill.
    ASSERT_TRUE(pointOfHeader(g, group, true, x, y));
    click(g, x, y);
    ASSERT_TRUE(g->isExpanded(group));
  }
  static void dragSkill(SkillGump* g, int skill, int toX, int toY, bool releaseAfter = true) {
    int x = 0, y = 0;
    ASSERT_TRUE(pointOfSkill(g, skill, x, y));
    press(g, x, y);
    // The first move is a short one of 6 pixels beside the press, so the drag begins on the
    // skill's own row before it jumps to the target.
    g->onMouseDrag(x + 6, y);
    g->onMouseDrag(toX, toY);
    // Without the release the window keeps the mouse capture, and the test can go on with further
    // moves or ticks.
    if (releaseAfter) release(g, toX, toY);
  }
  std::vector<Bytes> sentOf(uint8_t id) const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent) {
      if (!m.empty() && m[0] == id) out.push_back(m);
    }
    return out;
  }
};

TEST_F(SkillGumpTest, HiddenSkillsFollowTheFeaturesAndTheAccountsFlags) {
  struct Case {
    uint32_t features;
    uint32_t listFlags;
    uint32_t editServer;
    std::vector<int> shown;  // of 49..53
  };
  // Feature 0x10 needs list flag 0x20 to show 49 to 51, while that flag alone shows only 50.
  // Feature 0x40 with flag 0x80 shows 52 and 53. In the last case a nonzero edit server address
  // stands in for the list flags, so 0x50 shows all five.
  const Case cases[] = {
      {0, 0, 0, {}},
      {0x10, 0x20, 0, {49, 50, 51}},
      {0x10, 0, 0, {}},
      {0, 0x20, 0, {50}},
      {0x40, 0x80, 0, {52, 53}},
      {0x50, 0, 0x7F000001, {49, 50, 51, 52, 53}},
  };
  for (const Case& c : cases) {
    SetClientFeatureFlags(c.features);
    SetCharacterListFlags(c.listFlags);
    g_editServerAddress = c.editServer;
    std::vector<int> shown;
    for (int s = 49; s <= 53; ++s) {
      if (!IsSkillHidden(s)) shown.push_back(s);
    }
    EXPECT_EQ(shown, c.shown) << c.features << " " << c.listFlags;
    EXPECT_FALSE(IsSkillHidden(0));
  }
  // SkillsTest::TearDown resets none of these three globals. The checks above are EXPECTs, which
  // don't leave the test, so a failure still gets here.
  SetClientFeatureFlags(0);
  SetCharacterListFlags(0);
  g_editServerAddress = 0;
}

TEST_F(SkillGumpTest, AGroupOpensAndClosesByItsArrowAndTheListScrolls) {
  SkillGump* g = open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->totalLines(), 1);
  EXPECT_EQ(lockOf(g, 0), nullptr);  // closed: no rows
  expand(g, 0);
  EXPECT_EQ(g->totalLines(), 1 + 50);  // five expansion skills hidden
  const auto all = g->lines();
  EXPECT_EQ(all[1].skill, 0);   // Alchemy first by name
  EXPECT_EQ(all[2].skill, 1);   // Anatomy
  EXPECT_NE(lockOf(g, 0), nullptr);
  g->scrollDown();
  g->scrollDown();
  EXPECT_EQ(g->scrollPosition(), 2);
  EXPECT_EQ(lockOf(g, 0), nullptr);  // scrolled out of view
  // A thumb position far past the end is held to the last line: 51 lines give a largest scroll
  // position of 50, with the last skill on top.
  g->onThumbMove(1000, 1000, nullptr);
  EXPECT_EQ(g->scrollPosition(), 50);
  // Sixty steps are more than the 50 needed, so the surplus shows that scrolling stops at 0.
  for (int i = 0; i < 60; ++i) g->scrollUp();
  EXPECT_EQ(g->scrollPosition(), 0);
  int x = 0, y = 0;
  ASSERT_TRUE(pointOfHeader(g, 0, true, x, y));
  click(g, x, y);
  EXPECT_EQ(g->totalLines(), 1);
}

TEST_F(SkillGumpTest, ALockClickTurnsItDownLockedAndUpEachSent) {
  g_skillTable.skills[4].lock = 0;
  SkillGump* g = open();
  expand(g, 0);
  // Each message holds the id, a two-byte length of 6, the skill number 4 in two bytes and the new
  // lock state. Starting from 0, three clicks give 1, 2 and 0 again.
  const Bytes expected[] = {{0x3A, 0, 6, 0, 4, 1}, {0x3A, 0, 6, 0, 4, 2}, {0x3A, 0, 6, 0, 4, 0}};
  for (const Bytes& e : expected) {
    // The button is looked up on each pass, so the test doesn't rely on the same object surviving
    // a click.
    SkillLockButton* lock = lockOf(g, 4);
    ASSERT_NE(lock, nullptr);
    press(lock, 2, 2);
    release(lock, 2, 2);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), e);
    EXPECT_EQ(g_skillTable.skills[4].lock, e[5]);
  }
}

TEST_F(SkillGumpTest, ASnapshotsLockShowsItsOwnCopyAndSendsNothing) {
  g_skillTable.skills[0].lock = 0;
  // The entry names skill 1, which the window shows as skill 0: numbers in this list start at one.
  // It carries value 50, real value 40 and lock 2, against lock 0 in the player's table.
  handle(testsupport::Cat({{0x3A, 0, 14, 1}, {0, 1, 0, 50, 0, 40, 2}, {0, 0}}));
  Gump* snapshot = find("skill gump");
  ASSERT_NE(snapshot, nullptr);
  expand(static_cast<SkillGump*>(snapshot), 0);
  SkillLockButton* lock = lockOf(snapshot, 0);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->lock(), 2);
  EXPECT_EQ(g_skillTable.skills[0].lock, 0);
  // Emptied here so that only what the press and release cause is counted.
  sent.clear();
  press(lock, 2, 2);
  release(lock, 2, 2);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_skillTable.skills[0].lock, 0);
  EXPECT_EQ(static_cast<SkillGump*>(snapshot)->shownValue(0), 50);
}

TEST_F(SkillGumpTest, TheUseButtonSendsTheSkillCommand) {
  SkillGump* g = open();
  expand(g, 0);
  ButtonGump* use = nullptr;
  for (Gump* c = g->firstChild; c; c = c->next) {
    // The use button is known by its place, 8 pixels into the list and 1 below the top of row 1,
    // as row 0 is the group header. Lock buttons are button gumps too and have to be left out.
    if (c->isButtonGump() && !c->isSkillLockButton() && c->x == g->listLeft() + 8 && c->y == g->lineTop(1) + 1) {
      use = static_cast<ButtonGump*>(c);
    }
  }
  ASSERT_NE(use, nullptr);  // Alchemy's row
  press(use, 1, 1);
  release(use, 1, 1);
  ASSERT_FALSE(sent.empty());
  // The command's text is "0 0" with a closing zero, and its first number is the skill. Four bytes
  // of head, three letters and the zero make the length of 8.
  EXPECT_EQ(sent.back(), (Bytes{0x12, 0, 8, 0x24, '0', ' ', '0', 0}));
  EXPECT_EQ(g_lastSkillUsed, 0);
}

TEST_F(SkillGumpTest, NewGroupsStopAtTwelve) {
  SkillGump* g = open();
  // The window starts with one group, so the loop begins at 1 and its eleven calls fill the list
  // to exactly twelve without a message box.
  for (int i = 1; i < kMaxSkillGroups; ++i) g->addGroup();
  EXPECT_EQ(g_skillGroups.count, 12);
  EXPECT_STREQ(g_skillGroups.names[11], "New Group");
  EXPECT_TRUE(LiveMessageBoxes().empty());
  g->addGroup();
  EXPECT_EQ(g_skillGroups.count, 12);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->text(), u"Too many skill groups.");
}

TEST_F(SkillGumpTest, ASecondClickOnASelectedHeaderRenamesIt) {
  SkillGump* g = open();
  g->addGroup();
  struct Case {
    const char* typed;
    bool byEnter;
    const char* expected;
  };
  // The cases run on the same group and build on each other: an empty name keeps "Fighting" from
  // the case before. The last one types 17 characters, of which 16 are kept, and ends the renaming
  // by losing the focus instead of by Enter.
  const Case cases[] = {{"Fighting", true, "Fighting"}, {"", true, "Fighting"}, {"Crafting skills!!", false, "Crafting skills!"}};
  for (const Case& c : cases) {
    int x = 0, y = 0;
    ASSERT_TRUE(pointOfHeader(g, 1, false, x, y));
    click(g, x, y);
    EXPECT_EQ(g->selectedGroup(), 1);
    // click() has moved the clock past the double-click time, so this is a second single click on
    // a header that is already selected.
    click(g, x, y);
    ASSERT_TRUE(g->isRenaming()) << c.typed;
    auto* input = static_cast<InputControl*>(g_keyboardFocusGump);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->isInputControl());
    input->setText(c.typed);
    if (c.byEnter) {
      input->onKey(13);
    } else {
      ReleaseKeyboardFocus();
    }
    EXPECT_FALSE(g->isRenaming());
    EXPECT_STREQ(g_skillGroups.names[1], c.expected) << c.typed;
  }
}

TEST_F(SkillGumpTest, DeletingGroupsMovesTheirSkillsToTheFirst) {
  SkillGump* g = open();
  g->addGroup();
  g->addGroup();
  g->addGroup();
  // Group 2 is left empty between two groups that hold a skill, so the deletions below cover both
  // an empty group and one whose skills must move.
  g_skillTable.skills[7].group = 1;
  g_skillTable.skills[8].group = 3;
  // The list is scrolled to the top first, since adding groups leaves it scrolled down and
  // pointOfHeader can't find a header above the visible part.
  auto select = [&](int group) {
    while (g->scrollPosition() > 0) g->scrollUp();
    int x = 0, y = 0;
    ASSERT_TRUE(pointOfHeader(g, group, false, x, y));
    click(g, x, y);
    ASSERT_EQ(g->selectedGroup(), group);
  };
  select(0);
  // The key acts on the selected group. Group 0 can't be deleted, because it takes in the skills
  // of the others.
  g->onKey(0xE000 + 46);
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  EXPECT_EQ(LiveMessageBoxes()[0]->text(), u"Cannot delete this group.");
  EXPECT_EQ(g_skillGroups.count, 4);

  select(2);  // empty
  g->onKey(0xE000 + 46);
  EXPECT_EQ(g_skillGroups.count, 3);
  // Nothing had to move out of the empty group, so no system line is shown.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(g_skillTable.skills[8].group, 2);  // the groups after it move down

  select(1);
  g->onKey(0xE000 + 46);
  EXPECT_EQ(g_skillGroups.count, 2);
  // Skill 7 falls back to group 0, while skill 8 only follows its own group down, from 3 to 2 and
  // now to 1.
  EXPECT_EQ(g_skillTable.skills[7].group, 0);
  EXPECT_EQ(g_skillTable.skills[8].group, 1);
  EXPECT_EQ(lines, std::vector<std::string>{"Skills moved to Miscellaneous."});
}

TEST_F(SkillGumpTest, ASkillDraggedOntoAnotherGroupMovesThereAndIsSaved) {
  SkillGump* g = open();
  g->addGroup();
  EXPECT_EQ(g->scrollPosition(), 1);  // the new group's header on top
  g->scrollUp();
  expand(g, 0);
  // The new group's header sits at the end of the list: scroll so that it shows.
  const int total = g->totalLines();
  // The list has 52 lines: a header, 50 skills and the second header at index 51. Scrolling 47
  // lines puts a skill of group 0 on top and that header four rows below it, so both ends of the
  // drag are visible.
  for (int i = 0; i < total - 5; ++i) g->scrollDown();
  const auto all = g->lines();
  const int shownSkill = all[static_cast<size_t>(g->scrollPosition())].skill;
  ASSERT_GE(shownSkill, 0);
  int hx = 0, hy = 0;
  ASSERT_TRUE(pointOfHeader(g, 1, false, hx, hy));
  dragSkill(g, shownSkill, hx, hy);
  EXPECT_EQ(g_skillTable.skills[shownSkill].group, 1);
  // The groups and the skill's place are wiped in memory and then loaded again, so the checks
  // below pass only if the drop itself saved them.
  ResetSkillGroups();
  g_skillTable.skills[shownSkill].group = 0;
  InitSkillGroups();
  EXPECT_EQ(g_skillGroups.count, 2);
  EXPECT_EQ(g_skillTable.skills[shownSkill].group, 1);
}

TEST_F(SkillGumpTest, OnlyAUsableSkillDraggedOutBecomesAnIcon) {
  SkillGump* g = open();
  expand(g, 0);
  // This point is past the edge, where a usable skill would turn into an icon, so it is the
  // missing usable flag that prevents it.
  dragSkill(g, kAnatomy, g->width + 21, 100);
  EXPECT_EQ(count("skillicon gump"), 0);
  dragSkill(g, 0, g->width + 20, 100, false);
  EXPECT_EQ(count("skillicon gump"), 0);  // not yet past the edge
  // The drag from above is still held. One pixel more, 21 past the window's width instead of 20,
  // makes the icon.
  g->onMouseDrag(g->width + 21, 100);
  Gump* icon = find("skillicon gump");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(static_cast<SkillIconGump*>(icon)->skill, 0);
  // The capture passes from the window to the icon, so the rest of the same drag goes to the icon.
  // The skill stays in its group.
  EXPECT_EQ(g_mouseCaptureGump, icon);
  EXPECT_EQ(g_skillTable.skills[0].group, 0);
}

TEST_F(SkillGumpTest, TheLockShowsItsStateOnScreen) {
  auto presenter = std::make_unique<platform::CapturePresenter>();
  // Ownership goes to SetPresenter, so this plain pointer is kept for reading the pixels and is
  // good only until the presenter is replaced at the end of the test.
  platform::CapturePresenter* capture = presenter.get();
  SetPresenter(std::move(presenter));
  g_gumpLayerSuspended = false;  // the back buffer exists
  g_skillTable.skills[4].lock = 0;
  SkillGump* g = open();
  expand(g, 0);
  auto shown = [&] {
    SkillLockButton* lock = lockOf(g, 4);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
    // Expected colours are masked with 0x7FFF, so 0xFFFF can't equal one of them and a missing
    // picture fails the check.
    if (capture->pixels().empty()) return uint16_t{0xFFFF};
    // A pixel of the picture's face, beside its arrow.
    return static_cast<uint16_t>(capture->pixel(g->x + lock->x + 6, g->y + lock->y + 1) & 0x7FFF);
  };
  EXPECT_EQ(shown(), datagen::ControlArtColour(2436) & 0x7FFF);  // up
  SkillLockButton* lock = lockOf(g, 4);
  press(lock, 2, 2);
  release(lock, 2, 2);
  EXPECT_EQ(shown(), datagen::ControlArtColour(2438) & 0x7FFF);  // down
  SetPresenter(nullptr);
}

// The rows as the player reads them: the group's name, and each skill's name and value beside its
// buttons, whole inside their 17-pixel rows.
TEST_F(SkillGumpTest, EachRowsTextStandsWholeInItsRow) {
  testsupport::PresentedScreen screen;
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  // Values are kept in tenths: 555 is looked for as "55.5" below.
  g_skillTable.skills[0].value = 555;
  SkillGump* g = open();
  expand(g, 0);
  screen.take();
  struct Case {
    const char* what;
    int line;
    testsupport::TextPicture text;
    int left, right;  // of the area, in the window
  };
  // The left and right edges bound where a text may stand; they are not its measured width. The
  // areas of the name and the value overlap by 30 pixels.
  const Case cases[] = {
      {"the group", 0, testsupport::AsciiTextPicture(6, 0, g_skillGroups.names[0]), g->listLeft() + 16,
       g->listRight() - 14},
      {"the first skill's name", 1, testsupport::AsciiTextPicture(9, 648, g_skillTable.skills[0].name),
       g->listLeft() + 22, g->width - 90},
      {"its value", 1, testsupport::AsciiTextPicture(9, 648, "55.5"), g->width - 120, g->width - 74},
      {"the second skill's name", 2, testsupport::AsciiTextPicture(9, 648, g_skillTable.skills[1].name),
       g->listLeft() + 22, g->width - 90},
  };
  for (const Case& c : cases) {
    // Row positions are relative to the window, while the picture is of the whole screen, so the
    // window's own position is added.
    const int top = g->y + g->lineTop(c.line);
    EXPECT_TRUE(screen.showsWhole(c.text, Rect{g->x + c.left, top, g->x + c.right, top + 17})) << c.what;
  }
  // SkillsTest::TearDown doesn't touch the hues, so the test unloads its own.
  LoadHuesFrom({});
}

TEST_F(SkillGumpTest, TheLayoutsRecordPlacesTheWindowTheServerOpens) {
  // Appends the n low bytes of v, lowest first: 300 in four bytes becomes 0x2C, 0x01, 0, 0.
  auto le = [](Bytes& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  Bytes layout;
  // The layout begins with the player's serial, followed by the window's record.
  le(layout, g_player->serial, 4);
  layout.push_back(4);  // the skill window: x, y, minimized, width, height
  le(layout, 300, 4);
  le(layout, 50, 4);
  layout.push_back(0);
  le(layout, 320, 2);
  le(layout, 400, 2);
  sent.clear();
  EXPECT_EQ(ApplyDesktopBytes(std::string(layout.begin(), layout.end())), 1);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back()[0], 0x34);  // the skills asked for
  // Applying the layout only asks for the skills and marks the window as requested. The server's
  // answer, handled next, opens it, and the position and height must have been kept until then.
  EXPECT_TRUE(IsSkillGumpRequested());
  // Entries of this list type are two bytes longer than the snapshot's: the cap follows the lock,
  // here 0x03E8, which is 1000.
  handle(testsupport::Cat({{0x3A, 0, 15, 2}, {0, 1, 0, 50, 0, 40, 0, 0x03, 0xE8}, {0, 0}}));
  SkillGump* g = LiveSkillGump();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->x, 300);
  EXPECT_EQ(g->y, 50);
  EXPECT_EQ(g->height, 400);
  // The restore table is global and TearDown leaves it alone, so it is emptied here for the tests
  // that follow.
  g_desktopRestoreTable = DesktopRestoreTable{};
}

TEST_F(SkillGumpTest, ShowRealAndShowCapsTakeTurnsAndAWiderRowIsHitFurther) {
  // Three different numbers, so each shownValue tells which of the fields it came from.
  g_skillTable.skills[0].value = 500;
  g_skillTable.skills[0].realValue = 450;
  g_skillTable.skills[0].cap = 1000;
  SkillGump* g = open();
  expand(g, 0);
  std::vector<ToggleControl*> toggles;
  for (Gump* c = g->firstChild; c; c = c->next) {
    if (c->isToggleControl()) toggles.push_back(static_cast<ToggleControl*>(c));
  }
  ASSERT_EQ(toggles.size(), 2u);
  // The children are listed newest first: "- Show Caps", then "- Show Real".
  ToggleControl* caps = toggles[0];
  ToggleControl* real = toggles[1];
  EXPECT_EQ(g->shownValue(0), 500);
  real->onMouseDown(2, 2);
  real->onMouseUp(2, 2);
  EXPECT_EQ(g->shownValue(0), 450);
  caps->onMouseDown(2, 2);
  caps->onMouseUp(2, 2);
  EXPECT_EQ(g->shownValue(0), 1000);
  // Switching the caps on has switched the real values off, without a click on that toggle.
  EXPECT_EQ(real->on, 0);  // one at a time

  // Alchemy's row is hit over its text; with flag 0x02 30 pixels further.
  int x = 0, y = 0;
  ASSERT_TRUE(pointOfSkill(g, 0, x, y));
  // Walks right until the row is no longer hit, which leaves end on the last pixel that counts.
  // Then end + 20 misses without the flag and hits with it, while end + 31 lies just beyond the 30
  // extra pixels.
  int end = x;
  while (g->hitRow(end + 1, y) >= 0) ++end;
  EXPECT_LT(g->hitRow(end + 20, y), 0);
  g_skillTable.skills[0].flags |= 0x02;
  EXPECT_GE(g->hitRow(end + 20, y), 0);
  EXPECT_LT(g->hitRow(end + 31, y), 0);
}

TEST_F(SkillGumpTest, ADraggedSkillHeldBelowTheListScrollsItALineATick) {
  SkillGump* g = open();
  expand(g, 0);
  // The drag is left held 10 pixels below the list. The move alone doesn't scroll; that happens in
  // the ticks.
  dragSkill(g, 0, 60, g->listBottom() + 10, false);
  EXPECT_EQ(g->scrollPosition(), 0);
  for (int tick = 1; tick <= 3; ++tick) {
    advance(20);
    g->onMouseTick();
    EXPECT_EQ(g->scrollPosition(), tick);
  }
  // Held above the list, the same drag scrolls the other way, from 3 back to 2.
  g->onMouseDrag(60, g->listTop() - 5);
  g->onMouseTick();
  EXPECT_EQ(g->scrollPosition(), 2);
  release(g, 60, g->listTop() - 5);
  // Letting go outside the list leaves the skill in its group.
  EXPECT_EQ(g_skillTable.skills[0].group, 0);
}

TEST_F(SkillGumpTest, TheWindowHoldsItsHeightAboveThreeHundredAndItsWidth) {
  SkillGump* g = open();
  const int w = g->width;
  // The extra 100 pixels of width are ignored, while the height of 450 is taken as asked.
  g->resize(w + 100, 450, 0);
  EXPECT_EQ(g->width, w);
  EXPECT_EQ(g->height, 450);
  // A height of 100 is raised to the smallest allowed, 300, rather than refused, which would have
  // left 450.
  g->resize(w, 100, 0);
  EXPECT_EQ(g->height, 300);
}

}  // namespace
