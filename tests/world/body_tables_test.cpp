/*
 * Writes small definition files into a temporary directory, loads them with the game's loaders and
 * checks what the global body, animation and gump lookups then answer. The fixture points the base
 * directory at that directory before each test, so a test has to write its file before it calls
 * the loader, and a second write followed by another load tests a reload. The figurine check at
 * the end needs neither the fixture nor a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "datagen/body_tables.h"
#include "datagen/dataset.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/body_conversion.h"

namespace {

class BodyTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseBaseDirectory(m_dir.path()); }
  // The tables are globals that outlive the fixture. Without this, entries from one test could
  // answer in a later one that expects the defaults.
  void TearDown() override {
    g_mobileTypes.clear();
    ClearBodyConversion();
    FreeEquipConv();
  }
  void write(const char* name, const std::string& text) { ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), name, text)); }

  testsupport::TempDir m_dir;
};

TEST_F(BodyTablesTest, MobileTypeLines) {
  // The third field is hexadecimal with or without a prefix: 4000 sets what hasFlag4000 reads for
  // body 10, and 0x40 what hasFlag40 reads for body 13. Bodies 8, 9 and 11 have unusable lines and
  // keep kMobileEquipment.
  write("mobtypes.txt",
        "0 MONSTER 0\n"
        "2048 ANIMAL 0\n"
        "400 human 1000\n"
        "5 monkey 2      # any keyword starting with m is a monster\n"
        "6 sea 0\r\n"
        "7 Animal 2\n"
        "8 zebra 2\n"           // no type starts with z
        "9 ANIMAL\n"            // two fields
        "10 ANIMAL 2\n10 HUMAN 4000\n"  // the later line wins
        "11 # ANIMAL 2\n"
        "-3 ANIMAL 2\n"
        "12 " + std::string(500, 'M') + "aaaa 2\n"  // a long keyword ending in hex digits
        "13 MONSTER 0x40\n");
  ASSERT_TRUE(LoadMobileTypeTable());
  struct Case {
    int body;
    int type;
  };
  const Case types[] = {{0, kMobileEquipment}, {2047, kMobileEquipment}, {400, kMobileHuman}, {5, kMobileMonster},
                        {6, kMobileSeaMonster}, {7, kMobileAnimal},     {8, kMobileEquipment}, {9, kMobileEquipment},
                        {10, kMobileHuman},     {11, kMobileEquipment}, {13, kMobileMonster}};
  for (const Case& c : types) EXPECT_EQ(g_mobileTypes.getType(c.body), c.type) << c.body;
  EXPECT_TRUE(g_mobileTypes.isHumanOrEquipment(400));
  EXPECT_TRUE(g_mobileTypes.hasFlag2(5));
  EXPECT_TRUE(g_mobileTypes.hasFlag4000(10));
  EXPECT_TRUE(g_mobileTypes.hasFlag40(13));
  // The over-long keyword is a monster; its trailing letters are not read as the flags.
  EXPECT_EQ(g_mobileTypes.getType(12), kMobileMonster);
  EXPECT_TRUE(g_mobileTypes.hasFlag2(12));
  // Read as hexadecimal, aaaa would set bit 0x8 as well as bit 0x2, so this check, not the one
  // before it, tells the real flags from the keyword's tail.
  EXPECT_FALSE(g_mobileTypes.hasFlag8(12));
}

TEST_F(BodyTablesTest, OutOfRangeBodiesReadEntryZero) {
  // Entry 0 is never loaded, so an out-of-range body reads as a body without a type.
  write("mobtypes.txt", "1 ANIMAL 2\n");
  ASSERT_TRUE(LoadMobileTypeTable());
  EXPECT_EQ(g_mobileTypes.getType(5000), kMobileEquipment);
  EXPECT_EQ(g_mobileTypes.getType(-1), kMobileEquipment);
  EXPECT_FALSE(g_mobileTypes.hasFlag2(5000));
  EXPECT_FALSE(g_mobileTypes.isAnimal(5000));
}

TEST_F(BodyTablesTest, TypeTests) {
  ASSERT_TRUE(datagen::WriteBodyTableFiles(m_dir.path()));
  ASSERT_TRUE(LoadMobileTypeTable());
  struct Case {
    int body;
    bool creature, human, animal, humanOrEquipment;
  };
  const Case cases[] = {
      {399, true, false, false, false},   // every body up to 399
      {400, false, true, false, true},    {402, false, true, false, true},
      {600, false, false, false, true},   // equipment with flag 0x1000
      {700, true, false, false, false},   // a monster
      {1000, false, false, false, false}, // not present
      {9, true, false, false, false},     {200, true, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g_mobileTypes.isCreature(c.body), c.creature) << c.body;
    EXPECT_EQ(g_mobileTypes.isHuman(c.body), c.human) << c.body;
    EXPECT_EQ(g_mobileTypes.isAnimal(c.body), c.animal) << c.body;
    EXPECT_EQ(g_mobileTypes.isHumanOrEquipment(c.body), c.humanOrEquipment) << c.body;
  }
  write("mobtypes.txt", "450 HUMAN 2000\n");
  ASSERT_TRUE(LoadMobileTypeTable());
  EXPECT_TRUE(g_mobileTypes.isCreature(450));  // flag 0x2000
  EXPECT_FALSE(g_mobileTypes.isCreature(400)); // the reload started afresh
}

TEST_F(BodyTablesTest, MissingFilesLeaveTheTablesEmpty) {
  EXPECT_FALSE(LoadMobileTypeTable());
  EXPECT_FALSE(LoadBodyConversion());
  EXPECT_FALSE(LoadEquipConv());
  // Without a table each lookup has a neutral answer: kMobileEquipment for a type, -1 for a
  // conversion, and the animation itself for equipment.
  EXPECT_EQ(g_mobileTypes.getType(400), kMobileEquipment);
  EXPECT_EQ(GetBodyConversion(1200, 0), -1);
  EXPECT_EQ(ConvertEquipAnim(605, 470), 470);
}

TEST_F(BodyTablesTest, BodyConversionLines) {
  write("bodyconv.def",
        "1200 50 -1 -1 -1\n"
        "1201 1 2 3\n"               // four numbers
        "16383 7 8 9 10 # last\n"
        "16384 1 1 1 1\n"
        "-1 1 1 1 1\n"
        "1200 51 -1 -1 -1\n"         // later lines win
        "# 1202 1 1 1 1\n"
        "1203 1 1 1 99999999999\n"); // past the int range
  ASSERT_TRUE(LoadBodyConversion());
  EXPECT_EQ(GetBodyConversion(1200, 0), 51);
  EXPECT_EQ(GetBodyConversion(1201, 0), -1);
  EXPECT_EQ(GetBodyConversion(16383, 3), 10);
  EXPECT_EQ(GetBodyConversion(1202, 0), -1);
  // The first number on this line is a valid 1, so -1 here shows that one unreadable number
  // rejects the whole line.
  EXPECT_EQ(GetBodyConversion(1203, 0), -1);
  EXPECT_EQ(GetBodyConversion(16384, 0), -1);
  EXPECT_EQ(GetBodyConversion(1200, 4), -1);
}

TEST_F(BodyTablesTest, EquipmentConversionAndPaperdollGumps) {
  write("Equipconv.def",
        "605 470 600 -1 0\n"
        "605 471 601 0 0\n"
        "605 472 602 52000 FF\n"
        "605 473 603 -7 0\n"
        "606 470 620 0\n"           // four fields
        "606 471 621 -1 1\n606 471 622 -1 1\n");
  ASSERT_TRUE(LoadEquipConv());
  struct Case {
    int body, animation, converted, gump;
  };
  // The fourth field decides the gump. -1 takes the converted animation (600 + 50000 = 50600), 0
  // and -7 take the animation passed in (471 + 50000 = 50471), and 52000 is used as it stands. A
  // pair without a usable line keeps its animation, so 470 gives 50470.
  const Case cases[] = {
      {605, 470, 600, 50600}, {605, 471, 601, 50471}, {605, 472, 602, 52000}, {605, 473, 603, 50473},
      {606, 470, 470, 50470}, {606, 471, 622, 50622}, {400, 470, 470, 50470},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertEquipAnim(c.body, c.animation), c.converted) << c.body << ' ' << c.animation;
    EXPECT_EQ(GetPaperdollGump(c.body, c.animation), c.gump) << c.body << ' ' << c.animation;
  }
}

// The cases sit at the ends of the ranges and just outside them, where 0 means no figurine. From
// 256 to 267 the graphic is the body plus 11394; 268 has none, so 269 to 279 add only 11393.
TEST(Figurines, Ranges) {
  struct Case {
    int body, graphic;
  };
  const Case cases[] = {{0, 0},        {1, 8415},     {32, 0},       {53, 8425},   {55, 8425},  {256, 11650},
                        {267, 11661},  {268, 0},      {269, 11662},  {279, 11672}, {280, 0},    {300, 9760},
                        {319, 9779},   {808, 9730},   {809, 0},      {-5, 0},      {400, 8454}, {107, 8407}};
  for (const Case& c : cases) EXPECT_EQ(FigurineForBody(c.body), c.graphic) << c.body;
}

}  // namespace
