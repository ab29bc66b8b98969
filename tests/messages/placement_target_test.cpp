// The server's placement targets through the game socket: 0x99 and 0xB4 raise the target cursor with
// the shape under the pointer, a press in the world takes the ghosts away and the click answers 0x6C.
#include <vector>

#include "messages/target_request.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "support/multi_data.h"
#include "view/targeting.h"
#include "windows/world_view_gump.h"
#include "world/multi_preview.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// Four different bytes, so a swapped byte order would show in the reply, which expects 01 02 03
// 04.
constexpr uint32_t kCursor = 0x01020304;
constexpr uint32_t kDeedSpot = 0x40000700;

// Builds the 26-byte 0x99 message, high bytes first: id, type and cursor id in bytes 0 to 5,
// filler up to byte 17, then multi, x, y and z in two bytes each from byte 18.
Bytes MultiTarget(uint8_t type, uint32_t cursor, uint16_t multi, uint16_t x, uint16_t y, uint16_t z) {
  Bytes m = {0x99, type, uint8_t(cursor >> 24), uint8_t(cursor >> 16), uint8_t(cursor >> 8), uint8_t(cursor)};
  m.resize(18, 0xEE);  // the fields the client does not read
  for (uint16_t v : {multi, x, y, z}) {
    m.push_back(uint8_t(v >> 8));
    m.push_back(uint8_t(v));
  }
  return m;
}

// 0xB4 with the entries as given and the count as said (the entries may be fewer).
Bytes ObjectListTarget(uint32_t cursor, uint16_t xRef, uint16_t yRef, uint16_t zRef, uint16_t count,
                       const std::vector<std::vector<uint16_t>>& entries) {
  // Bytes 1 and 2 hold the message length and stay zero until the entries are in. With the three
  // references and the count the header takes 16 bytes.
  Bytes m = {0xB4, 0, 0, 1, uint8_t(cursor >> 24), uint8_t(cursor >> 16), uint8_t(cursor >> 8), uint8_t(cursor)};
  for (uint16_t v : {xRef, yRef, zRef, count}) {
    m.push_back(uint8_t(v >> 8));
    m.push_back(uint8_t(v));
  }
  for (const auto& entry : entries) {
    for (uint16_t v : entry) {
      m.push_back(uint8_t(v >> 8));
      m.push_back(uint8_t(v));
    }
  }
  // Filled in last, because the size is known only now. It counts the entries really written, not
  // the count given.
  m[1] = uint8_t(m.size() >> 8);
  m[2] = uint8_t(m.size());
  return m;
}

// A comparable copy of one preview component. The defaulted == lets a test compare whole lists,
// order included.
struct Shape {
  int dx, dy, dz;
  uint16_t graphic, hue;
  bool operator==(const Shape&) const = default;
};

// Puts a preview of its own behind g_multiPreview and a world view into the gump list, so the
// handler, the cursor and the click all work on objects the test can look into.
class PlacementTargetTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), datagen::SampleMultis());
    ASSERT_TRUE(data->ok);
    // The preview is a member and dies with the fixture, so TearDown has to put the old pointer
    // back or the global would dangle.
    saved = g_multiPreview;
    g_multiPreview = &preview;
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetRequest = {};
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;
  }
  void TearDown() override {
    // The view was handed to the gump list by AddGump and is not deleted by the fixture; it goes
    // here, while the preview and the world still exist.
    DestroyAllGumps();
    FreeDeadGumps();
    CancelTargeting();
    preview.clear();
    g_multiPreview = saved;
    g_targetRequest = {};
    data.reset();
    WorldTest::TearDown();
  }
  // A null component list and an empty one both give an empty result, so a test that must tell
  // them apart also asks IsMultiPreviewActive.
  std::vector<Shape> shape() const {
    std::vector<Shape> out;
    if (preview.components() == nullptr) return out;
    for (const PreviewComponent& c : *preview.components()) out.push_back({c.dx, c.dy, c.dz, c.graphic, c.hue});
    return out;
  }
  // A press and release in the world view with the object under the pointer.
  void click(uint32_t serial) {
    g_mouseDownSerial = serial;
    view->onMouseDown(200, 200);
    // Taken between press and release: once the click is answered the preview is gone in either
    // case, and a later check could not tell which half ended it.
    pressEndedPreview = !preview.loaded();
    view->onMouseUp(200, 200);
  }

  MultiPreview preview;
  MultiPreview* saved = nullptr;
  std::unique_ptr<testsupport::OpenedMultiData> data;
  WorldViewGump* view = nullptr;
  bool pressEndedPreview = false;
};

TEST_F(PlacementTargetTest, AMultiTargetShowsTheMultiAndTheClickAnswersWithTheStoredFlags) {
  g_targetRequest.cursorFlags = 1;  // a harmful request still pending keeps its flags
  // 0xFFFF is z -1 as a signed 16-bit number. The three offsets are subtracted from the multi's
  // entries, so x 2 gives hut.x - 2 and z -1 gives hut.z + 1.
  handle(MultiTarget(0, kCursor, datagen::kHutMulti, 2, 0, 0xFFFF));
  EXPECT_TRUE(g_targeting);
  const std::vector<datagen::MultiRecordEntry>& hut = *datagen::SampleMultis()[datagen::kHutMulti];
  ASSERT_EQ(shape().size(), hut.size());
  for (size_t i = 0; i < hut.size(); ++i) {
    EXPECT_EQ(shape()[i], (Shape{hut[i].x - 2, hut[i].y, hut[i].z + 1, hut[i].graphic, 0})) << i;
  }
  Item* spot = groundItem(kDeedSpot, datagen::kHutFloor, 2, 1);
  // A height other than zero, so the z byte of the reply has to come from the object clicked.
  spot->z = 3;
  click(kDeedSpot);
  EXPECT_TRUE(pressEndedPreview);
  const uint16_t x = kPlayerX + 2, y = kPlayerY + 1;
  // The 19 bytes are the id, type 0, cursor id, stored flags, serial, x, y, z and graphic. The
  // message itself brought no flags, so the 1 can come only from the request set above.
  const Bytes reply = {0x6C, 0, 0x01, 0x02, 0x03, 0x04, 1, 0x40, 0, 0x07, 0x00, uint8_t(x >> 8), uint8_t(x),
                       uint8_t(y >> 8), uint8_t(y), 0, 3, uint8_t(datagen::kHutFloor >> 8),
                       uint8_t(datagen::kHutFloor)};
  ASSERT_EQ(sent, std::vector<Bytes>{reply});
  EXPECT_FALSE(g_targeting);
  EXPECT_FALSE(IsMultiPreviewActive());
  // The flags are used up by the answer, so the next cursor does not inherit them.
  EXPECT_EQ(g_targetRequest.cursorFlags, 0);
  EXPECT_EQ(g_lastTarget.kind, 1);
  EXPECT_EQ(g_lastTarget.serial, kDeedSpot);
}

// A multi with no components leaves no preview behind, but the server still waits for an answer,
// so the cursor and its id must be set.
TEST_F(PlacementTargetTest, AMultiWithoutDataStillRaisesTheCursor) {
  handle(MultiTarget(1, kCursor, datagen::kEmptyMulti, 0, 0, 0));
  EXPECT_TRUE(g_targeting);
  EXPECT_EQ(g_targetRequest.cursorId, kCursor);
  EXPECT_FALSE(IsMultiPreviewActive());
}

TEST_F(PlacementTargetTest, ObjectListsPlaceOnlyTheEntriesThatArrivedWhole) {
  struct Case {
    const char* name;
    uint16_t count;
    std::vector<std::vector<uint16_t>> entries;
    std::vector<Shape> shape;
    size_t cut = 0;  // bytes taken off the end
  };
  // An entry is graphic, hue, x, y, z, and the shape holds the place less the reference 100, 50,
  // 10: 99, 52, 9 becomes -1, 2, -1. In the cut case 16 + 30 - 4 = 42 bytes arrive, which leaves
  // the third entry 6 of its 10 bytes, and it is dropped whole.
  const std::vector<Case> cases = {
      {"none", 0, {}, {}},
      {"two", 2, {{0x0E75, 0, 102, 50, 10}, {0x0E76, 33, 99, 52, 9}}, {{2, 0, 0, 0x0E75, 0}, {-1, 2, -1, 0x0E76, 33}}},
      {"the last cut short", 3, {{0x0E75, 0, 102, 50, 10}, {0x0E76, 33, 99, 52, 9}, {0x0E77, 0, 100, 50, 10}},
       {{2, 0, 0, 0x0E75, 0}, {-1, 2, -1, 0x0E76, 33}}, 4},
      {"fewer than said", 40, {{0x0E75, 0, 102, 50, 10}}, {{2, 0, 0, 0x0E75, 0}}},
      {"more than said", 1, {{0x0E75, 0, 102, 50, 10}, {0x0E76, 33, 99, 52, 9}}, {{2, 0, 0, 0x0E75, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the cursor and preview of the case before, which would otherwise satisfy the
    // checks below.
    CancelTargeting();
    Bytes m = ObjectListTarget(kCursor, 100, 50, 10, c.count, c.entries);
    m.resize(m.size() - c.cut);
    // The low byte is enough here, as the longest message of the table has 46 bytes before its
    // cut.
    m[2] = uint8_t(m.size());
    handle(m);
    EXPECT_TRUE(g_targeting);
    EXPECT_EQ(g_targetRequest.cursorId, kCursor);
    // Holds for the empty list too: a count of zero still makes a preview, one without components.
    EXPECT_TRUE(IsMultiPreviewActive());
    EXPECT_EQ(shape(), c.shape);
  }
  // Too short to hold the count: nothing happens.
  CancelTargeting();
  // These ten bytes end after the x reference, while the count would sit in bytes 14 and 15.
  handle(Bytes{0xB4, 0, 10, 1, 0, 0, 0, 1, 0, 0});
  EXPECT_FALSE(g_targeting);
  EXPECT_FALSE(IsMultiPreviewActive());
}

}  // namespace
