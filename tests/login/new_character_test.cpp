// The new-character record: the skill filter, the checks of each step, the start location byte,
// the slot and the commit with the 0x00 it sends.
#include <gtest/gtest.h>

#include <cstring>

#include "base/random.h"
#include "login/new_character.h"
#include "settings/server_config_files.h"
#include "login/login_fixture.h"
#include "settings/config_keys.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/map_files_mask.h"
#include "settings/name_rules.h"
#include "support/bytes.h"
#include "windows/skills.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::Text;

// The copy is cut to kSkillNameSize bytes, terminator included, so a longer name loses its tail
// and cannot run into the next entry.
void SetSkillName(int index, const char* name) {
  std::snprintf(g_skillTable.skills[index].name, kSkillNameSize, "%s", name);
}

// The filter takes no arguments beyond an index. Everything else it weighs (feature flags,
// character list flags, edit server address, skill names) is global, so TearDown puts all four
// back and no case leaks into a later test.
class SkillFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each slot first gets a neutral name, because the filter goes by name and not by index. A
    // special name left at some other index could otherwise pass or fail for reasons the test does
    // not control.
    for (int i = 0; i < kSkillCount; ++i) SetSkillName(i, "Other");
    const char* names[] = {"Stealth", "Remove Trap", "Necromancy", "Chivalry", "Focus",
                           "Bushido", "Ninjitsu",    "Spellweaving", "Magery"};
    // The order of this list fixes the index of each name, and the expected strings below depend
    // on it: Stealth is 0, Focus 4, Magery 8.
    for (int i = 0; i < 9; ++i) SetSkillName(i, names[i]);
  }
  void TearDown() override {
    SetClientFeatureFlags(0);
    SetCharacterListFlags(0);
    g_editServerAddress = 0;
    g_skillTable = SkillTable{};
  }
  // Which of the nine named skills pass, as a string of 0/1 in table order.
  static std::string Selectable() {
    // Character i answers for skill i, so "000010001" means that Focus (4) and Magery (8) pass and
    // the other seven do not.
    std::string out;
    for (int i = 0; i < 9; ++i) out += IsSkillSelectable(i) ? '1' : '0';
    return out;
  }
};

TEST_F(SkillFilterTest, FeaturesListFlagsAndEditServerOpenTheExpansionSkills) {
  struct Case {
    uint32_t features;
    uint32_t listFlags;
    uint32_t editServer;
    const char* expected;  // stealth, remove trap, necro, chiv, focus, bushido, ninjitsu, weaving, magery
  };
  // Feature 0x10 pairs with list flag 1 << 5 for Necromancy and Chivalry, and 0x40 with 1 << 7 for
  // Bushido and Ninjitsu. Focus needs no feature, just 1 << 5 or an edit server. Magery passes in
  // each row, while Stealth, Remove Trap and Spellweaving pass in none. For example 0x50 with both
  // flags gives "001111101": indexes 2 to 6 and 8.
  const Case cases[] = {
      {0, 0, 0, "000000001"},
      {0x10, 0, 0, "000000001"},                  // feature without flag
      {0, 1u << 5, 0, "000010001"},               // flag without feature: focus only
      {0x10, 1u << 5, 0, "001110001"},            // both
      {0x10, 0, 0x7F000001, "001110001"},         // edit server stands for the flag
      {0x40, 1u << 7, 0, "000001101"},            // the later expansion, not the earlier
      {0x50, (1u << 5) | (1u << 7), 0, "001111101"},
      {0x40, 0, 0x7F000001, "000011101"},         // edit server alone also lets focus through
  };
  for (const Case& c : cases) {
    SetClientFeatureFlags(c.features);
    SetCharacterListFlags(c.listFlags);
    g_editServerAddress = c.editServer;
    EXPECT_EQ(Selectable(), c.expected) << std::hex << c.features << " " << c.listFlags << " " << c.editServer;
  }
}

// Upper case must not get Stealth past the filter, nor mixed case shut Magery out. The valid
// indexes run from 0 to kSkillCount - 1, and the values just outside both ends answer false.
TEST_F(SkillFilterTest, NamesMatchInAnyCaseAndOutOfRangeIndexesAreRefused) {
  SetSkillName(0, "STEALTH");
  SetSkillName(8, "mAgErY");
  EXPECT_FALSE(IsSkillSelectable(0));
  EXPECT_TRUE(IsSkillSelectable(8));
  EXPECT_FALSE(IsSkillSelectable(-1));
  EXPECT_FALSE(IsSkillSelectable(kSkillCount));
}

TEST(ChosenSkills, ThreeDistinctSkillsOfTheTableGoOn) {
  struct Case {
    int skills[3];
    bool accepted;
  };
  // Each of the three possible pairs of equal skills is tried, since a check of neighbours alone
  // would miss {5, 7, 5}. Index 0 is a real skill, so {0, 1, 54} is accepted and {0, 0, 0} fails
  // for its repeats. The table ends at 54, which makes 55 the first index refused.
  const Case cases[] = {
      {{5, 5, 7}, false}, {{5, 7, 5}, false}, {{7, 5, 5}, false}, {{0, 0, 0}, false},
      {{5, 7, 9}, true},  {{0, 1, 54}, true},
      // A profession with fewer than three skills, or a skill word the table lacks.
      {{5, 7, -1}, false}, {{5, 7, 65535}, false}, {{5, 7, 55}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreChosenSkillsAcceptable(c.skills), c.accepted) << c.skills[0] << "," << c.skills[1] << "," << c.skills[2];
  }
}

TEST(CharacterName, ShortAndRefusedNamesAreStoppedWithTheirText) {
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"", kNameTooShortText},
      {"A", kNameTooShortText},
      {"Al", nullptr},
      {"Mira Vale", nullptr},
      {"Mira  Vale", kUnacceptableNameText},  // two blanks in a row break the rules
  };
  for (const Case& c : cases) {
    // The validator answers 0 for an acceptable name. Asserting that for "Mira Vale" first pins
    // the refusal of the same name with two blanks on the extra blank. "A" against "Al" puts the
    // shortest allowed length at two characters.
    ASSERT_EQ(IsValidCharacterName("Mira Vale"), 0);
    const char* got = CharacterNameRefusal(c.name);
    if (c.refusal == nullptr) {
      EXPECT_EQ(got, nullptr) << c.name;
    } else {
      EXPECT_STREQ(got, c.refusal) << c.name;
    }
  }
}

// Starts each test with a filled record and with sending captured, so a test can commit at once
// and compare either the bytes sent or the fields the commit left in g_newCharacterData.
class CommitTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    g_newCharacterData = NewCharacterData{};
    std::snprintf(g_newCharacterData.name, sizeof g_newCharacterData.name, "%s", "Mira");
    g_newCharacterData.strength = 45;
    g_newCharacterData.dexterity = 25;
    g_newCharacterData.intelligence = 10;
    // Skills and their values sit in parallel arrays here but travel interleaved: 31, 30, 38, 30,
    // 10, 40.
    g_newCharacterData.skills[0] = 31, g_newCharacterData.skills[1] = 38, g_newCharacterData.skills[2] = 10;
    g_newCharacterData.skillValues[0] = 30, g_newCharacterData.skillValues[1] = 30, g_newCharacterData.skillValues[2] = 40;
    g_newCharacterData.serverIndex = 0x07;
    g_newCharacterData.professionChoice = 1;
    captureSent();
  }
  // The reset sizes the list before the entries are written. An empty vector leaves a list with no
  // entries, the case in which the start location byte becomes 255.
  static void SetStartLocations(std::vector<int32_t> indices) {
    g_startLocations.reset(static_cast<int32_t>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i) g_startLocations.indices[i] = indices[i];
  }
  // The palette entries go out one higher than they are stored, while the graphics go out
  // unchanged: skin 0x3E9 is sent as 0x03EA, shirt 0x383 as 0x0384, hair graphic 0x203B as it is.
  static AppearanceChoices Appearance() {
    AppearanceChoices a;
    a.skinEntry = 0x3E9;
    a.hairGraphic = 0x203B;
    a.hairEntry = 0x44D;
    a.facialHairGraphic = 0x2040;
    a.facialHairEntry = 0x450;
    a.shirtEntry = 0x383;
    a.pantsEntry = 0x1BA;
    return a;
  }
  void TearDown() override {
    ServerConfigFiles::setCharacterUsesServerFiles(0);  // the create step turns it on
    g_newCharacterData = NewCharacterData{};
    LoginTest::TearDown();
  }
  // Needs at least one captured message, because back() on an empty vector is undefined. Call it
  // after a commit.
  const std::vector<uint8_t>& lastSent() const { return sent.back(); }
};

TEST_F(CommitTest, AHumanMaleIsSentInFull) {
  SetStartLocations({10, 11, 12, 13});
  CommitNewCharacter(Appearance(), 3);
  ASSERT_EQ(sent.size(), 1u);
  const uint32_t mask = GetMapFilesMask();
  // Map files mask at 5-6, server-stored settings at 9, the log-in counter (now 1) at 10-13 and the
  // profession number at 14.
  const Bytes block = Cat({{0, 0, 0, 0, 0, static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8), 0, 0, 1,
                            0, 0, 0, 1, 1},
                           testsupport::Zeros(15)});
  // The offsets used by the later tests follow from this layout: 10 header bytes, name at 10,
  // block at 40, sex and race at 70, stats at 71, skills at 74, looks at 80, server at 90, start
  // location at 91, slot at 92, address at 96, shirt and pants at 100, which ends at 104.
  const Bytes expected = Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                              Text("Mira", 30),
                              block,
                              {0x00,                                                    // male human
                               45, 25, 10,                                              // stats
                               31, 30, 38, 30, 10, 40,                                  // skills
                               0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x20, 0x40, 0x04, 0x51,
                               0x07,                   // server id's low byte
                               13,                     // the server's number of location 3
                               0, 0, 0, 0,             // slot
                               0x0A, 0x00, 0x00, 0x05,  // local address
                               0x03, 0x84, 0x01, 0xBB}});
  EXPECT_EQ(lastSent(), expected);
  EXPECT_EQ(lastSent().size(), 104u);
}

TEST_F(CommitTest, FemaleOrElfSendNoFacialHair) {
  struct Case {
    bool female, elf;
    uint8_t sexRace;
  };
  // Female counts 1 and elf counts 2 in the byte, so an elf woman is 0x03.
  for (const Case& c : {Case{true, false, 0x01}, Case{false, true, 0x02}, Case{true, true, 0x03}}) {
    sent.clear();
    // The choices still carry a beard and its hue, so the zeros below can come only from the
    // commit dropping them. The hue must be a plain 0, without the usual step up by one.
    AppearanceChoices a = Appearance();
    a.female = c.female;
    a.elf = c.elf;
    CommitNewCharacter(a, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastSent()[70], c.sexRace);
    EXPECT_EQ(g_newCharacterData.facialHairStyle, 0);
    EXPECT_EQ(g_newCharacterData.facialHairHue, 0);
    EXPECT_EQ(Bytes(lastSent().begin() + 86, lastSent().begin() + 90), (Bytes{0, 0, 0, 0}));
  }
}

TEST_F(CommitTest, StartLocationIsTheServersNumberOr255) {
  struct Case {
    std::vector<int32_t> list;
    int selected;
    uint8_t expected;
  };
  // The selection is an index into the server's list and the byte is the number found there: index
  // 2 of {20, 21, 22} gives 22. Index 3 equals the size and is already beyond the list. An entry
  // of 0x1FF keeps its low byte, 0xFF.
  const Case cases[] = {
      {{}, 0, 255},              // no list
      {{}, 8, 255},
      {{20, 21, 22}, 2, 22},     // inside
      {{20, 21, 22}, -4, 20},    // negative taken as 0
      {{20, 21, 22}, 3, 255},    // beyond the list
      {{20, 21, 22}, 8, 255},
      {{0x1FF, 1, 2}, 0, 0xFF},  // low byte of the entry
  };
  for (const Case& c : cases) {
    SetStartLocations(c.list);
    EXPECT_EQ(StartLocationByte(c.selected), c.expected) << c.list.size() << " " << c.selected;
    // Emptied for each case so that the size check counts this commit alone.
    sent.clear();
    CommitNewCharacter(Appearance(), c.selected);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastSent()[91], c.expected);
  }
}

TEST_F(CommitTest, TheRandomTownComesFromTheSeededGenerator) {
  SetStartLocations({30, 31, 32, 33, 34, 35, 36, 37, 38});
  KzSrand(1);
  const int first = PickRandomStartTown();
  KzSrand(1);
  EXPECT_EQ(PickRandomStartTown(), first);
  KzSrand(1);
  // Reseeding before each draw makes the picks comparable. The third round shows that the pick is
  // the generator's first number modulo 9, the length of the list set above.
  EXPECT_EQ(first, KzRand() % 9);
  CommitNewCharacter(Appearance(), first);
  // The record keeps the server's number for the town and not the index that was picked.
  EXPECT_EQ(g_newCharacterData.startLocation, 30 + first);
}

TEST_F(CommitTest, TheSlotIsTheLowestUnusedIdAndTheNameIsSaved) {
  sent.clear();
  CommitNewCharacter(Appearance(), 0);
  EXPECT_EQ(g_newCharacterData.characterSlot, 0u) << "no character list screen";

  // The commit looks for a free slot among the ids on this screen. With 0, 1 and 3 taken, the
  // lowest gap is 2, not the next id after the highest.
  ShowCharacterSelect(new CharacterSelectGump());
  g_characterSelectGump->addCharacter("A", 0);
  g_characterSelectGump->addCharacter("B", 1);
  g_characterSelectGump->addCharacter("D", 3);
  sent.clear();
  CommitNewCharacter(Appearance(), 0);
  EXPECT_EQ(g_newCharacterData.characterSlot, 2u);
  // The slot is a four-byte value with its high byte first.
  EXPECT_EQ(Bytes(lastSent().begin() + 92, lastSent().begin() + 96), (Bytes{0, 0, 0, 2}));
  EXPECT_STREQ(g_characterSlots[2].name, "Mira");
  EXPECT_STREQ(g_characterName, "Mira");
  EXPECT_EQ(g_speechHue, 90);
  EXPECT_EQ(g_emoteHue, 549);
  // The name and the slot must also be readable from the configuration, where the slot is kept as
  // decimal text.
  char value[32];
  ASSERT_TRUE(ReadConfigValue(kCfgPlayerName, value, sizeof value));
  EXPECT_STREQ(value, "Mira");
  ASSERT_TRUE(ReadConfigValue(kCfgDefaultChar, value, sizeof value));
  EXPECT_STREQ(value, "2");
}

}  // namespace
