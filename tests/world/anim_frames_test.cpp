/*
 * Checks how a body number, a direction, a counter or server action and a mobile's state become an
 * animation index, a frame and an action. The fixture writes a body type table and tile data to a
 * temporary directory, loads them into global tables and empties those tables after each test.
 * Expected indexes are built from three layout formulas, so a table row names an action and a
 * direction group instead of a raw number. The resolver is first left to pick the action from the
 * mobile's state, then given actions to translate for the body. Corpses and the choice among
 * several animation files come last, and that choice depends on files being opened after they are
 * written.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/random.h"
#include "datagen/dataset.h"
#include "datagen/installation.h"
#include "datagen/tiledata.h"
#include "settings/features.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/anim_frames.h"
#include "world/body_conversion.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Held items: tile data animation ids in the weapon lists, outside them, and one animating as body 400.
constexpr uint16_t kSwordA = 0x1000, kBowB = 0x1001, kStaff = 0x1002, kSelfAnim = 0x1003, kHorseItem = 0x1004;

// A body takes 175 indexes, 35 actions of 5 direction groups each: People(400, 4, 0) is 35000 + 20
// = 35020. Nothing limits the body to 400 and up, so the rows for body 4 expect negative indexes,
// such as People(4, 0, 0) = -34300.
int People(int body, int action, int group) { return (body - 400) * 175 + 35000 + action * 5 + group; }
// A body takes 110 indexes, 22 actions of 5 groups, counted from body 0: High(1, 1, 0) is 110 + 5
// = 115.
int High(int body, int action, int group) { return body * 110 + action * 5 + group; }
// A body takes 65 indexes, 13 actions of 5 groups, with body 200 at 22000: Low(205, 2, 3) is 22000
// + 325 + 13 = 22338. Body 3 uses the same formula through its flag and gives Low(3, 1, 0) = 9200.
int Low(int body, int action, int group) { return (body - 200) * 65 + 22000 + action * 5 + group; }

class AnimFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A row is a body, its type and its flags in hexadecimal, so the 40 of body 3 is the flag 0x40
    // named in the translation cases.
    ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "mobtypes.txt",
                                       "1 MONSTER 0\n2 MONSTER 4\n9 MONSTER 8\n3 MONSTER 40\n4 MONSTER 400\n"
                                       "10 MONSTER 80\n11 MONSTER 200\n12 MONSTER 100\n13 MONSTER 1\n"
                                       "14 MONSTER 1000\n50 MONSTER 0\n51 MONSTER 0\n52 ANIMAL 0\n"
                                       "150 SEA_MONSTER 0\n205 ANIMAL 0\n201 ANIMAL 20\n202 ANIMAL 22\n"
                                       "400 HUMAN 0\n402 HUMAN 0\n"));
    datagen::TileDataFile tiles;
    auto item = [&](uint16_t graphic, uint16_t animation, uint32_t flags) {
      tiles.setItem({graphic, flags, 0, 0, 0, animation, 0, 0, 0, "held"});
    };
    item(kSwordA, 611, 0);
    item(kBowB, 576, 0);
    item(kStaff, 620, 0);  // inside list A's range but not listed
    item(kSelfAnim, 400, 0x800000);
    item(kHorseItem, 200, 0);
    ASSERT_TRUE(datagen::WriteFile(m_dir.path(), "tiledata.mul", tiles.encode()));
    // The loads below read from the base directory, so it must already point at the temporary one,
    // with both files written.
    testsupport::UseBaseDirectory(m_dir.path());
    LoadTileData();
    ASSERT_TRUE(LoadMobileTypeTable());
    testsupport::ResetWorldModel();
  }
  void TearDown() override {
    // Tests assign tables made with new to these globals and leave them there. Deleting and
    // nulling them here keeps one test's substitutions out of the next and prevents a second
    // delete.
    for (DefTable** table : {&g_bodyDefs, &g_corpseDefs, &g_animDefs[2]}) {
      delete *table;
      *table = nullptr;
    }
    testsupport::ClearWorldModel();
    g_mobileTypes.clear();
    ClearBodyConversion();
    FreeTileData();
  }
  // The running offset gives each item of a test its own serial. Items and mobiles count
  // separately, from 0x40000100 and from 0x200.
  Item* held(uint16_t graphic) {
    Item* item = AllocItem(0x40000100 + m_nextItem++, graphic, 0);
    return item;
  }
  Mobile* mobile(int body) { return new Mobile(0x200 + m_nextMobile++, static_cast<uint16_t>(body), 0); }
  // Maps each id to a single replacement. The caller owns the result and normally stores it in one
  // of the globals that TearDown deletes.
  static DefTable* table(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
    auto* t = new DefTable();
    for (const auto& [id, to] : entries) t->add(id, DefEntry{{to}, 0});
    return t;
  }

  testsupport::TempDir m_dir;
  uint32_t m_nextItem = 0, m_nextMobile = 0;
};

TEST_F(AnimFramesTest, OrdinaryMotionPicksTheStandingWalkingOrRunningAction) {
  // The first fields set up the mobile and the call, and the last three are the expected results.
  // A layer value of 0 means nothing is held there.
  struct Case {
    int body;
    int standing, running, war;
    uint16_t layer1, layer2;
    bool mounted;
    int counter, direction;
    int index, frame, action;
  };
  // The groups in these rows mirror around direction 3: direction 3 is group 0, 4 is group 1, 5 is
  // 2, 6 and 0 are both 3, and 7 is 4.
  const Case cases[] = {
      // People: unarmed standing at peace, in war stance with and without a list-A weapon.
      {400, 1, 0, 0, 0, 0, false, 7, 3, People(400, 4, 0), 0, 4},
      {400, 1, 0, 1, kSwordA, 0, false, 7, 4, People(400, 8, 1), 0, 8},
      {400, 1, 0, 1, 0, kSwordA, false, 7, 4, People(400, 8, 1), 0, 8},
      {400, 1, 0, 1, kStaff, 0, false, 7, 4, People(400, 7, 1), 0, 7},
      // A layer-2 item animating as the body keeps the defaults in war, action 0 at peace.
      {400, 1, 0, 1, 0, kSelfAnim, false, 12, 7, People(400, 2, 4), 3, 2},
      {400, 1, 0, 0, 0, kSelfAnim, false, 12, 7, People(400, 0, 4), 3, 0},
      // Mounted: still, with the matching item, walking and running.
      {400, 1, 0, 0, 0, 0, true, 12, 3, People(400, 25, 0), 0, 25},
      {400, 1, 0, 0, 0, kSelfAnim, true, 12, 3, People(400, 28, 0), 0, 28},
      {400, 0, 0, 0, 0, 0, true, 11, 3, People(400, 23, 0), 3, 23},
      {400, 0, 1, 0, 0, 0, true, 11, 3, People(400, 24, 0), 3, 24},
      // Running: action 3 only for a layer-2 item outside list B.
      {400, 0, 1, 0, 0, 0, false, 5, 2, People(400, 2, 1), 5, 2},
      {400, 0, 1, 0, 0, kBowB, false, 5, 2, People(400, 2, 1), 5, 2},
      {400, 0, 1, 0, 0, kStaff, false, 5, 2, People(400, 3, 1), 5, 3},
      // Walking at peace, in war, and dead in war (walks at peace).
      {400, 0, 0, 0, 0, kStaff, false, 0, 0, People(400, 1, 3), 0, 1},
      {400, 0, 0, 0, 0, kBowB, false, 0, 0, People(400, 0, 3), 0, 0},
      {400, 0, 0, 1, 0, 0, false, 0, 0, People(400, 15, 3), 0, 15},
      {402, 0, 0, 1, 0, 0, false, 0, 0, People(402, 0, 3), 0, 0},
      // Monsters: high layout; a walking counter of 23 cycles through 9 frames.
      {1, 0, 0, 0, 0, 0, false, 23, 3, High(1, 0, 0), 5, 0},
      {1, 1, 0, 0, 0, 0, false, 23, 3, High(1, 1, 0), 0, 1},
      {2, 1, 0, 0, 0, 0, false, 23, 3, High(2, 8, 0), 3, 8},
      {9, 0, 1, 0, 0, 0, false, 23, 3, High(9, 19, 0), 5, 19},
      {1, 0, 1, 0, 0, 0, false, 23, 3, High(1, 0, 0), 5, 0},
      {3, 0, 1, 0, 0, 0, false, 23, 3, Low(3, 1, 0), 3, 1},
      {4, 0, 0, 0, 0, 0, false, 23, 3, People(4, 0, 0), 5, 0},
      // Sea monsters and animals.
      {150, 1, 0, 0, 0, 0, false, 23, 5, High(150, 2, 2), 0, 2},
      {150, 0, 1, 0, 0, 0, false, 23, 5, High(150, 1, 2), 5, 1},
      {205, 1, 0, 0, 0, 0, false, 23, 6, Low(205, 2, 3), 0, 2},
      {205, 0, 0, 0, 0, 0, false, 23, 6, Low(205, 0, 3), 3, 0},
      {201, 0, 0, 0, 0, 0, false, 23, 6, High(201, 0, 3), 5, 0},
  };
  for (const Case& c : cases) {
    // A new mobile for each row keeps items and stance from leaking into the next one.
    Mobile* m = mobile(c.body);
    m->standing = c.standing;
    m->warMode = c.war;
    if (c.layer1) m->layers[1] = held(c.layer1);
    if (c.layer2) m->layers[2] = held(c.layer2);
    if (c.mounted) m->layers[kMountLayer] = held(kHorseItem);
    // No row expects 99, so a resolver that left the action untouched would fail.
    uint16_t action = 99;
    // The -1 means no action frame is given, so the action follows from the mobile's state and the
    // frame from the counter.
    ResolvedAnimFrame r = ResolveMobileAnimFrame(c.body, c.direction, c.counter, -1, action, 0, c.running, *m);
    SCOPED_TRACE(testing::Message() << "body " << c.body << " standing " << c.standing << " running " << c.running
                                    << " war " << c.war << " l1 " << c.layer1 << " l2 " << c.layer2);
    EXPECT_EQ(r.animIndex, c.index);
    EXPECT_EQ(r.frame, c.frame);
    EXPECT_EQ(action, c.action);
    // The group index is the animation index without the body's base, so it is the same in all
    // three layouts: action 4 facing 3 gives 20.
    EXPECT_EQ(r.groupIndex, c.action * 5 + AnimDirectionGroup(c.direction));
    EXPECT_EQ(r.body, c.body);
  }
}

TEST_F(AnimFramesTest, ServerActionsAreTranslatedForTheBody) {
  g_animDefs[2] = table({{3, 6}});  // "anim3.def": monsters play 6 for 3
  // Each pair crosses types: 50 is a monster shown as a human, 51 a monster shown as an animal, 52
  // an animal shown as a monster. That crossing is what makes the translated action stay with the
  // mobile.
  g_bodyDefs = table({{50, 400}, {51, 205}, {52, 1}});
  struct Case {
    int body, action;
    int index;    // direction 3: group 0
    int frame;    // the action frame given is 4
    int current;  // the mobile's action afterwards
  };
  // Action 40 would start 200 indexes into a body's 175 and so land among the next body's, hence
  // the fallback to action 0. In the rows without substitution the index uses the translated
  // action while the mobile keeps the one it was given.
  const Case cases[] = {
      {400, 40, People(400, 0, 0), 0, 40},   // past the last action: action 0, frame 0
      {400, 12, People(400, 12, 0), 4, 12},  // people keep 12
      {1, 12, High(1, 4, 0), 4, 12},         // 12 is 4 for monsters...
      {150, 12, High(150, 5, 0), 4, 12},     // ...5 for sea monsters and animals...
      {14, 12, High(14, 12, 0), 4, 12},      // ...unless the body has flag 0x1000
      {1, 25, High(1, 1, 0), 4, 25},         // monsters above 21 take 1
      {205, 13, Low(205, 2, 0), 4, 13},      // animals above 12 take 2
      {150, 9, High(150, 2, 0), 4, 9},       // sea monsters above 8 take 2
      {1, 3, High(1, 6, 0), 4, 3},           // the monsters' table
      {10, 4, High(10, 5, 0), 4, 4},         // flag 0x80
      {11, 10, High(11, 4, 0), 4, 10},       // flag 0x200
      {11, 19, High(11, 0, 0), 4, 19},
      {11, 20, High(11, 1, 0), 4, 20},
      {12, 15, High(12, 1, 0), 4, 15},       // flag 0x100
      {12, 11, High(12, 17, 0), 4, 11},
      {13, 21, High(13, 10, 0), 4, 21},      // flag 0x1
      {4, 11, People(4, 3, 0), 4, 11},       // flag 0x400: the human table, 11 as 3
      {4, 2, People(4, 21, 0), 4, 2},
      {3, 2, Low(3, 8, 0), 4, 2},            // flag 0x40: the animal table
      {201, 1, High(201, 19, 0), 4, 1},      // flag 0x20
      {201, 10, High(201, 18, 0), 4, 10},
      {202, 10, High(202, 17, 0), 4, 10},
      {202, 5, High(202, 4, 0), 4, 5},
      // Substituted bodies of another type translate the action and keep the translation.
      {50, 2, People(400, 21, 0), 4, 21},
      {51, 11, Low(205, 3, 0), 4, 3},
      {52, 8, High(1, 2, 0), 4, 2},
  };
  for (const Case& c : cases) {
    Mobile* m = mobile(c.body);
    uint16_t action = static_cast<uint16_t>(c.action);
    // The action is passed by reference, so the rows can check both the index and what is left in
    // it.
    ResolvedAnimFrame r = ResolveMobileAnimFrame(c.body, 3, 0, 4, action, 0, 0, *m);
    SCOPED_TRACE(testing::Message() << "body " << c.body << " action " << c.action);
    EXPECT_EQ(r.animIndex, c.index);
    EXPECT_EQ(r.frame, c.frame);
    EXPECT_EQ(action, c.current);
  }
}

TEST_F(AnimFramesTest, FlaggedAnimalsPickEitherHitActionAtRandom) {
  Mobile* m = mobile(201);
  bool seen[2] = {};
  // A fixed seed makes the forty draws repeat from run to run, so seeing both outcomes does not
  // depend on luck.
  KzSrand(7);
  for (int i = 0; i < 40; ++i) {
    // Set again for each draw, since the call may write to it.
    uint16_t action = 5;
    const int index = ResolveMobileAnimFrame(201, 3, 0, 0, action, 0, 0, *m).animIndex;
    ASSERT_TRUE(index == High(201, 5, 0) || index == High(201, 6, 0)) << index;
    // The comparison is used as the array index: 0 for action 5, 1 for action 6.
    seen[index == High(201, 6, 0)] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(AnimFramesTest, BodyZeroAndTheActionOffset) {
  Mobile* m = mobile(400);
  uint16_t action = 5;
  ResolvedAnimFrame none = ResolveMobileAnimFrame(0, 3, 9, 2, action, 0, 0, *m);
  EXPECT_EQ(none.animIndex, 0);
  EXPECT_EQ(none.frame, 0);
  action = 5;
  // The offset is added to the action before the index is built: 5 + 6 = 11, and 11 * 5 gives the
  // group index 55.
  ResolvedAnimFrame offset = ResolveMobileAnimFrame(400, 3, 9, 2, action, 6, 0, *m);
  EXPECT_EQ(offset.animIndex, People(400, 11, 0));
  EXPECT_EQ(offset.groupIndex, 55);
}

TEST_F(AnimFramesTest, CorpsesLieInTheirBodysLayout) {
  g_corpseDefs = table({{1000, 400}});
  struct Case {
    int body, direction, index, frame;
  };
  // Bit 0x80 of the direction picks the second lying action: 22 instead of 21 for people, 12
  // instead of 8 for animals, 3 instead of 2 for monsters. Sea monsters use action 8 either way,
  // so 40 and 41 differ only by direction group. The low bits still give the group, as 0x87 does
  // with group 4.
  const Case cases[] = {
      {400, 3, People(400, 21, 0), 5},     {400, 0x83, People(400, 22, 0), 5}, {1000, 1, People(400, 21, 2), 5},
      {150, 3, 150 * 110 + 40, 5},         {150, 0x84, 150 * 110 + 41, 5},     {205, 3, Low(205, 8, 0), 5},
      {205, 0x83, Low(205, 12, 0), 5},     {3, 3, Low(3, 8, 0), 5},            {4, 0x80, People(4, 22, 3), 5},
      {1, 3, High(1, 2, 0), 3},            {1, 0x87, High(1, 3, 4), 3},
  };
  for (const Case& c : cases) {
    ResolvedAnimFrame r = GetCorpseAnimFrame(c.body, c.direction);
    EXPECT_EQ(r.animIndex, c.index) << c.body << " " << c.direction;
    EXPECT_EQ(r.frame, c.frame) << c.body << " " << c.direction;
  }
}

TEST_F(AnimFramesTest, ExpansionFileChosenOnlyWhenItsFilesArePresent) {
  // After the body comes one column per extra animation file, with -1 where that file has no
  // entry. The column's position is the expected kind: 12 in the third column of body 300 means
  // kind 3, body 12.
  ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "bodyconv.def", "300 -1 -1 12 -1\n301 60 -1 -1 70\n"));
  ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "mobtypes.txt", "300 MONSTER 0\n301 MONSTER 0\n"));
  ASSERT_TRUE(LoadMobileTypeTable());
  ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
  ASSERT_TRUE(LoadBodyConversion());
  SetClientFeatureFlags(0);
  OpenDataFiles();
  struct Case {
    int body, kind, fileBody;
  };
  // With the extra files absent, both bodies fall back to kind 0 and keep their own numbers.
  const Case without[] = {{300, 0, 300}, {301, 0, 301}};
  for (const Case& c : without) {
    // ChooseAnimFile rewrites its argument to the body number used inside the chosen file, so it
    // gets a copy.
    int body = c.body;
    EXPECT_EQ(ChooseAnimFile(body), c.kind) << c.body;
    EXPECT_EQ(body, c.fileBody) << c.body;
  }
  // The files are closed and opened again so that the ones written in between are noticed.
  CloseDataFiles();
  for (const char* name : {"anim4.idx", "anim4.mul", "anim5.idx", "anim5.mul"})
    ASSERT_TRUE(datagen::WriteFile(m_dir.path(), name, {0}));
  OpenDataFiles();
  // anim2 holds 301 only with its feature; without it anim5 does.
  const Case with[] = {{300, 3, 12}, {301, 4, 70}, {2100, 0, 2100}};
  for (const Case& c : with) {
    int body = c.body;
    EXPECT_EQ(ChooseAnimFile(body), c.kind) << c.body;
    EXPECT_EQ(body, c.fileBody) << c.body;
  }
  Mobile* m = mobile(300);
  uint16_t action = 0;
  // The index is built from the number inside the chosen file, High(12, 0, 0) = 1320, and not from
  // body 300.
  ResolvedAnimFrame r = ResolveMobileAnimFrame(300, 3, 0, -1, action, 0, 0, *m);
  EXPECT_EQ(r.fileKind, 3);
  EXPECT_EQ(r.animIndex, High(12, 0, 0));
  // The fixture's TearDown resets neither the redirect nor the open files, so this test does it.
  SetAnimFileRedirect(0);
  CloseDataFiles();
}

}  // namespace
