// The short server messages: the version answers, the feature mask and its cache file, the pointer
// arrow, the season, the server's step, and the messages read and dropped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/options.h"
#include "windows/pointer_gump.h"
#include "world/movement.h"
#include "world/player_state.h"
#include "world/terrain.h"
#include "world/walk_fixture.h"
#include "world/world_fixture.h"
#include "support/full_disk.h"
#include "support/loopback_server.h"
#include "net/message_budget.h"

namespace {

using testsupport::Bytes;
using testsupport::VariableMessage;

// Gives a braced list the type Bytes, for messages of a fixed length that carry no length field.
Bytes Fixed(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
// Sends messages in their wire form through a socket's handler. Season, desolation option and
// feature mask are globals that the cases change, so TearDown sets them back.
class SmallMessagesTest : public worldtest::WorldTest {
 protected:
  // The cases start in season 0 (the server's first season), not the season the client starts in.
  void SetUp() override {
    WorldTest::SetUp();
    g_season = 0;
  }
  void TearDown() override {
    g_season = 1;
    g_optDesolation = 0;
    SetClientFeatureFlags(0);
    record->season = 0;
    WorldTest::TearDown();
  }
  // Converts the wire bytes into a local copy first, so the handler gets writable memory and the
  // tables can stay const. Without a socket given, the message goes to the fixture's own.
  void receive(const Bytes& wire, CGameSock* from = nullptr) {
    Bytes m = testsupport::HandlerForm(wire);
    (from != nullptr ? from : socket)->handleMessage(m.data());
  }
  // Read in binary, so no byte is translated. A file that is missing gives an empty result, which
  // no expected mask equals.
  Bytes fileBytes(const char* name) {
    std::ifstream in(m_dir.file(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SmallMessagesTest, VersionQuestionsAreAnsweredWithTheClientVersion) {
  struct Row {
    std::string name;
    Bytes message, answer;
  };
  // The second byte pair is the length: 3 + 6 + 1 = 10 for the plain answer, and four more for the
  // value in front of the text. A query without its value is answered with zero in that place, not
  // with bytes from beyond its end.
  const std::vector<Row> rows = {
      {"request", VariableMessage(0xBD, {}), {0xBD, 0, 10, '5', '.', '0', '.', '1', 'a', 0}},
      {"request with bytes after it", VariableMessage(0xBD, {1, 2, 3}), {0xBD, 0, 10, '5', '.', '0', '.', '1', 'a', 0}},
      {"query keeps the value", VariableMessage(0xBE, {0xDE, 0xAD, 0xBE, 0xEF}),
       {0xBE, 0, 14, 0xDE, 0xAD, 0xBE, 0xEF, '5', '.', '0', '.', '1', 'a', 0}},
      {"query without its value", VariableMessage(0xBE, {}),
       {0xBE, 0, 14, 0, 0, 0, 0, '5', '.', '0', '.', '1', 'a', 0}},
  };
  for (const Row& row : rows) {
    // Dropped per row, so the comparison sees one answer and would notice a second.
    sent.clear();
    receive(row.message);
    EXPECT_EQ(sent, std::vector<Bytes>{row.answer}) << row.name;
  }
}

TEST_F(SmallMessagesTest, FeatureFlagsSetTheMaskAndRewriteItsFile) {
  struct Row {
    uint16_t flags;
    uint32_t mask;
    Bytes file;
  };
  // With bit 15 set the other bits are the mask: 0x8003 gives 0x0003. Without it bit 0 becomes
  // 0x02 and bit 1 becomes 0x08, so 0x0003 gives 0x000A. The file holds the mask in two bytes, low
  // byte first.
  const std::vector<Row> rows = {
      {0x8003, 0x0003, {0x03, 0x00}},  // bit 15: the flags as they are
      {0x0003, 0x000A, {0x0A, 0x00}},  // the two old bits stand for 0x02 and 0x08
      {0x0001, 0x0002, {0x02, 0x00}},
      {0x00FC, 0x0000, {0x00, 0x00}},  // other old bits mean nothing
      {0xFFFF, 0x7FFF, {0xFF, 0x7F}},
  };
  {
    // Longer than the two bytes of a mask, so the first row fails if old text is left behind them.
    // The block closes the stream before the client writes the file.
    std::ofstream longer(m_dir.file("entitled.def"), std::ios::binary);
    longer << "a longer old file";
  }
  for (const Row& row : rows) {
    receive(Fixed({0xB9, static_cast<uint8_t>(row.flags >> 8), static_cast<uint8_t>(row.flags)}));
    EXPECT_EQ(GetClientFeatureFlags(), row.mask) << row.flags;
    EXPECT_EQ(fileBytes("entitled.def"), row.file) << row.flags;
    // Reads the file back the way the client does, so writer and reader must agree on the byte
    // order.
    EXPECT_EQ(ReadFeatureMaskFile(m_dir.file("entitled.def")), row.mask) << row.flags;
  }
  EXPECT_TRUE(sent.empty());
}

// A full disk when a server tells a new mask: the client plays with it, and the file keeps the mask of
// the last one it could write, for the next start (a file rewritten in place was left empty: no
// features at all before a server is reached). In a process of its own: the limit on the files
// written is the process's.
TEST_F(SmallMessagesTest, AFullDiskKeepsTheLastMaskOnDisk) {
  // The mask to be kept: 0x8108 without bit 15 is 0x0108, in the file 08 01.
  receive(Fixed({0xB9, 0x81, 0x08}));
  ASSERT_EQ(fileBytes("entitled.def"), (Bytes{0x08, 0x01}));
  // In this style the child process runs the test again from its start, so the first mask is
  // written there too before the size limit is set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child would not reach the parent, so the body collects its
  // failures as text and reports them by exit code. The limit of zero bytes ends with that
  // process, and the empty pattern accepts whatever is printed.
  EXPECT_EXIT(
      {
        testsupport::LimitFileSizes(0);
        receive(Fixed({0xB9, 0x80, 0x40}));
        std::string failures;
        if (GetClientFeatureFlags() != 0x40) failures += "the new mask is not played with\n";
        if (fileBytes("entitled.def") != Bytes{0x08, 0x01}) failures += "entitled.def lost the last mask\n";
        if (std::filesystem::exists(m_dir.file("entitled.def.tmp"))) failures += "a temporary file was left\n";
        std::fputs(failures.c_str(), stderr);
        std::_Exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SmallMessagesTest, PointerArrowShowsMovesAndHides) {
  // Shows the arrow at x 0x05DC = 1500 and y 0x0640 = 1600.
  receive(Fixed({0xBA, 1, 0x05, 0xDC, 0x06, 0x40}));
  ASSERT_NE(g_questPointerGump, nullptr);
  EXPECT_TRUE(g_questPointerGump->active);
  EXPECT_EQ(g_questPointerGump->targetX, 1500);
  EXPECT_EQ(g_questPointerGump->targetY, 1600);
  // Remembered to tell a moved arrow from a new one put in its place.
  PointerGump* shown = g_questPointerGump;
  // The first byte is 2 here and was 1 before: both show the arrow at the place given, and 0 hides
  // it.
  receive(Fixed({0xBA, 2, 0x00, 0x10, 0x00, 0x20}));
  EXPECT_EQ(g_questPointerGump, shown);  // one arrow, moved
  EXPECT_EQ(g_questPointerGump->targetX, 16);
  EXPECT_EQ(g_questPointerGump->targetY, 32);
  // The message gives the place 0, 0, which must not reach the arrow; the 16 of the move before is
  // still there.
  receive(Fixed({0xBA, 0, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_FALSE(g_questPointerGump->active);
  EXPECT_EQ(g_questPointerGump->targetX, 16);  // hiding keeps the place
}

TEST_F(SmallMessagesTest, SeasonChangesFollowTheDesolationRules) {
  struct Row {
    std::string name;
    int before;
    bool desolation;
    int playerX;
    uint8_t season, force;
    int after;
  };
  // A number past 4 becomes 0. Season 4 is refused while its option is off, and the old season
  // stays. Once in season 4, another season needs the force byte, except at x 6200, where the
  // current season counts as summer and 2 is taken without force.
  const std::vector<Row> rows = {
      {"spring to winter", 0, false, 1000, 3, 0, 3},
      {"same season", 2, false, 1000, 2, 0, 2},
      {"past the last season", 2, false, 1000, 9, 0, 0},
      {"desolation while its option is off", 1, false, 1000, 4, 0, 1},
      {"desolation while its option is on", 1, true, 1000, 4, 0, 4},
      {"in desolation, not forced", 4, true, 1000, 0, 0, 4},
      {"in desolation, forced", 4, true, 1000, 0, 1, 0},
      {"desolation far east counts as summer", 4, true, 6200, 2, 0, 2},
  };
  for (const Row& row : rows) {
    // Season, option and place are set anew per row, so no row depends on the result of the one
    // before.
    g_season = row.before;
    g_optDesolation = row.desolation;
    g_player->x = static_cast<int16_t>(row.playerX);
    receive(Fixed({0xBC, row.season, row.force}));
    EXPECT_EQ(g_season, row.after) << row.name;
    // Put back before the next row, so the far eastern place of the last one does not outlive the
    // loop.
    g_player->x = worldtest::kPlayerX;
  }
}

TEST_F(SmallMessagesTest, ANewSeasonRebuildsTheWorldAroundThePlayer) {
  // A witness for the rebuild: it survives a message that changes nothing and is gone after one
  // that does.
  groundItem(0x40000001, 0x0EED);
  // Season 0 is the one SetUp chose, so this is no change.
  receive(Fixed({0xBC, 0, 0}));
  EXPECT_NE(find(0x40000001), nullptr);  // the same season rebuilds nothing
  receive(Fixed({0xBC, 2, 0}));
  EXPECT_EQ(g_season, 2);
  // The rebuild clears the objects but must leave the player and the map position where they were.
  EXPECT_EQ(g_player->x, worldtest::kPlayerX);
  EXPECT_EQ(g_player->y, worldtest::kPlayerY);
  EXPECT_FALSE(g_player->outOfWorld);
  EXPECT_EQ(g_terrain.x, worldtest::kPlayerX);
  EXPECT_EQ(g_terrain.y, worldtest::kPlayerY);
  EXPECT_EQ(find(0x40000001), nullptr);  // the server sends the world again
}

// The same desolation rules as for the current connection, but applied to the season in the
// connection's record. The season on screen stays 0 throughout.
TEST_F(SmallMessagesTest, SeasonOfAnotherConnectionIsKeptInItsRecord) {
  CGameSock* other = new CGameSock;
  ConnectionRecord* otherRecord = AddConnectionRecord(other, "Other");
  struct Row {
    std::string name;
    int before;
    bool desolation;
    uint8_t season, force;
    int after;
  };
  const std::vector<Row> rows = {
      {"a season", 0, false, 3, 0, 3},
      {"past the last season", 3, false, 7, 0, 0},
      {"desolation while its option is off", 2, false, 4, 0, 2},
      {"desolation while its option is on", 2, true, 4, 0, 4},
      {"in desolation, not forced", 4, true, 1, 0, 4},
      {"in desolation, forced", 4, true, 1, 1, 1},
  };
  for (const Row& row : rows) {
    otherRecord->season = row.before;
    g_optDesolation = row.desolation;
    // The other connection is serviced for this one message and the fixture's own is put back at
    // once, so the next row and TearDown find the usual state.
    g_servicedConnection = otherRecord;
    receive(Fixed({0xBC, row.season, row.force}), other);
    g_servicedConnection = record;
    EXPECT_EQ(otherRecord->season, row.after) << row.name;
    EXPECT_EQ(g_season, 0) << row.name;
  }
}

// Checks what a handler could most easily disturb: no answer is sent, and the player's place and
// the season stay.
TEST_F(SmallMessagesTest, MessagesReadAndDroppedChangeNothing) {
  const std::vector<Bytes> rows = {
      Fixed({0xBB, 1, 2, 3, 4, 5, 6, 7, 8}),
      Fixed({0xC9, 1, 2, 3, 4, 5}),
      Fixed({0xCA, 1, 2, 3, 4, 5}),
  };
  for (const Bytes& row : rows) {
    receive(row);
    EXPECT_TRUE(sent.empty()) << int(row[0]);
    EXPECT_EQ(g_player->x, worldtest::kPlayerX);
    EXPECT_EQ(g_season, 0);
  }
}

// Level ground around 100, 100 and a player who faces direction 2, so that the steps below are not
// stopped by the land.
class ServerStepMessageTest : public worldtest::WalkWorldFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    openWorld();
    flatLand(100, 100, 6);
    placePlayer(100, 100, 0, 2);
    // Drops whatever the preparation sent, because the test ends by expecting no message at all.
    sent.clear();
  }
};

TEST_F(ServerStepMessageTest, TheServersStepMovesThePlayerWithoutARequest) {
  struct Row {
    uint8_t direction;
    int dx, dy;
  };
  // Bits above the direction are ignored; a new direction is first a turn on the spot.
  const std::vector<Row> rows = {{2, 1, 0}, {0x0A, 1, 0}, {4, 0, 0}, {4, 0, 1}, {0x84, 0, 1}};
  int x = 100, y = 100;
  for (const Row& row : rows) {
    Bytes m = {0x97, row.direction};
    {
      // Lives in a block of its own, so it covers the handler's call and not the movement ticks
      // after it.
      const MessageCostMeter meter(m.data());
      FindMessageHandler(0x97)(m.data());
    }
    x += row.dx;
    y += row.dy;
    // The map position must have moved as soon as the handler returns, before any tick.
    EXPECT_EQ(g_terrain.x, x) << int(row.direction);
    EXPECT_EQ(g_terrain.y, y) << int(row.direction);
    // Lets the step play out before the next one arrives. The player's own place is compared after
    // the last row.
    for (int i = 0; i < 8; ++i) MovementTick();
  }
  EXPECT_EQ(g_player->x, x);
  EXPECT_EQ(g_player->y, y);
  // The server ordered these steps, so the client must not ask for them with walk requests.
  EXPECT_TRUE(sent.empty());
}

}  // namespace
