/*
 * Checks how OpenGumpByType turns a type number and an optional owner into a window: whether it
 * makes a new one, raises the one already open, closes others or returns null. Results are read
 * from the list at g_gumpListHead, whose first entry is the front window, and from globals such as
 * g_optionsGump. Further tests cover the grid of minimized windows and the lookups of gump text,
 * container gump and item area. The fixture supplies art and records message boxes, so the tests
 * need no art files and can read what a box said.
 */
#include <gtest/gtest.h>

#include "datagen/cliloc.h"
#include "datagen/gump_art.h"
#include "gump/gump_fixture.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "gump/minimize.h"
#include "l10n/cliloc.h"
#include "platform/dialog.h"
#include "settings/options.h"
#include "view/gump_art_source.h"
#include "windows/options_gump.h"
#include "windows/radar_gump.h"
#include "windows/shop_gump.h"
#include "windows/status_gump.h"

namespace gumptest {
namespace {

// A block of one colour: the tests use only its size, from which windows get their width and
// height.
datagen::IndexedRecord PlainBlock(int w, int h) {
  datagen::AsciiArt art;
  art.legend['#'] = 0x1234;
  art.rows.assign(size_t(h), std::string(size_t(w), '#'));
  return datagen::GumpArtRecord(art);
}

class WindowsByTypeTest : public GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call); });
  }
  void TearDown() override {
    // The recorder writes to this fixture's boxes, so it is detached before the fixture goes.
    platform::SetMessageBoxRecorder(nullptr);
    GumpTest::TearDown();
  }
  // The source is kept in the fixture so that the art lasts through the test.
  void withArts(std::map<uint32_t, datagen::IndexedRecord> arts) { source = std::make_unique<viewtest::GumpFilesSource>(arts); }
  std::vector<platform::MessageBoxCall> boxes;
  std::unique_ptr<viewtest::GumpFilesSource> source;
};

// Counts the windows linked from g_gumpListHead for which the given member function is true; each
// true adds 1.
int Count(bool (Gump::*kind)() const) {
  int n = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) n += (g->*kind)();
  return n;
}

TEST_F(WindowsByTypeTest, MinimizedWindowsFillTheGridColumnByColumn) {
  std::vector<Gump*> windows;
  for (int i = 0; i < 37; ++i) windows.push_back(new ScriptGump("G", 300, 200, 100, 100));
  for (Gump* g : windows) MinimizeGump(g);
  struct Case {
    int index, x, y;
  } cases[] = {{0, 16, 16}, {1, 16, 80}, {5, 16, 336}, {6, 112, 16}, {35, 496, 336}, {36, 0, 0}};
  // Columns are 96 apart and hold six windows 64 apart, from (16, 16). Window 6 opens the second
  // column at 16 + 96 = 112, and window 35 stands at 16 + 5 * 96 = 496, 16 + 5 * 64 = 336. Window
  // 36 finds the 36 points taken and goes to (0, 0).
  for (const Case& c : cases) {
    EXPECT_EQ(windows[size_t(c.index)]->x, c.x) << c.index;
    EXPECT_EQ(windows[size_t(c.index)]->y, c.y) << c.index;
    // The place before minimizing is kept for the restore.
    EXPECT_EQ(windows[size_t(c.index)]->normalX, 300);
  }
  EXPECT_EQ(MinimizedSlotCount(), 36);
  RestoreMinimizedGump(windows[36]);
  EXPECT_EQ(MinimizedSlotCount(), 36) << "the 37th took no point and gives none back";
  EXPECT_EQ(windows[36]->x, 300);
}

TEST_F(WindowsByTypeTest, ARestoredWindowReturnsToItsLastMinimizedPoint) {
  auto* a = new ScriptGump("A", 300, 200, 100, 100);
  auto* b = new ScriptGump("B", 300, 200, 100, 100);
  MinimizeGump(a);
  a->x = 50;  // dragged while minimized
  RestoreMinimizedGump(a);
  EXPECT_EQ(a->x, 300);
  // B gets the first grid point, which A gave back when it was restored.
  MinimizeGump(b);
  EXPECT_EQ(b->x, 16);
  EXPECT_EQ(b->y, 16);
  // A returns to (50, 16), where it last stood minimized. That takes no grid point, so the count
  // stays at the one B holds.
  MinimizeGump(a);
  EXPECT_EQ(a->x, 50);
  EXPECT_EQ(a->y, 16);
  EXPECT_EQ(MinimizedSlotCount(), 1);
}

TEST_F(WindowsByTypeTest, OnlyAPointStillHeldIsGivenBack) {
  auto* a = new ScriptGump("A", 300, 200, 100, 100);
  auto* b = new ScriptGump("B", 300, 200, 100, 100);
  MinimizeGump(a);
  RestoreMinimizedGump(a);
  MinimizeGump(b);  // takes (16, 16), the point A gave back
  // Neither this second restore nor the destroy below may release the point, which is B's by now;
  // otherwise C would land on top of B.
  RestoreMinimizedGump(a);
  a->destroy();
  EXPECT_EQ(MinimizedSlotCount(), 1);
  auto* c = new ScriptGump("C", 300, 200, 100, 100);
  MinimizeGump(c);
  EXPECT_EQ(c->y, 80) << "B still holds (16, 16)";
}

TEST_F(WindowsByTypeTest, WithoutAutoArrangeAWindowMinimizesWhereItWasCreated) {
  g_optAutoArrangeMinimized = 0;
  auto* a = new ScriptGump("A", 300, 200, 100, 100);
  // Moved after creation, to show that the place of creation, 300, wins over the current 320.
  a->x = 320;
  MinimizeGump(a);
  EXPECT_EQ(a->x, 300);
  EXPECT_EQ(MinimizedSlotCount(), 0);
}

// Asking for the other number while a radar is open ends with the art first asked for: 5010 then
// 5011 gives 5010, and 5011 then 5010 gives 5011. A single radar remains, and it keeps its
// position.
TEST_F(WindowsByTypeTest, TheRadarSwapsBetweenItsSizes) {
  withArts({{5010, PlainBlock(256, 256)}, {5011, PlainBlock(100, 100)}});
  Gump* large = OpenGumpByType(nullptr, 5010, nullptr, 0);
  ASSERT_NE(large, nullptr);
  large->x = 40;
  Gump* again = OpenGumpByType(nullptr, 5011, nullptr, 0);
  ASSERT_EQ(g_radarGump, again);
  EXPECT_EQ(g_radarGump->artId, 5010) << "a large radar asked for again reopens large";
  EXPECT_EQ(again->x, 40);
  EXPECT_EQ(Count(&Gump::isRadarGump), 1);
  // Leaves no radar open, so that the reverse order starts afresh.
  again->destroy();
  OpenGumpByType(nullptr, 5011, nullptr, 0);
  Gump* swapped = OpenGumpByType(nullptr, 5010, nullptr, 0);
  EXPECT_EQ(swapped->artId, 5011);
}

TEST_F(WindowsByTypeTest, OneJournalRaisedAndRestored) {
  Gump* journal = OpenGumpByType(nullptr, 7, nullptr, 0);
  ASSERT_NE(journal, nullptr);
  // Covers the journal, so that finding it at the head later proves it was raised.
  new ScriptGump("front", 0, 0, 10, 10);
  MinimizeGump(journal);
  EXPECT_EQ(OpenGumpByType(nullptr, 7, nullptr, 0), journal);
  EXPECT_EQ(g_gumpListHead, journal);
  EXPECT_EQ(journal->minimized, 0);
  EXPECT_EQ(Count(&Gump::isJournalGump), 1);
}

TEST_F(WindowsByTypeTest, AShopClosesEveryOtherShop) {
  TestObject a(1, true), b(2, true), c(3, true);
  OpenGumpByType(&a, 48, nullptr, 0);
  OpenGumpByType(&b, 48, nullptr, 0);
  EXPECT_EQ(Count(&Gump::isShopGump), 1);
  Gump* third = OpenGumpByType(&c, 48, nullptr, 0);
  EXPECT_EQ(Count(&Gump::isShopGump), 1);
  EXPECT_EQ(third->owner, &c);
  EXPECT_EQ(third->x, 150);
  EXPECT_EQ(OpenGumpByType(&c, 48, nullptr, 0), third) << "the same vendor's shop is raised";
  // A shop needs its vendor: without an owner nothing opens.
  EXPECT_EQ(OpenGumpByType(nullptr, 48, nullptr, 0), nullptr);
}

TEST_F(WindowsByTypeTest, ContainerWindowsCascadeAndWrap) {
  withArts({{60, PlainBlock(200, 100)}});
  std::vector<int> xs, ys;
  for (int i = 0; i < 27; ++i) {
    Gump* g = OpenGumpByType(nullptr, 60, nullptr, 1);
    ASSERT_TRUE(g && g->isContainerGump());
    xs.push_back(g->x);
    ys.push_back(g->y);
  }
  // Each window goes 16 further right and down from (32, 32). Window 24 stands at 32 + 24 * 16 =
  // 416, where 416 + 200 = 616 is still under 624; the next would reach 632 and restarts at 16.
  // The two axes wrap separately, y already at window 21.
  EXPECT_EQ(xs[0], 32);
  EXPECT_EQ(xs[1], 48);
  EXPECT_EQ(xs[24], 416);
  EXPECT_EQ(xs[25], 16) << "432 + 200 reaches 624";
  EXPECT_EQ(xs[26], 32);
  EXPECT_EQ(ys[20], 352);
  EXPECT_EQ(ys[21], 16) << "368 + 100 reaches 464";
  // Without the cascade a container opens at the top right, 10 from both edges.
  g_optOffsetGumps = 0;
  Gump* fixed = OpenGumpByType(nullptr, 60, nullptr, 1);
  EXPECT_EQ(fixed->x, 640 - 200 - 10);
  EXPECT_EQ(fixed->y, 10);
}

TEST_F(WindowsByTypeTest, OptionsNeedTheirArt) {
  EXPECT_EQ(OpenGumpByType(nullptr, 5000, nullptr, 0), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Missing ClientCfg GUMP art!");
  EXPECT_EQ(boxes[0].caption, "Error");
  withArts({{5000, PlainBlock(50, 40)}, {5001, PlainBlock(50, 40)}});
  Gump* options = OpenGumpByType(nullptr, 5000, nullptr, 0);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(g_optionsGump, options);
  new ScriptGump("front", 0, 0, 10, 10);
  EXPECT_EQ(OpenGumpByType(nullptr, 5000, nullptr, 0), options);
  EXPECT_EQ(g_gumpListHead, options);
  options->destroy();
  EXPECT_EQ(g_optionsGump, nullptr);
}

TEST_F(WindowsByTypeTest, PlainGumpsOfOtherNumbersDrawNothingAndAreNotHit) {
  withArts({{1234, PlainBlock(30, 20)}});
  Gump* plain = OpenGumpByType(nullptr, 1234, nullptr, 0);
  ASSERT_NE(plain, nullptr);
  // 640 - 30: the window stands against the right edge.
  EXPECT_EQ(plain->x, 610);
  EXPECT_EQ(plain->width, 30);
  EXPECT_EQ(plain->layerCount(), 1);
  // The point lies inside the window, which covers x 610 to 639, yet the hit test passes through
  // it.
  EXPECT_EQ(GumpUnderPoint(615, 5, nullptr, true), nullptr);
}

TEST_F(WindowsByTypeTest, AStatusGumpAskedForAgainIsRaisedNotLinkedTwice) {
  TestObject horse(5, true);
  Gump* status = OpenGumpByType(&horse, 8, nullptr, 0, true);
  ASSERT_TRUE(status && status->isStatusGump());
  new ScriptGump("front", 0, 0, 10, 10);
  // Hidden as well as covered by another window: the second request has to undo both.
  status->active = false;
  EXPECT_EQ(OpenGumpByType(&horse, 8, nullptr, 0, false), status);
  EXPECT_EQ(g_gumpListHead, status);
  EXPECT_TRUE(status->active);
  EXPECT_EQ(Count(&Gump::isStatusGump), 1);
  // Counts links rather than kinds: a gump linked in twice would change the length or keep the
  // walk from ending.
  int length = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) ++length;
  EXPECT_EQ(length, 2);
}

TEST_F(WindowsByTypeTest, GumpTextsFallThroughTheirRanges) {
  std::map<std::string, std::vector<WideString>> files = {
      {"gt_5400", std::vector<WideString>(30, WideString(u"5400"))},
      {"gt_5000", std::vector<WideString>(500, WideString(u"5000"))},
      {"gt_0000", std::vector<WideString>(10, WideString(u"0000"))},
      {"tooltips", std::vector<WideString>{WideString(u"t0"), WideString(u"t1"), WideString(u"t2"), WideString(u"t3"),
                                           WideString(u"t4"), WideString(u"t5")}},
  };
  // Answers null for an unknown file or an index past its end, which is what sends GetGumpText on
  // to a lower range.
  SetGumpStringLookup([&](const char* file, int32_t index) -> const WideString* {
    auto found = files.find(file);
    return found != files.end() && index >= 0 && size_t(index) < found->second.size() ? &found->second[size_t(index)]
                                                                                        : nullptr;
  });
  CreateMegaCliloc();
  const std::vector<uint8_t> cliloc = datagen::ClilocBytes({{500000, "Localised"}});
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  // 5405 is entry 5 of gt_5400. 5450 would be entry 50 of only 30, so it falls to gt_5000 as entry
  // 450 of 500. 4999 falls to gt_0000, which has 10 entries, and gets null. 100005 is entry 5 of
  // the tooltips, and from 500000 on the cliloc answers.
  struct Case {
    int32_t number;
    const char16_t* text;  // null: no text
  } cases[] = {{5405, u"5400"}, {5450, u"5000"}, {4999, nullptr}, {9, u"0000"}, {10, nullptr}, {-1, nullptr},
               {100005, u"t5"}, {100006, nullptr}, {499999, nullptr}, {500000, u"Localised"}, {500001, nullptr}};
  for (const Case& c : cases) {
    const WideString* text = GetGumpText(c.number);
    if (!c.text) {
      EXPECT_EQ(text, nullptr) << c.number;
    } else {
      ASSERT_NE(text, nullptr) << c.number;
      EXPECT_EQ(std::u16string(text->c_str()), c.text) << c.number;
    }
  }
  DestroyMegaCliloc();
}

TEST_F(WindowsByTypeTest, ContainerTables) {
  // 3647 and 3648 lie on either side of a boundary between two gumps. Graphics 1, 3713 and 65535
  // share gump 9.
  struct Case {
    uint16_t graphic;
    int gump;
  } graphics[] = {{2480, 60}, {3644, 68}, {3647, 68}, {3648, 66}, {12420, 263}, {12423, 263}, {9755, 10851},
                  {2620, 81}, {2635, 81}, {1, 9}, {65535, 9}, {3713, 9}};
  for (const Case& c : graphics) EXPECT_EQ(GetContainerGumpForItem(c.graphic), c.gump) << c.graphic;
  struct Area {
    int gump;
    Rect area;
  } areas[] = {{9, {20, 85, 124, 196}}, {74, {18, 105, 162, 178}}, {265, {10, 10, 160, 105}},
               {10851, {60, 33, 460, 348}}, {271, {0, 0, 200, 200}}, {8, {0, 0, 200, 200}}};
  for (const Area& a : areas) {
    // Filled with -1 so that a side left unwritten fails the comparison, even where the expected
    // value is 0.
    Rect r{-1, -1, -1, -1};
    GetContainerItemArea(a.gump, r);
    EXPECT_EQ(r, a.area) << a.gump;
  }
}

}  // namespace
}  // namespace gumptest
