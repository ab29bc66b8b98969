// The mobile status, the status-bar flag updates and the skills: what reaches the mobile, the
// player, the last status record and the skill table, for each version and kind, cut short or not.
#include <cstring>
#include <string>

#include "messages/status_messages.h"
#include "settings/options.h"
#include "windows/skills.h"
#include "world/world_fixture.h"
#include "support/loopback_server.h"

namespace {

using testsupport::B16;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::VariableMessage;
using testsupport::Cat;
using testsupport::Text;

constexpr uint32_t kOther = 0x00000200;

// 0x11 up to the version byte.
Bytes StatusHead(uint32_t serial, const Bytes& name, uint16_t hits, uint16_t hitsMax, uint8_t version) {
  // The name goes in as given, so callers must pass the full 30 bytes; a shorter one would move
  // hits and the version byte forward.
  return Cat({B32(serial), name, B16(hits), B16(hitsMax), {0}, {version}});
}
// Sex/race, strength, dexterity, intelligence, stamina and its maximum, mana and its maximum, gold,
// armor, weight.
Bytes VersionOne(uint16_t str, uint16_t dex, uint16_t intel) {
  return Cat({{1}, B16(str), B16(dex), B16(intel), B16(40), B16(41), B16(30), B16(31), B32(123456), B16(12),
              B16(150)});
}

// Feeds raw messages to the world fixture's socket and resets the global records the handlers
// write, so no test starts with the status or skills of the one before.
class StatusMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_optStatReport = 1;
  }
  void TearDown() override {
    g_lastMobileStatus = MobileStatus{};
    g_skillTable = SkillTable{};
    g_optStatReport = 0;
    WorldTest::TearDown();
  }
  void receive(const Bytes& wire) {
    // handleMessage takes writable bytes, so it gets a local buffer and the messages in the row
    // tables stay as written.
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
};

// Versions build on each other: 2 adds the stat cap, 3 the followers, 4 the fields from fireResist
// to the tithing points, and 5 puts a maximum weight and a race ahead of the stat cap. Fields a
// version does not carry must come out as defaults.
TEST_F(StatusMessagesTest, StatusVersionsFillTheRecordAndTheMobile) {
  struct Row {
    std::string name;
    uint8_t version;
    Bytes tail;  // after the version-1 fields
    uint16_t weightMax, statCap;
    uint8_t followers, followersMax;
    uint16_t fire, luck, damageFirst, damageSecond;
    uint32_t tithing;
    uint8_t race;
  };
  // 10 to 14 are five words in a row, the first checked as fireResist and the fifth as luck, so a
  // word skipped or read twice shows up as a wrong luck.
  const Bytes four = Cat({B16(10), B16(11), B16(12), B16(13), B16(14), B16(7), B16(9), B32(5000)});
  // Below version 5 the maximum weight follows from strength: 100 * 7 / 2 + 40 = 390. Version 5
  // sends 500, which is used as it is. Version 1 gets a stat cap of 225 and a followers' maximum
  // of 5. Race stays 0 up to version 4, although the byte ahead of strength is 1.
  const std::vector<Row> rows = {
      {"version 1", 1, {}, 100 * 7 / 2 + 40, 225, 0, 5, 0, 0, 0, 0, 0, 0},
      {"version 2", 2, B16(250), 390, 250, 0, 5, 0, 0, 0, 0, 0, 0},
      {"version 3", 3, Cat({B16(250), {2, 6}}), 390, 250, 2, 6, 0, 0, 0, 0, 0, 0},
      {"version 4", 4, Cat({B16(250), {2, 6}, four}), 390, 250, 2, 6, 10, 14, 7, 9, 5000, 0},
      {"version 5", 5, Cat({B16(500), {3}, B16(250), {2, 6}, four}), 500, 250, 2, 6, 10, 14, 7, 9, 5000, 3},
  };
  Mobile* other = groundMobile(kOther);
  ASSERT_NE(other, nullptr);
  for (const Row& row : rows) {
    receive(VariableMessage(0x11, Cat({StatusHead(kOther, Text("a wolf", 30), 20, 25, row.version),
                                VersionOne(100, 60, 70), row.tail})));
    const MobileStatus& s = g_lastMobileStatus;
    EXPECT_STREQ(s.name, "a wolf") << row.name;
    EXPECT_EQ(s.strength, 100) << row.name;
    EXPECT_EQ(s.dexterity, 60) << row.name;
    EXPECT_EQ(s.intelligence, 70) << row.name;
    EXPECT_EQ(s.gold, 123456u) << row.name;
    EXPECT_EQ(s.armor, 12) << row.name;
    EXPECT_EQ(s.weight, 150) << row.name;
    EXPECT_EQ(s.weightMax, row.weightMax) << row.name;
    EXPECT_EQ(s.statCap, row.statCap) << row.name;
    EXPECT_EQ(s.followers, row.followers) << row.name;
    EXPECT_EQ(s.followersMax, row.followersMax) << row.name;
    EXPECT_EQ(s.fireResist, row.fire) << row.name;
    EXPECT_EQ(s.luck, row.luck) << row.name;
    EXPECT_EQ(s.damageFirst, row.damageFirst) << row.name;
    EXPECT_EQ(s.damageSecond, row.damageSecond) << row.name;
    EXPECT_EQ(s.tithingPoints, row.tithing) << row.name;
    EXPECT_EQ(other->race, row.race) << row.name;
    EXPECT_EQ(other->hits, 20) << row.name;
    EXPECT_EQ(other->hitsMax, 25) << row.name;
    EXPECT_EQ(other->stamina, 40) << row.name;
    EXPECT_EQ(other->staminaMax, 41) << row.name;
    EXPECT_EQ(other->mana, 30) << row.name;
    EXPECT_EQ(other->manaMax, 31) << row.name;
  }
}

TEST_F(StatusMessagesTest, VersionZeroKeepsOnlyNameAndHits) {
  Mobile* other = groundMobile(kOther);
  other->hits = 3;
  // Fills the record first, so the zeros below show that version 0 wipes older values, not that
  // they were never set.
  receive(VariableMessage(0x11, Cat({StatusHead(kOther, Text("a rat", 30), 20, 25, 2), VersionOne(50, 50, 50), B16(300)})));
  receive(VariableMessage(0x11, StatusHead(kOther, Text("a bat", 30), 8, 9, 0)));
  const MobileStatus& s = g_lastMobileStatus;
  EXPECT_STREQ(s.name, "a bat");
  EXPECT_EQ(s.hits, 8);
  EXPECT_EQ(s.hitsMax, 9);
  EXPECT_EQ(s.strength, 0);
  EXPECT_EQ(s.gold, 0u);
  // Version 1 gives 225 when no cap is sent, version 0 gives 0; the followers' maximum of 5 is
  // filled in for both.
  EXPECT_EQ(s.statCap, 0);
  EXPECT_EQ(s.followersMax, 5);
  EXPECT_EQ(other->hits, 20);  // version 0 leaves the mobile alone
  EXPECT_EQ(g_player->lastStrength, -1);
}

TEST_F(StatusMessagesTest, NamesAndShortMessagesStayInsideTheirFields) {
  struct Row {
    std::string name;
    Bytes message;
    std::string expectedName;
    uint16_t hits, strength;
  };
  // A 30-byte name keeps 29 characters, which leaves room for the NUL. The second message stops 10
  // bytes into the name, so hits must read 0 and not the 5 left by the first row. In the third,
  // strength arrives as 77 and dexterity lies past the end.
  const std::vector<Row> rows = {
      {"a name filling all 30 bytes", VariableMessage(0x11, StatusHead(kOther, Bytes(30, 'x'), 5, 6, 0)),
       std::string(29, 'x'), 5, 0},
      {"a name cut by the message's end", VariableMessage(0x11, Cat({B32(kOther), Bytes(10, 'y')})), std::string(10, 'y'),
       0, 0},
      {"fields cut after strength",
       VariableMessage(0x11, Cat({StatusHead(kOther, Text("cut", 30), 5, 6, 5), {1}, B16(77)})), "cut", 5, 77},
  };
  for (const Row& row : rows) {
    receive(row.message);
    EXPECT_EQ(std::string(g_lastMobileStatus.name), row.expectedName) << row.name;
    EXPECT_EQ(g_lastMobileStatus.hits, row.hits) << row.name;
    EXPECT_EQ(g_lastMobileStatus.strength, row.strength) << row.name;
    EXPECT_EQ(g_lastMobileStatus.dexterity, 0) << row.name;
  }
}

TEST_F(StatusMessagesTest, ThePlayersStatsAreKeptForTheChangeReports) {
  const auto status = [](uint16_t str, uint16_t dex, uint8_t version, const Bytes& tail) {
    return VariableMessage(0x11, Cat({StatusHead(testsupport::kTestPlayerSerial, Text("me", 30), 50, 50, version),
                               VersionOne(str, dex, 40), tail}));
  };
  receive(status(50, 20, 1, {}));
  EXPECT_EQ(g_player->lastStrength, 50);
  EXPECT_EQ(g_player->lastDexterity, 20);
  EXPECT_EQ(g_player->lastIntelligence, 40);
  // The 14 zero bytes are the seven words between the followers and the tithing points; 777 lands
  // in its field only if each is stepped over.
  receive(status(55, 20, 4, Cat({B16(250), {0, 5}, Bytes(14, 0), B32(777)})));
  EXPECT_EQ(g_player->lastStrength, 55);
  EXPECT_EQ(g_player->tithingPoints, 777u);
  EXPECT_EQ(g_player->hits, 50);
}

TEST_F(StatusMessagesTest, StatusBarFlagUpdatesSetAndRemoveEntries) {
  Mobile* other = groundMobile(kOther);
  other->statusBarFlags = {{1, 4}, {9, 9}};
  struct Row {
    std::string name;
    uint32_t serial;
    uint16_t count;
    Bytes entries;
    std::map<uint16_t, uint8_t> after;
  };
  // The mobile keeps its map between rows, so their order counts: the first turns {1: 4, 9: 9}
  // into {1: 6, 2: 1, 9: 9}, the second takes 9 out. An entry is a flag word and a value byte. In
  // the last row flag 7 is complete and is set, while flag 8 lacks its value and is dropped.
  const std::vector<Row> rows = {
      {"set and replace", kOther, 2, Cat({B16(2), {1}, B16(1), {6}}), {{1, 6}, {2, 1}, {9, 9}}},
      {"value 0 removes", kOther, 1, Cat({B16(9), {0}}), {{1, 6}, {2, 1}}},
      {"removing an absent flag", kOther, 1, Cat({B16(30), {0}}), {{1, 6}, {2, 1}}},
      {"an unknown serial", 0x999, 1, Cat({B16(5), {5}}), {{1, 6}, {2, 1}}},
      {"a count past the message's end", kOther, 0xFFFF, Cat({B16(7), {7}, B16(8)}), {{1, 6}, {2, 1}, {7, 7}}},
  };
  for (const Row& row : rows) {
    receive(VariableMessage(0x17, Cat({B32(row.serial), B16(row.count), row.entries})));
    EXPECT_EQ(other->statusBarFlags, row.after) << row.name;
  }
}

TEST_F(StatusMessagesTest, SkillListsSingleChangesAndNamesReachTheSkillTable) {
  struct Skill {
    // Counted from 0. Lists number skills from 1, so entry(55, ...) is looked up at 54; a single
    // change sends the index itself, so 5 stays 5.
    int index;
    uint16_t value, base, cap;
    uint8_t lock;
  };
  struct Row {
    std::string name;
    Bytes body;
    std::vector<Skill> expected;  // checked entries
  };
  const auto entry = [](uint16_t number, uint16_t value, uint16_t base, uint8_t lock) {
    return Cat({B16(number), B16(value), B16(base), {lock}});
  };
  // The table carries over from row to row. A full list clears it first: the second row expects
  // zeros at index 0, where the first left 500. Skills sent without a cap get 1000, cleared ones
  // have 0. The rows for a cut message, an index past the table and a separate window expect the
  // earlier 321 to survive. Number 56 is skipped without ending the list, as the entry behind it
  // still arrives.
  const std::vector<Row> rows = {
      {"full list", Cat({{0}, entry(1, 500, 450, 1), entry(55, 1000, 990, 2), B16(0)}),
       {{0, 500, 450, 1000, 1}, {54, 1000, 990, 1000, 2}, {1, 0, 0, 0, 0}}},
      {"full list with caps", Cat({{2}, entry(3, 10, 9, 0), B16(700), B16(0)}),
       {{2, 10, 9, 700, 0}, {0, 0, 0, 0, 0}}},
      {"first number 0 clears the table", Cat({{0}, B16(0), entry(4, 1, 1, 1)}), {{2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}},
      {"single change", Cat({{0xFF}, B16(5), B16(321), B16(300), {2}}), {{5, 321, 300, 1000, 2}}},
      {"single change with cap", Cat({{0xDF}, B16(6), B16(10), B16(11), {1}, B16(1200)}), {{6, 10, 11, 1200, 1}}},
      {"single change cut short", Cat({{0xFF}, B16(5), B16(1)}), {{5, 321, 300, 1000, 2}}},
      {"single change past the table", Cat({{0xFF}, B16(55), B16(99), B16(99), {1}}), {{5, 321, 300, 1000, 2}}},
      {"a window of its own leaves the table", Cat({{1}, entry(6, 77, 77, 0), B16(0)}), {{5, 321, 300, 1000, 2}, {6, 10, 11, 1200, 1}}},
      {"numbers past the table are dropped", Cat({{0}, entry(56, 5, 5, 0), entry(1, 7, 7, 0)}),
       {{0, 7, 7, 1000, 0}}},
      {"a list without its end", Cat({{0}, entry(2, 8, 8, 0), Bytes{0, 3}}), {{1, 8, 8, 1000, 0}, {2, 0, 0, 0, 0}}},
  };
  for (const Row& row : rows) {
    receive(VariableMessage(0x3A, row.body));
    for (const Skill& e : row.expected) {
      const SkillEntry& s = g_skillTable.skills[e.index];
      EXPECT_EQ(s.value, e.value) << row.name << " " << e.index;
      EXPECT_EQ(s.realValue, e.base) << row.name << " " << e.index;
      EXPECT_EQ(s.cap, e.cap) << row.name << " " << e.index;
      EXPECT_EQ(s.lock, e.lock) << row.name << " " << e.index;
    }
  }
}

TEST_F(StatusMessagesTest, SkillNamesStayInsideTheTable) {
  const auto name = [](uint8_t flags, const std::string& text) {
    // The length goes ahead as one byte and no NUL follows the text.
    return Cat({{flags, static_cast<uint8_t>(text.size())}, Bytes(text.begin(), text.end())});
  };
  Bytes many;
  for (int i = 0; i < 60; ++i) many = Cat({many, name(1, "skill " + std::to_string(i))});
  struct Row {
    std::string name;
    Bytes body;
    int count;
    std::vector<std::pair<int, std::string>> names;
  };
  // The text with a NUL is built with its length of 8, or the string would already end at "Arch".
  // The last row relies on the sixty names before it: its count of 500 is cut to 55, only index 0
  // is overwritten and index 1 still holds "skill 1".
  const std::vector<Row> rows = {
      {"two names", Cat({B16(2), name(1, "Alchemy"), name(0, "Anatomy")}), 2, {{0, "Alchemy"}, {1, "Anatomy"}}},
      {"a name of 100 characters", Cat({B16(1), name(1, std::string(100, 'n'))}), 1, {{0, std::string(79, 'n')}}},
      {"a name with a NUL inside", Cat({B16(1), name(1, std::string("Arch\0ery", 8))}), 1, {{0, "Arch"}}},
      {"sixty names", Cat({B16(60), many}), 55, {{0, "skill 0"}, {54, "skill 54"}}},
      {"a count past the message's end", Cat({B16(500), name(1, "Begging")}), 55, {{0, "Begging"}, {1, "skill 1"}}},
  };
  for (const Row& row : rows) {
    receive(VariableMessage(0x3A, Cat({{0xFE}, row.body})));
    EXPECT_EQ(g_skillTable.count, row.count) << row.name;
    for (const auto& [index, text] : row.names) EXPECT_EQ(std::string(g_skillTable.skills[index].name), text) << row.name;
  }
}

}  // namespace
