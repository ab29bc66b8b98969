// The custom house messages: the encoded command's bytes, whole designs in each encoding decoded into
// the cache and raised in the world, the revision exchange and the design tool's single edits.
#include <set>
#include <string>
#include <tuple>

#include "net/encoded_command.h"
#include "support/multi_data.h"
#include "world/house_designer.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/world_grid.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::DesignPlane;
using testsupport::DesignRecords;
using testsupport::GeneralInfoMessage;
using testsupport::HouseDesignMessage;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

constexpr uint32_t kHouse = 0x40000100;
constexpr int kHouseX = kPlayerX + 5, kHouseY = kPlayerY;

// {graphic, x, y, z} of a design entry.
using Piece = std::tuple<int, int, int, int>;

struct EncodedRow {
  std::string name;
  uint16_t subcommand;
  std::vector<EncodedArgument> arguments;
  Bytes expected;
};

TEST(EncodedCommandTest, ArgumentsAreWrittenByTheirTypes) {
  const std::vector<EncodedRow> rows = {
      {"no arguments", 15, {}, {0xD7, 0, 10, 0, 0, 0, 1, 0, 15, 0x0A}},
      {"negative integer", 18, {EncodedInt(-3)}, {0xD7, 0, 15, 0, 0, 0, 1, 0, 18, 0, 0xFF, 0xFF, 0xFF, 0xFD, 0x0A}},
      {"text", 30, {EncodedText(u"abc")},
       {0xD7, 0, 19, 0, 0, 0, 1, 0, 30, 2, 0, 3, 0, 0x61, 0, 0x62, 0, 0x63, 0x0A}},
      {"record", 30, {EncodedRecord(0x1234, 0x5678, 9)},
       {0xD7, 0, 16, 0, 0, 0, 1, 0, 30, 3, 0x12, 0x34, 0x56, 0x78, 9, 0x0A}},
      {"unknown type", 30, {EncodedArgument{7, 5, nullptr, 0, 0, 0}}, {0xD7, 0, 10, 0, 0, 0, 1, 0, 30, 0x0A}},
      {"several in order", 6, {EncodedInt(0x64), EncodedInt(-1), EncodedInt(2)},
       {0xD7, 0, 25, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0x64, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0x0A}},
  };
  for (const EncodedRow& row : rows) {
    SCOPED_TRACE(row.name);
    uint8_t buffer[64] = {};
    BuildEncodedCommand(buffer, 1, row.subcommand, row.arguments);
    // On the wire the length is big-endian; the builder keeps it in the client's order until sent.
    Bytes built(buffer, buffer + (buffer[1] | (buffer[2] << 8)));
    std::swap(built[1], built[2]);
    EXPECT_EQ(built, row.expected);
  }
}

class HouseDesignTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), datagen::SampleMultis());
    ASSERT_TRUE(data->ok);
    g_multiCache.clear();
  }
  void TearDown() override {
    HouseDesigner::end();
    g_multiCache.clear();
    data.reset();
    WorldTest::TearDown();
  }
  // The bytes through the connection's dispatch, as the framer hands them over.
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
  static Item* house(int multi = datagen::kHutMulti) {
    CreateOrUpdateObject(kHouse, 0x4000 + static_cast<uint32_t>(multi), 0, 1, kHouseX, kHouseY, 0, 0, 0, 0);
    return find(kHouse);
  }
  // The cached design's entries after entry 0.
  static std::vector<Piece> designPieces() {
    for (const CustomHouseDesign& d : g_multiCache.designs()) {
      if (d.serial != kHouse) continue;
      std::vector<Piece> pieces;
      for (size_t i = 1; i < d.components.size(); ++i) {
        const DesignComponent& c = d.components[i];
        pieces.emplace_back(c.graphic, c.x, c.y, c.z);
      }
      return pieces;
    }
    return {{-1, -1, -1, -1}};
  }
  // What stands in the world as the house's components, at offsets from the house.
  static std::multiset<Piece> standing() {
    std::multiset<Piece> found;
    Item* h = find(kHouse);
    if (h == nullptr || h->multiComponents == nullptr) return found;
    for (const MultiComponentNode& n : h->multiComponents->components) {
      StaticItem* s = n.object;
      if (s == nullptr || s->outOfWorld) continue;
      found.emplace(s->graphic, s->x - kHouseX, s->y - kHouseY, s->z);
    }
    return found;
  }

  std::unique_ptr<testsupport::OpenedMultiData> data;
};

struct DesignRow {
  std::string name;
  int multi;
  uint8_t type;
  uint16_t count;
  Bytes data;
  int dataLength;  // -1: the data's size
  std::vector<Piece> expected;
};

TEST_F(HouseDesignTest, EachEncodingFillsTheDesignAndRaisesItInTheWorld) {
  const Bytes two = DesignRecords({{0x64, 1, -1, 0}, {0x65, -2, 2, 7}});
  const Bytes grid12 = {0x01, 0x11, 0x01, 0x12, 0x01, 0x13, 0x01, 0x14, 0x01, 0x15, 0x01, 0x16, 0x01, 0x17};
  const std::vector<DesignRow> rows = {
      {"raw records", datagen::kHutMulti, 0, 2, two, -1, {{0x64, 1, -1, 0}, {0x65, -2, 2, 7}}},
      {"raw records beyond the count are dropped", datagen::kHutMulti, 0, 1, two, -1, {{0x64, 1, -1, 0}}},
      {"raw data cut short reads zeros", datagen::kHutMulti, 0, 2, Bytes(two.begin(), two.begin() + 7), -1,
       {{0x64, 1, -1, 0}, {0x65, 0, 0, 0}}},
      {"a data length past the message is cut at its end, and so is the count", datagen::kHutMulti, 0, 2,
       Bytes(two.begin(), two.begin() + 5), 4000, {{0x64, 1, -1, 0}}},
      {"no components", datagen::kHutMulti, 0, 0, {}, -1, {}},
      {"zlib records", datagen::kHutMulti, 1, 2, testsupport::ZlibDesignData(two), -1,
       {{0x64, 1, -1, 0}, {0x65, -2, 2, 7}}},
      {"zlib stream that does not inflate", datagen::kHutMulti, 1, 2, {0, 10, 0, 4, 1, 2, 3, 4}, -1, {}},
      {"no component data makes no entries", datagen::kHutMulti, 2, 2, {}, -1, {}},
      {"entries without data are as many as the bytes could hold", datagen::kHutMulti, 2, 9, Bytes(6, 0x55), -1,
       {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"plane of full records", datagen::kHutMulti, 3, 5, Cat({{1}, DesignPlane(0x00, two)}), -1,
       {{0x64, 1, -1, 0}, {0x65, -2, 2, 7}}},
      {"plane of records at the floor's z", datagen::kHutMulti, 3, 5,
       Cat({{1}, DesignPlane(0x12, {0x00, 0x70, 0x01, 0xFF, 0x00, 0x71, 0x00})}), -1,
       {{0x70, 1, -1, 27}, {0x71, 0, 0, 27}}},  // the partial record completed with zeros
      // The tower spans -3..3: index 1 starts one cell in, at z 7, and its columns run y -2..3.
      {"grid plane of index 1", datagen::kTowerMulti, 3, 20, Cat({{1}, DesignPlane(0x21, grid12)}), -1,
       {{0x111, -2, -2, 7}, {0x112, -2, -1, 7}, {0x113, -2, 0, 7}, {0x114, -2, 1, 7}, {0x115, -2, 2, 7},
        {0x116, -2, 3, 7}, {0x117, -1, -2, 7}}},
      // Index 0 has the front step row: y runs -3..4 before x advances.
      {"grid plane of index 0", datagen::kTowerMulti, 3, 20, Cat({{1}, DesignPlane(0x00 | 0x20, grid12)}), -1,
       {{0x111, -3, -3, 0}, {0x112, -3, -2, 0}, {0x113, -3, -1, 0}, {0x114, -3, 0, 0}, {0x115, -3, 1, 0},
        {0x116, -3, 2, 0}, {0x117, -3, 3, 0}}},
      {"grid cells of graphic 0 stay empty, a lone byte is ignored", datagen::kTowerMulti, 3, 20,
       Cat({{1}, DesignPlane(0x25, {0x00, 0x00, 0x01, 0x20, 0x07})}), -1, {{0x120, -3, -2, 7}}},
      {"planes of another mode are skipped, the next one read", datagen::kHutMulti, 3, 5,
       Cat({{2}, DesignPlane(0x30, two), DesignPlane(0x00, Bytes(two.begin(), two.begin() + 5))}), -1,
       {{0x64, 1, -1, 0}}},
      {"a plane that does not inflate adds nothing", datagen::kHutMulti, 3, 5,
       Cat({{2}, {0x00, 5, 3, 0, 9, 9, 9}, DesignPlane(0x00, Bytes(two.begin() + 5, two.end()))}), -1,
       {{0x65, -2, 2, 7}}},
      {"plane records beyond the count are dropped", datagen::kHutMulti, 3, 1, Cat({{1}, DesignPlane(0x00, two)}), -1,
       {{0x64, 1, -1, 0}}},
      {"plane headers past the data", datagen::kHutMulti, 3, 5, {40, 0x00}, -1, {}},
  };
  for (const DesignRow& row : rows) {
    SCOPED_TRACE(row.name);
    g_multiCache.clear();
    ASSERT_NE(house(row.multi), nullptr);
    receive(HouseDesignMessage(row.type, 0, kHouse, 9, row.count, row.data, row.dataLength));
    EXPECT_EQ(designPieces(), row.expected);
    ASSERT_EQ(g_multiCache.designs().size(), 1u);
    const CustomHouseDesign& d = g_multiCache.designs().front();
    EXPECT_EQ(d.revision, 9);
    EXPECT_EQ(d.components.front().graphic, 1);
    EXPECT_EQ(std::make_tuple(d.x, d.y, d.z), std::make_tuple(kHouseX, kHouseY, 0));
    // The house now stands as the design says.
    EXPECT_EQ(standing(), std::multiset<Piece>(row.expected.begin(), row.expected.end()));
    EXPECT_TRUE(sent.empty());
    receive(testsupport::DeleteObjectMessage(kHouse));
  }
}

// A count of 0xFF00 with a few bytes behind it (the 41-byte message of type 0): the design holds
// what the bytes can hold, not the count, in each encoding that takes its entries from the count.
TEST_F(HouseDesignTest, AHugeCountMakesNoMoreEntriesThanTheBytesHold) {
  struct Row {
    std::string name;
    uint8_t type;
    Bytes data;
    size_t entries;
  };
  // zlib's stream of 100 zero bytes, named as 0xFFFF long: the records come from what inflates.
  Bytes inflating = testsupport::ZlibDesignData(Bytes(100, 0));
  inflating[0] = inflating[1] = 0xFF;
  const std::vector<Row> rows = {
      {"raw records", 0, Bytes(24, 0), 5},
      {"zlib records", 1, inflating, 20},
      {"no component data", 2, Bytes(24, 0), 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_multiCache.clear();
    ASSERT_NE(house(), nullptr);
    const Bytes wire = HouseDesignMessage(row.type, 0, kHouse, 9, 0xFF00, row.data, 0xFFFF);
    if (row.type == 0) {
      EXPECT_EQ(wire.size(), 41u);
    }
    receive(wire);
    EXPECT_EQ(designPieces().size(), row.entries);
    EXPECT_EQ(standing().size(), row.entries);
    receive(testsupport::DeleteObjectMessage(kHouse));
  }
}

// A thousand pieces of a design in one cell of the house, at heights scrambled: all stand, and the
// cell is ordered back to front by height.
TEST_F(HouseDesignTest, AThousandPiecesInOneCellStandInHeightOrder) {
  std::vector<testsupport::DesignRecord> records;
  for (int i = 0; i < 1000; ++i) records.push_back({uint16_t(0x64 + i % 5), 1, 1, int8_t((i * 37) % 90)});
  house();
  receive(HouseDesignMessage(0, 0, kHouse, 2, 1000, DesignRecords(records)));
  EXPECT_EQ(standing().size(), 1000u);
  int pieces = 0, lastZ = -1000;
  bool ordered = true;
  for (WorldObject* o = g_worldGrid.head(kHouseX + 1, kHouseY + 1); o; o = o->cellNext) {
    if (o->isLand()) continue;
    ++pieces;
    ordered = ordered && o->sortZ >= lastZ;
    lastZ = o->sortZ;
  }
  EXPECT_EQ(pieces, 1000);
  EXPECT_TRUE(ordered);
}

TEST_F(HouseDesignTest, TheAcknowledgeFlagAnswersAndAnewDesignReplacesTheCachedOne) {
  house();
  receive(HouseDesignMessage(0, 1, kHouse, 3, 1, DesignRecords({{0x64, 0, 1, 0}})));
  ASSERT_EQ(sent.size(), 1u);
  const uint32_t p = g_player->serial;
  EXPECT_EQ(sent[0], (Bytes{0xD7, 0, 10, uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0, 15, 0x0A}));
  receive(HouseDesignMessage(0, 0, kHouse, 4, 1, DesignRecords({{0x66, 1, 1, 0}})));
  EXPECT_EQ(sent.size(), 1u);
  ASSERT_EQ(g_multiCache.designs().size(), 1u);
  EXPECT_EQ(g_multiCache.designs().front().revision, 4);
  EXPECT_EQ(standing(), (std::multiset<Piece>{{0x66, 1, 1, 0}}));
}

TEST_F(HouseDesignTest, DesignsForAbsentHousesOrUnknownEncodingsAreDroppedUnanswered) {
  receive(HouseDesignMessage(0, 1, kHouse, 3, 1, DesignRecords({{0x64, 0, 1, 0}})));
  house();
  receive(HouseDesignMessage(4, 1, kHouse, 3, 1, DesignRecords({{0x64, 0, 1, 0}})));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(g_multiCache.designs().empty());
  EXPECT_EQ(find(kHouse)->multiComponents->components.size(), 9u + 12u + 25u);  // the hut as built
}

TEST_F(HouseDesignTest, ARevisionAsksForTheDesignOnlyWhenTheCachedOneDiffers) {
  house();
  receive(HouseDesignMessage(0, 0, kHouse, 7, 1, DesignRecords({{0x64, 0, 1, 0}})));
  const Bytes ask = {0xBF, 0, 9, 0, 0x1E, 0x40, 0, 0x01, 0};
  struct Row {
    uint32_t revision;
    std::vector<Bytes> sent;
  };
  for (const Row& row : {Row{7, {}}, Row{8, {ask}}, Row{8, {ask}}}) {
    sent.clear();
    receive(GeneralInfoMessage(0x1D, {0x40, 0, 0x01, 0, 0, 0, 0, uint8_t(row.revision)}));
    EXPECT_EQ(sent, row.sent) << row.revision;
  }
}

TEST_F(HouseDesignTest, TheDesignToolsEditsChangeTheStandingHouse) {
  house();
  receive(HouseDesignMessage(0, 0, kHouse, 7, 3, DesignRecords({{0x64, 0, 1, 0}, {0x65, 0, 1, 0}, {0x66, 1, 1, 0}})));
  auto edit = [&](uint8_t kind, uint16_t graphic, int16_t x, int16_t y, int8_t z) {
    receive(GeneralInfoMessage(0x20, {0x40, 0, 0x01, 0, kind, uint8_t(graphic >> 8), uint8_t(graphic),
                                      uint8_t(uint16_t(x) >> 8), uint8_t(x), uint8_t(uint16_t(y) >> 8), uint8_t(y),
                                      uint8_t(z)}));
  };
  edit(1, 0x70, -1, 2, 20);  // added
  edit(1, 0x70, -1, 2, 20);  // already there: nothing
  EXPECT_EQ(standing(), (std::multiset<Piece>{{0x64, 0, 1, 0}, {0x65, 0, 1, 0}, {0x66, 1, 1, 0}, {0x70, -1, 2, 20}}));
  EXPECT_EQ(g_multiCache.designs().front().revision, 8);
  edit(2, 0x66, 1, 1, 0);  // removed
  edit(2, 0x99, 0, 1, 0);  // not held: nothing
  EXPECT_EQ(standing(), (std::multiset<Piece>{{0x64, 0, 1, 0}, {0x65, 0, 1, 0}, {0x70, -1, 2, 20}}));
  EXPECT_EQ(g_multiCache.designs().front().revision, 9);
  // Everything at an offset goes from the house alone; the cached design keeps it.
  edit(3, 0, 0, 1, 0);
  EXPECT_EQ(standing(), (std::multiset<Piece>{{0x70, -1, 2, 20}}));
  EXPECT_EQ(designPieces(), (std::vector<Piece>{{0x64, 0, 1, 0}, {0x65, 0, 1, 0}, {0x70, -1, 2, 20}}));
  edit(4, 0, 0, 0, 0);
  EXPECT_EQ(HouseDesigner::designedHouse(), kHouse);
  edit(9, 0x71, 0, 0, 0);  // unknown kind
  edit(5, 0, 0, 0, 0);
  EXPECT_EQ(HouseDesigner::designedHouse(), 0u);
  EXPECT_EQ(standing(), (std::multiset<Piece>{{0x70, -1, 2, 20}}));
  // Closing the tool tells the server so, once: encoded command 12 without arguments.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0xD7, 0, 10, uint8_t(g_player->serial >> 24), uint8_t(g_player->serial >> 16),
                            uint8_t(g_player->serial >> 8), uint8_t(g_player->serial), 0, 12, 0x0A}));
}

}  // namespace
