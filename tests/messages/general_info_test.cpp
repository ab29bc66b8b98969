// The general-information message: walk keys kept for the player or the connection that sent them,
// the facet, the dead flag, the movement mode, and subcommands read without effect.
#include <array>
#include <string>

#include "world/player_state.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::GeneralInfoMessage;

using Keys = std::array<uint32_t, 5>;

Bytes U32s(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return b;
}

class GeneralInfoTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    g_currentFacet = 0;
    WorldTest::TearDown();
  }
  // Through the connection that sent it (the game socket unless another is named).
  void receive(const Bytes& wire, CGameSock* from = nullptr) {
    Bytes m = testsupport::HandlerForm(wire);
    (from != nullptr ? from : socket)->handleMessage(m.data());
  }
  static Keys keysOf(const uint32_t* keys) { return {keys[0], keys[1], keys[2], keys[3], keys[4]}; }
  CGameSock* otherConnection() {
    if (other == nullptr) {
      other = new CGameSock;
      otherRecord = AddConnectionRecord(other, "Other");
    }
    return other;
  }
  CGameSock* other = nullptr;
  ConnectionRecord* otherRecord = nullptr;
};

TEST_F(GeneralInfoTest, WalkKeysGoToThePlayerOrTheSendingConnection) {
  struct Row {
    std::string name;
    bool otherConnection;
    Keys before;  // of the receiver
    Bytes message;
    Keys player, connection;
  };
  const Bytes all = GeneralInfoMessage(0x01, U32s({11, 12, 13, 14, 15}));
  const std::vector<Row> rows = {
      {"all five to the player", false, {}, all, {11, 12, 13, 14, 15}, {}},
      {"all five, cut short, read zeros", false, {9, 9, 9, 9, 9}, GeneralInfoMessage(0x01, U32s({11, 12})),
       {11, 12, 0, 0, 0}, {}},
      {"all five of another connection", true, {}, all, {}, {11, 12, 13, 14, 15}},
      {"one key into the player's first free slot", false, {5, 0, 7, 0, 0}, GeneralInfoMessage(0x02, U32s({21})),
       {5, 21, 7, 0, 0}, {}},
      // Its record still holds the five keys of the row before.
      {"one key of another connection is ignored", true, {}, GeneralInfoMessage(0x02, U32s({21})), {},
       {11, 12, 13, 14, 15}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int i = 0; i < 5; ++i) g_player->walkKeys[i] = row.before[i];
    receive(row.message, row.otherConnection ? otherConnection() : nullptr);
    EXPECT_EQ(keysOf(g_player->walkKeys), row.otherConnection ? row.before : row.player);
    if (row.otherConnection) {
      EXPECT_EQ(keysOf(otherRecord->walkKeys), row.connection);
    }
  }
}

TEST_F(GeneralInfoTest, TheFacetOfAnotherConnectionIsKeptInItsRecord) {
  receive(GeneralInfoMessage(0x08, {2}));
  EXPECT_EQ(g_currentFacet, 2);
  receive(GeneralInfoMessage(0x08, {3}), otherConnection());
  EXPECT_EQ(otherRecord->currentFacet, 3);
  EXPECT_EQ(g_currentFacet, 2);
}

TEST_F(GeneralInfoTest, ExtendedStatusSetsTheDeadFlagOfKnownMobiles) {
  Mobile* m = groundMobile(0x0200);
  ASSERT_NE(m, nullptr);
  struct Row {
    Bytes fields;
    uint8_t dead;
  };
  for (const Row& row : {Row{{1, 0, 0, 2, 0, 1}, 1}, Row{{2, 0, 0, 2, 0, 0, 0x3F}, 0}, Row{{4, 0, 0, 2, 0, 5, 0, 0, 0}, 1},
                         Row{{1, 0, 0, 2, 1, 0}, 1}}) {  // the last names nobody: nothing changes
    receive(GeneralInfoMessage(0x19, row.fields));
    EXPECT_EQ(m->dead, row.dead);
  }
}

TEST_F(GeneralInfoTest, MovementModeAndIgnoredSubcommands) {
  receive(GeneralInfoMessage(0x26, {3}));
  EXPECT_EQ(g_player->movementMode, 3);
  const Keys before = keysOf(g_player->walkKeys);
  // Unknown and read-only subcommands, and a diff count far beyond the message, change nothing and end.
  for (const Bytes& fields : {Bytes{}, Bytes{1, 2, 3}}) {
    for (uint16_t sub : {0x00, 0x0F, 0x1E, 0x27, 0x29, 0x2B, 0xFFFF}) receive(GeneralInfoMessage(sub, fields));
  }
  receive(GeneralInfoMessage(0x18, U32s({0xFFFFFFFF, 0, 0})));
  receive(GeneralInfoMessage(0x11, {}));
  EXPECT_EQ(keysOf(g_player->walkKeys), before);
  EXPECT_EQ(g_player->movementMode, 3);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
