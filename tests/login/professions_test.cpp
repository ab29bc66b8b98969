// "prof.txt": the loader's line rules, the keyword table, the tree, the locked professions and the
// guard against professions with too few skills.
#include <gtest/gtest.h>

#include "login/new_character.h"
#include "login/professions.h"
#include "settings/server_addresses.h"
#include "settings/features.h"

namespace {

// The loader fills the global g_professions, so the list is emptied before and after each test.
// The flags and the edit server address, which decide the locks, are reset as well.
class ProfessionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearProfessions(); }
  void TearDown() override {
    ClearProfessions();
    SetClientFeatureFlags(0);
    SetCharacterListFlags(0);
    g_editServerAddress = 0;
  }
};

TEST_F(ProfessionsTest, ABlockGivesEveryField) {
  // The mixed case, quotes and punctuation are deliberate. Keywords and their values match in any
  // case, and a comma, a full stop or quotes separate words, so "Tracking,20" reads as a skill and
  // its value. "Stat Luck" and "Colour" are unknown and must leave the other fields untouched.
  LoadProfessionsFromText(
      "Begin\n"
      "  name Ranger\n"
      "  TRUENAME \"Ranger of the Wood\"\n"
      "  desc 3\n  NameId 1061301\n  DescId 1061311\n  TopLevel TRUE\n  Gump 5504\n"
      "  Type category\n"
      "  Children Smith, Weaver. \"Herbalist\"\n"
      "  Skill archery 30\n  Skill Tracking,20\n"
      "  Stat str 35\n  Stat DEX 40\n  Stat Int 5\n  Stat Luck 99\n"
      "  Colour blue\n"
      "End\n");
  ASSERT_EQ(g_professions.size(), 1u);
  const Profession& p = *g_professions[0];
  EXPECT_EQ(p.name, "Ranger");
  EXPECT_EQ(p.trueName, "Ranger of the Wood");
  EXPECT_EQ(p.desc, 3);
  EXPECT_EQ(p.nameId, 1061301);
  EXPECT_EQ(p.descId, 1061311);
  EXPECT_EQ(p.topLevel, 1);
  EXPECT_EQ(p.gump, 5504);
  EXPECT_EQ(p.isCategory, 1);
  EXPECT_EQ(p.children, (std::vector<std::string>{"Smith", "Weaver", "Herbalist"}));
  ASSERT_EQ(p.skills.size(), 2u);
  // Skill words are stored as table indexes: archery becomes 31 and Tracking 38, in the order of
  // the lines.
  EXPECT_EQ(p.skills[0].skill, 31);
  EXPECT_EQ(p.skills[0].value, 30);
  EXPECT_EQ(p.skills[1].skill, 38);
  EXPECT_EQ(p.skills[1].value, 20);
  EXPECT_EQ(p.strength, 35);
  EXPECT_EQ(p.dexterity, 40);
  EXPECT_EQ(p.intelligence, 5) << "a stat below 10 is kept; the slider raises it";
}

TEST_F(ProfessionsTest, BeginAndEndMatchOnlyInTheirOwnCase) {
  // Only "Begin" and "End" open and close a record. "end" and "END" leave it open, so Name B
  // overwrites Name A and a single record is appended.
  LoadProfessionsFromText("begin\nBegin\nName A\nend\nEND\nName B\nEnd\n");
  ASSERT_EQ(g_professions.size(), 1u);
  EXPECT_EQ(g_professions[0]->name, "B") << "lower-case begin/end lines are keyword lines, ignored";
}

TEST_F(ProfessionsTest, ALineContainingEndClosesTheRecordAgain) {
  // The closing test looks for "End" anywhere in the line, and "Endless" contains it. The record
  // stays current after its own End, so it is appended a second time. Code that walks the list
  // must expect the same record twice.
  LoadProfessionsFromText("Begin\nName Smith\nEnd\nTrueName \"The Endless Road\"\n");
  ASSERT_EQ(g_professions.size(), 2u);
  EXPECT_EQ(g_professions[0], g_professions[1]) << "the same record is appended again";
  EXPECT_EQ(g_professions[0]->trueName, "") << "the keyword is not applied";
}

TEST_F(ProfessionsTest, TwoBeginsInARowLoseTheFirstRecord) {
  // A record joins the list at its End line, not at Begin. The second Begin starts a new record
  // before the first was appended.
  LoadProfessionsFromText("Begin\nName First\nBegin\nName Second\nEnd\n");
  ASSERT_EQ(g_professions.size(), 1u);
  EXPECT_EQ(g_professions[0]->name, "Second");
}

TEST_F(ProfessionsTest, LinesBeforeTheFirstBeginAreIgnored) {
  // With no record open, the early End appends nothing and the early Name is not carried into the
  // record that follows.
  LoadProfessionsFromText("Name Nobody\nEnd\nBegin\nDesc 2\nEnd\n");
  ASSERT_EQ(g_professions.size(), 1u);
  EXPECT_EQ(g_professions[0]->name, "");
  EXPECT_EQ(g_professions[0]->desc, 2);
}

TEST_F(ProfessionsTest, LongLinesAreReadInPiecesAndNamesAreCut) {
  // The filler holds neither a keyword nor "End", so the rest of the line cannot alter or close
  // the record, whichever way it is split.
  const std::string longName(300, 'x');
  LoadProfessionsFromText("Begin\nName " + longName + "\nEnd\n");
  ASSERT_EQ(g_professions.size(), 1u);
  EXPECT_EQ(g_professions[0]->name.size(), kProfessionTextMax);
}

TEST_F(ProfessionsTest, TheKeywordTableIgnoresCaseAndKnowsAll55) {
  // Indexes run from 0 to 54. A word outside the table and an empty word both give -1.
  EXPECT_EQ(SkillIndexFromName("Alchemy"), 0);
  EXPECT_EQ(SkillIndexFromName("EVALUATEINTELLIGENCE"), 16);
  EXPECT_EQ(SkillIndexFromName("disarm"), 48);
  EXPECT_EQ(SkillIndexFromName("Spellweaving"), 54);
  EXPECT_EQ(SkillIndexFromName("Swimming"), -1);
  EXPECT_EQ(SkillIndexFromName(""), -1);
}

TEST_F(ProfessionsTest, AnUnknownSkillWordOrTooFewSkillsAreRefusedWithoutReadingPastTheList) {
  LoadProfessionsFromText(
      "Begin\nName Odd\nSkill Swimming 40\nSkill Magery 30\nSkill Fishing 30\nEnd\n"
      "Begin\nName Short\nSkill Magery 50\nSkill Fishing 50\nEnd\n"
      "Begin\nName Fine\nSkill Magery 50\nSkill Fishing 30\nSkill Hiding 20\nEnd\n");
  ASSERT_EQ(g_professions.size(), 3u);
  // An unknown word keeps its place in the list as kUnknownSkill and is not skipped, so the two
  // valid skills after it do not move up.
  EXPECT_EQ(g_professions[0]->skills[0].skill, kUnknownSkill);
  int chosen[3];
  // Fills three places whatever the list holds, with -1 for an unknown or absent skill. Since
  // AreChosenSkillsAcceptable refuses -1, "Odd" fails on its first place and "Short", with two
  // skills, on its third.
  FirstThreeSkills(*g_professions[0], chosen);
  EXPECT_EQ(chosen[0], -1);
  EXPECT_FALSE(AreChosenSkillsAcceptable(chosen));
  FirstThreeSkills(*g_professions[1], chosen);
  EXPECT_EQ(chosen[2], -1);
  EXPECT_FALSE(AreChosenSkillsAcceptable(chosen));
  FirstThreeSkills(*g_professions[2], chosen);
  EXPECT_EQ(chosen[0], 25);
  EXPECT_EQ(chosen[1], 18);
  EXPECT_EQ(chosen[2], 21);
  EXPECT_TRUE(AreChosenSkillsAcceptable(chosen));
}

TEST_F(ProfessionsTest, CategoriesLinkTheirChildrenAndMissingNamesAreNotFound) {
  LoadProfessionsFromText(
      "Begin\nName Crafters\nType Category\nChildren smith, Tailor\nEnd\n"
      "Begin\nName Smith\nEnd\n");
  // Linking is a separate step after loading because a category may name children whose records
  // come later, as Crafters does with Smith. Names match in any case. "Tailor" has no record and
  // is simply left without a link.
  LinkProfessionTree();
  ASSERT_EQ(g_professions.size(), 2u);
  EXPECT_EQ(g_professions[1]->parent, g_professions[0]);
  EXPECT_EQ(g_professions[0]->parent, nullptr);
  EXPECT_EQ(FindProfession("Tailor"), nullptr);
  EXPECT_EQ(FindProfession("SMITH"), g_professions[1]);
}

TEST_F(ProfessionsTest, LockedProfessionsNeedTheirFeatureAndFlagOrAnEditServer) {
  struct Case {
    uint32_t features;
    uint32_t flags;
    uint32_t editServer;
    int32_t expected[5];  // professions 3..7
  };
  // 0 means open; any other number is the text shown for the lock. Profession 3 is open in each
  // row, 4 and 5 need 0x10 with 1 << 5, and 6 and 7 need 0x40 with 1 << 7. In the last row the
  // edit server stands in for both flags.
  const Case cases[] = {
      {0, 0, 0, {0, 1062042, 1062042, 1063016, 1063016}},
      {0x10, 1u << 5, 0, {0, 0, 0, 1063016, 1063016}},
      {0x10, 0, 0, {0, 1062042, 1062042, 1063016, 1063016}},
      {0x40, 1u << 7, 0, {0, 1062042, 1062042, 0, 0}},
      {0x50, 0, 0x7F000001, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetClientFeatureFlags(c.features);
    SetCharacterListFlags(c.flags);
    g_editServerAddress = c.editServer;
    for (int n = 3; n <= 7; ++n) EXPECT_EQ(ProfessionLockedText(n), c.expected[n - 3]) << c.features << " " << n;
  }
}

}  // namespace
