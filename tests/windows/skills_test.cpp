// The skill table and groups as the player and the server meet them: "skillgrp.mul" read and written
// (both forms, bad counts and group numbers), where it is kept, the line a changed skill shows, and
// what the server's 0x3A lists store and open.
#include <filesystem>
#include <fstream>

#include "datagen/skill_groups.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "settings/server_config_files.h"
#include "settings/settings_files.h"
#include "windows/skill_fixture.h"
#include "windows/skill_gump.h"
#include "windows/skills.h"

namespace {

using skilltest::SkillsTest;
using testsupport::B16;
using testsupport::Bytes;
using testsupport::Cat;

// Builds a whole 0x3A message around a body. The length field counts the four header bytes too, so
// it is filled in, high byte first, once everything is joined: a single 7-byte entry gives 11.
Bytes Skills(uint8_t type, const Bytes& body) {
  Bytes m = Cat({{0x3A, 0, 0, type}, body});
  m[1] = uint8_t(m.size() >> 8);
  m[2] = uint8_t(m.size());
  return m;
}
// An entry of a full list (number 1-based), with a cap for types 2 and 3.
Bytes SkillRecord(uint16_t number, uint16_t value, uint16_t real, uint8_t lock, int cap = -1) {
  Bytes e = Cat({B16(number), B16(value), B16(real), {lock}});
  // A negative cap means the entry carries none and stays at 7 bytes; with a cap it takes 9.
  // Entries follow each other with nothing between them, so the choice has to suit the message
  // type.
  return cap < 0 ? e : Cat({e, B16(uint32_t(cap))});
}

std::vector<int32_t> Groups(int32_t fill) { return std::vector<int32_t>(kSkillCount, fill); }

bool Read(const std::vector<uint8_t>& bytes) { return ReadSkillGroups(bytes); }

TEST_F(SkillsTest, TheGroupsFileReadsBothFormsAndMendsWhatIsOutOfRange) {
  struct Case {
    const char* what;
    datagen::SkillGroupsFile file;
    bool accepted;
    // The count includes group 0, which has no name in the file: a count of 3 goes with two names.
    int count;
    std::vector<std::string> names;  // groups 1..
    int groupOfSkill0, groupOfSkill54;
  };
  std::vector<int32_t> mixed = Groups(1);
  mixed[0] = 2;
  mixed[54] = 0;
  // With a count of 3 the groups run from 0 to 2, so 3 and -1 are both out of range. The file is
  // still accepted, and just these skills fall back to group 0.
  std::vector<int32_t> wild = Groups(1);
  wild[0] = 3;    // past the three groups
  wild[54] = -1;  // negative
  const Case cases[] = {
      {"narrow", {3, {"Fighting", "Crafts"}, mixed, false}, true, 3, {"Fighting", "Crafts"}, 2, 0},
      {"wide", {3, {"Fighting", "Crafts"}, mixed, true}, true, 3, {"Fighting", "Crafts"}, 2, 0},
      {"numbers outside the groups", {3, {"A", "B"}, wild, false}, true, 3, {"A", "B"}, 0, 0},
      {"name without terminator", {2, {std::string(17, 'x')}, Groups(1), false}, true, 2, {std::string(16, 'x')}, 1, 1},
      {"count 0", {0, {}, Groups(0), false}, false, 1, {}, 7, 7},
      {"count 13", {13, std::vector<std::string>(12, "g"), Groups(0), false}, false, 1, {}, 7, 7},
      {"negative count", {-5, {}, Groups(0), false}, false, 1, {}, 7, 7},
      {"cut short", {3, {"A", "B"}, std::vector<int32_t>(10, 1), false}, false, 1, {}, 7, 7},
  };
  for (const Case& c : cases) {
    // The 7 is a marker. An accepted file overwrites it, while a refused one must leave it
    // standing on the skills even though the group list itself drops back to "Miscellaneous"
    // alone.
    for (SkillEntry& skill : g_skillTable.skills) skill.group = 7;
    EXPECT_EQ(Read(datagen::EncodeSkillGroups(c.file)), c.accepted) << c.what;
    EXPECT_EQ(g_skillGroups.count, c.count) << c.what;
    EXPECT_STREQ(g_skillGroups.names[0], "Miscellaneous") << c.what;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(g_skillGroups.names[i + 1], c.names[i]) << c.what;
    EXPECT_EQ(g_skillTable.skills[0].group, c.groupOfSkill0) << c.what;
    EXPECT_EQ(g_skillTable.skills[54].group, c.groupOfSkill54) << c.what;
  }
}

TEST_F(SkillsTest, WrittenGroupsReadBackEqual) {
  ASSERT_TRUE(Read(datagen::EncodeSkillGroups({4, {"Fighting", "Crafts", "Magic"}, Groups(3), true})));
  // One skill differs from the rest, so the read must put each number back on its own skill and
  // not merely fill the table.
  g_skillTable.skills[10].group = 1;
  const std::string written = WriteSkillGroups();
  // Count, three names of 17 bytes and 55 group numbers of 4 bytes: 4 + 51 + 220 = 275. Group 0 is
  // not written, and the names take one byte a character although the groups came from the wide
  // form.
  EXPECT_EQ(written.size(), 4u + 3 * 17 + 55 * 4);
  for (SkillEntry& skill : g_skillTable.skills) skill.group = 0;
  ASSERT_TRUE(ReadSkillGroups(std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size())));
  EXPECT_EQ(g_skillGroups.count, 4);
  EXPECT_STREQ(g_skillGroups.names[3], "Magic");
  EXPECT_EQ(g_skillTable.skills[10].group, 1);
  EXPECT_EQ(g_skillTable.skills[11].group, 3);
}

TEST_F(SkillsTest, TheGroupsAreKeptPerCharacterAndReplacedWhole) {
  // With no account name set, the file has no folder of its own.
  EXPECT_EQ(SkillGroupsFileName(), "skillgrp.mul");
  std::snprintf(g_accountName, sizeof g_accountName, "%s", "sample");
  // The slash here and the dots in the character's name would change the path if they went into it
  // as they are.
  g_chosenShardName = "Loop/back";
  std::snprintf(g_characterName, sizeof g_characterName, "%s", "..Loopling");
  const std::string name = SkillGroupsFileName();
  EXPECT_EQ(name.find(".."), std::string::npos) << name;
  EXPECT_EQ(name.rfind("Desktop/sample/", 0), 0u) << name;
  EXPECT_NE(name.find("/skillgrp.mul"), std::string::npos);
  // Shared settings replace the per-character folder. They are switched off again before the save
  // below, which has to land under the name worked out above.
  ServerConfigFiles::setEnabled(true);
  EXPECT_EQ(SkillGroupsFileName(), "Desktop/common/skillgrp.mul");
  ServerConfigFiles::setEnabled(false);

  g_skillGroups.count = 2;
  std::snprintf(g_skillGroups.names[1], kSkillGroupNameSize, "%s", "Kept");
  g_skillTable.skills[5].group = 1;
  ASSERT_TRUE(SaveSkillGroups());
  const std::filesystem::path file = std::filesystem::path(m_dir.path()) / name;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  // Memory is changed after the save, so the values checked below can come only from the file.
  g_skillTable.skills[5].group = 0;
  ResetSkillGroups();
  InitSkillGroups();
  EXPECT_EQ(g_skillGroups.count, 2);
  EXPECT_STREQ(g_skillGroups.names[1], "Kept");
  EXPECT_EQ(g_skillTable.skills[5].group, 1);
  // The account name is a global and takes part in the file name, so it is emptied before another
  // test runs.
  g_accountName[0] = '\0';
}

TEST_F(SkillsTest, AFailedWriteLeavesTheOldGroupsWhole) {
  std::snprintf(g_accountName, sizeof g_accountName, "%s", "sample");
  g_chosenShardName = "Loopback";
  std::snprintf(g_characterName, sizeof g_characterName, "%s", "Loopling");
  g_skillGroups.count = 3;
  ASSERT_TRUE(SaveSkillGroups());
  const std::filesystem::path file = std::filesystem::path(m_dir.path()) / SkillGroupsFileName();
  // The size is enough to tell the two states apart: three groups take 4 + 34 + 220 = 258 bytes, a
  // single group 224.
  const auto before = std::filesystem::file_size(file);
  // The temporary file cannot be made: the kept file stays as it was, not cut short.
  std::filesystem::create_directory(file.string() + ".tmp");
  g_skillGroups.count = 1;
  SaveSkillGroups();
  EXPECT_EQ(std::filesystem::file_size(file), before);
  InitSkillGroups();
  EXPECT_EQ(g_skillGroups.count, 3);
  g_accountName[0] = '\0';
}

TEST_F(SkillsTest, WithoutAFileTheDefaultsStandAndNoSkillPointsPastThem) {
  // Group 4 is valid while there are five groups. Falling back to one group would leave the skill
  // pointing past the end, so its number has to go back to 0 as well.
  g_skillGroups.count = 5;
  g_skillTable.skills[3].group = 4;
  InitSkillGroups();
  EXPECT_EQ(g_skillGroups.count, 1);
  EXPECT_STREQ(g_skillGroups.names[0], "Miscellaneous");
  EXPECT_EQ(g_skillTable.skills[3].group, 0);
  EXPECT_STREQ(g_skillTable.skills[3].name, "Item Identification");  // the names stay
}

// Values are in tenths of a percent. Changes add up in the accumulator, which decides whether a
// line is shown, but the line names the last step: 500 to 505 shows nothing, then 510 brings the
// sum to 10 and reports 0.5%, not 1.0%.
TEST_F(SkillsTest, AChangedSkillShowsItsLineOnceTheChangeAddsUp) {
  struct Case {
    const char* what;
    uint16_t start;
    std::vector<uint16_t> updates;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"unchanged", 500, {500}, {}},
      {"+0.5 twice", 500, {505, 510}, {"Your skill in Alchemy has increased by 0.5%.  It is now 51.0%."}},
      {"a fall of 1.2", 500, {488}, {"Your skill in Alchemy has decreased by 1.2%.  It is now 48.8%."}},
      {"up then down", 500, {505, 500}, {}},
  };
  for (const Case& c : cases) {
    lines.clear();
    // The start value is set directly, so it shows no line, and the accumulator is cleared because
    // it would carry over from the case before.
    g_skillTable.skills[0].value = c.start;
    g_skillTable.skills[0].changeAccumulator = 0;
    // A single update numbers the skills from 0, unlike the full lists, so 0 is Alchemy here.
    for (uint16_t v : c.updates) handle(Skills(0xFF, Cat({B16(0), B16(v), B16(v), {0}})));
    EXPECT_EQ(lines, c.expected) << c.what;
  }
}

TEST_F(SkillsTest, ListsOfEachTypeStoreWhereTheyBelong) {
  g_skillTable.skills[9].value = 700;
  // Number 1 is stored at index 0. Number 56 would be index 55, one past the last skill, and must
  // be passed over; number 0 ends the list. Type 0 carries no caps, so the cap becomes 1000.
  handle(Skills(0, Cat({SkillRecord(1, 100, 90, 1), SkillRecord(56, 5, 5, 0), SkillRecord(0, 0, 0, 0)})));
  EXPECT_EQ(g_skillTable.skills[0].value, 100);
  EXPECT_EQ(g_skillTable.skills[0].realValue, 90);
  EXPECT_EQ(g_skillTable.skills[0].lock, 1);
  EXPECT_EQ(g_skillTable.skills[0].cap, 1000);
  EXPECT_EQ(g_skillTable.skills[9].value, 0);  // cleared: not listed
  EXPECT_EQ(find("skill gump"), nullptr);      // nobody asked for it

  handle(Skills(2, Cat({SkillRecord(2, 300, 250, 2, 1200), SkillRecord(0, 0, 0, 0)})));
  EXPECT_EQ(g_skillTable.skills[1].cap, 1200);
  EXPECT_EQ(g_skillTable.skills[0].value, 0);

  // Types 1 and 3 describe skills that are not the player's: they open a window and leave the
  // table alone.
  handle(Skills(1, Cat({SkillRecord(2, 999, 999, 0), SkillRecord(0, 0, 0, 0)})));
  handle(Skills(3, Cat({SkillRecord(2, 998, 998, 0, 1000), SkillRecord(0, 0, 0, 0)})));
  EXPECT_EQ(count("skill gump"), 2);             // each snapshot its own window
  EXPECT_EQ(g_skillTable.skills[1].value, 300);  // the player's stay
  EXPECT_EQ(LiveSkillGump(), nullptr);

  // A request makes the next list of the player's own skills open the live window, and is used up
  // by it.
  SetSkillGumpRequested(1);
  handle(Skills(2, Cat({SkillRecord(3, 40, 40, 0, 1000), SkillRecord(0, 0, 0, 0)})));
  ASSERT_NE(LiveSkillGump(), nullptr);
  EXPECT_FALSE(IsSkillGumpRequested());
  EXPECT_EQ(count("skill gump"), 3);
  SetSkillGumpRequested(1);
  handle(Skills(2, Cat({SkillRecord(3, 41, 41, 0, 1000), SkillRecord(0, 0, 0, 0)})));
  EXPECT_EQ(count("skill gump"), 3);  // raised, not opened again
}

TEST_F(SkillsTest, SingleUpdatesOutsideTheTableAndNamesFromTheServer) {
  handle(Skills(0xDF, Cat({B16(54), B16(10), B16(9), {2}, B16(700)})));
  EXPECT_EQ(g_skillTable.skills[54].cap, 700);
  EXPECT_EQ(g_skillTable.skills[54].lock, 2);
  // 55 is the first index past the table and 0xFFFF the largest the field can hold. Neither may
  // produce a line.
  for (uint32_t index : {55u, 0xFFFFu}) {
    lines.clear();
    handle(Skills(0xFF, Cat({B16(index), B16(500), B16(500), {1}})));
    EXPECT_TRUE(lines.empty()) << index;
  }
  const std::string name = "Loopery";
  // The body holds the number of skills, then for each its flags, the name's length and the name
  // with no terminator. The new table replaces the old one, so the count drops to 1.
  handle(Skills(0xFE, Cat({B16(1), {3, uint8_t(name.size())}, Bytes(name.begin(), name.end())})));
  EXPECT_EQ(g_skillTable.count, 1);
  EXPECT_STREQ(g_skillTable.skills[0].name, "Loopery");
  EXPECT_EQ(g_skillTable.skills[0].flags, 3);
}

}  // namespace
