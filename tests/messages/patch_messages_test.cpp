// The edit server's patches, the messages read and dropped, and the map block check switch.
#include <cstring>
#include <string>
#include <vector>

#include "net/dispatch.h"
#include "settings/server_addresses.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_fixture.h"
#include "support/loopback_server.h"

namespace {

using testsupport::Bytes;
using testsupport::VariableMessage;

class PatchMessagesTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    // Both settings are global. The dropped messages test expects the map check to be off without
    // clearing it first, so it relies on this reset.
    g_editServerAddress = 0;
    g_mapBlockCheck = false;
    WorldTest::TearDown();
  }
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    // Copied after the conversion to the handlers' form, so that only writes made during dispatch
    // count as a difference.
    const Bytes before = m;
    socket->handleMessage(m.data());
    EXPECT_EQ(m, before) << "the received message is never written";
  }
};

// A tile data group message: group number, then a 1284-byte body whose first item entry has
// big-endian flags 0x00400001, quantity 0x01020304, animation 0x0506, hue 0x0708, light 0x090A and
// whose first land entry is named "sand".
Bytes TileDataPatch(uint32_t group, size_t bodyBytes) {
  Bytes body = {uint8_t(group >> 24), uint8_t(group >> 16), uint8_t(group >> 8), uint8_t(group)};
  Bytes data(1284, 0);
  data[0] = 0x12;  // header
  // In order: flags (4 bytes), weight 9, quality 8, quantity (4), animation, hue and light (2
  // each), height 3.
  const Bytes item = {0x00, 0x40, 0x00, 0x01, 9, 8, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 3};
  // Groups from 512 on hold items, those below hold land. Either way the first entry starts after
  // the 4-byte header, and a land entry's name lies 6 bytes into it.
  if (group >= 512) {
    std::copy(item.begin(), item.end(), data.begin() + 4);
  } else {
    std::memcpy(data.data() + 4 + 6, "sand", 4);
  }
  // Cut only after the entry is filled in: at 1283 bytes just a trailing zero is lost, so the
  // short group differs from the whole one in length alone.
  data.resize(bodyBytes);
  body.insert(body.end(), data.begin(), data.end());
  return VariableMessage(0x41, body);
}

TEST_F(PatchMessagesTest, TileDataGroupsArePatchedOnlyWholeAndOnlyForAnEditServer) {
  struct Row {
    std::string name;
    bool editServer;
    size_t bytes;
    bool applied;
  };
  const std::vector<Row> rows = {
      {"no edit server", false, 1284, false},
      {"a group cut short", true, 1283, false},
      {"whole group", true, 1284, true},
  };
  // The applied row has to stay last. Its patch remains in the table, and a refused row after it
  // would find the patched values already there and prove nothing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_editServerAddress = row.editServer ? 0x7F000001 : 0;
    // A copy, not a reference, so that it keeps the values from before the patch.
    const ItemTileData before = GetItemTileData(0);
    receive(TileDataPatch(512, row.bytes));
    const ItemTileData& after = GetItemTileData(0);
    if (!row.applied) {
      EXPECT_EQ(after.flags, before.flags);
      EXPECT_EQ(after.quantity, before.quantity);
      continue;
    }
    EXPECT_EQ(after.flags, 0x00400001u);
    EXPECT_EQ(after.weight, 9);
    EXPECT_EQ(after.quality, 8);
    EXPECT_EQ(after.quantity, 0x01020304u);
    EXPECT_EQ(after.animation, 0x0506);
    EXPECT_EQ(after.hue, 0x0708);
    EXPECT_EQ(after.light, 0x090A);
    EXPECT_EQ(after.height, 3);
  }
  // Group 511 is the last land group.
  receive(TileDataPatch(511, 1284));
  // A group covers 32 tiles, so group 511 starts at land tile 16352. This patch is accepted
  // because the last row left the edit server's address set.
  EXPECT_EQ(std::string(GetLandTileData(511 * 32).name, 4), "sand");
}

TEST_F(PatchMessagesTest, DroppedMessagesChangeNothingAndMapCheckStaysOn) {
  // Bytes(n, id) repeats the id through the whole message; dispatch needs it in the first byte,
  // and the rest is filler.
  const std::vector<Bytes> dropped = {
      VariableMessage(0x3F, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x12, 0x34, 1, 2, 3, 0x56, 0x78}),
      Bytes(201, 0x40),
      Bytes(553, 0x43),
      Bytes(713, 0x44),
      Bytes(37, 0x3E),
      Bytes(5, 0x45),
      Bytes(110, 0x57),
      VariableMessage(0x31, {0, 0, 0, 1, 200, 1, 2}),
      VariableMessage(0x69, {1, 2}),
      Bytes(3, 0x6A),
  };
  // Set so that a message cannot go without effect merely because there is no edit server.
  g_editServerAddress = 0x7F000001;
  for (const Bytes& m : dropped) {
    // Without a handler the message would change nothing either, so this tells a message read and
    // dropped from an unknown one.
    ASSERT_NE(FindMessageHandler(m[0]), nullptr) << std::hex << int(m[0]);
    receive(m);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(g_mapBlockCheck);
  receive({0xC6});
  EXPECT_TRUE(g_mapBlockCheck);
  // 0x45 was already sent with the check off; sent again now, it must not switch the check back
  // off.
  receive(Bytes(5, 0x45));
  EXPECT_TRUE(g_mapBlockCheck);
}

}  // namespace
