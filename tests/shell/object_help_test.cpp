#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "datagen/kz_cfg.h"
#include "graphics/hues.h"
#include "gump/gump.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "shell/routing_fixture.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/world_object.h"

namespace routing_test {
namespace {

class ServerItem : public WorldObject {
 public:
  bool isObject() const override { return true; }
  bool isDynamic() const override { return true; }
};

class LandTile : public WorldObject {};

class ObjectHelpTest : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    g_objectHelpState = {0, nullptr, 0, 0, 0, 0, 0};
    g_leftButtonDown = g_rightButtonDown = false;  // the pointer rests: no hand on a button
    g_optPopupHelpPreDelay = 1000;
    g_optPopupHelpPersistant = 1;
    g_optPopupHelpEnabled = 1;
    // Made after the live-object registry exists, so that they count as live.
    itemObject = std::make_unique<ServerItem>();
    otherObject = std::make_unique<ServerItem>();
    landObject = std::make_unique<LandTile>();
    item = itemObject.get();
    other = otherObject.get();
    land = landObject.get();
  }
  int step(WorldObject* object, uint32_t now, int x = 10, int y = 10) {
    StepObjectHelpHover(object, x, y, now);
    return g_objectHelpState.state;
  }
  std::unique_ptr<ServerItem> itemObject, otherObject;
  std::unique_ptr<LandTile> landObject;
  WorldObject* item = nullptr;
  WorldObject* other = nullptr;
  WorldObject* land = nullptr;
};

TEST_F(ObjectHelpTest, AStillCursorOverAnObjectAsksForHelpAfterTheDelay) {
  EXPECT_EQ(step(item, 0), 1);
  EXPECT_EQ(step(item, 500), 1);      // the first look at the position
  EXPECT_EQ(step(item, 999), 1);      // still too early
  EXPECT_EQ(step(item, 1000), 2);
  EXPECT_EQ(step(item, 1050), 3);     // the request goes out
  EXPECT_EQ(g_objectHelpState.requestTime, 1050u);
  EXPECT_EQ(step(item, 3049), 3);     // waiting for the answer
  EXPECT_EQ(step(item, 3050), 4);     // gave up after 1999 ms
  EXPECT_EQ(step(item, 3100), 0);     // no popup came
  EXPECT_EQ(step(item, 3150), 0);     // the same object is not asked about twice
  EXPECT_EQ(step(other, 3200), 1);
  EXPECT_EQ(g_objectHelpState.object, other);
}

TEST_F(ObjectHelpTest, AnObjectGoneBeforeTheRequestIsForgotten) {
  step(item, 0);
  step(item, 1000);
  step(item, 1000);
  EXPECT_EQ(g_objectHelpState.state, 2);
  itemObject.reset();
  EXPECT_EQ(step(nullptr, 1050), 3);
  EXPECT_EQ(g_objectHelpState.object, nullptr);
}

TEST_F(ObjectHelpTest, AMovingCursorKeepsWaiting) {
  step(item, 0);
  EXPECT_EQ(step(item, 2000, 11, 10), 1);
  EXPECT_EQ(step(item, 2100, 12, 10), 1);
  EXPECT_EQ(step(item, 2200, 12, 10), 2);  // still again, long after the start
}

TEST_F(ObjectHelpTest, LandIsNoObjectAndMakesTheHoverForget) {
  EXPECT_EQ(step(land, 0), 0);
  EXPECT_EQ(g_objectHelpState.object, nullptr);
  step(item, 10);
  step(land, 20);
  EXPECT_EQ(g_objectHelpState.object, nullptr);
}

TEST_F(ObjectHelpTest, APersistentPopupHoldsTheStateUntilItCloses) {
  g_optPopupHelpSticky = 1;
  step(item, 0);
  step(item, 1000);
  step(item, 1000);
  step(item, 1100);
  EXPECT_EQ(g_objectHelpState.state, 3);
  g_popupGump = new RecordingGump("P", 0, 0, 100, 100);
  EXPECT_EQ(step(item, 1200), 4);          // the answer came
  EXPECT_EQ(step(item, 5000), 4);          // kept while it shows
  DestroyGump(g_popupGump);
  EXPECT_EQ(step(item, 5100), 0);
  g_optPopupHelpPersistant = 0;
  g_objectHelpState.state = 4;
  g_popupGump = new RecordingGump("P", 0, 0, 100, 100);
  EXPECT_EQ(step(item, 5200), 0);
}

// With the data set's settings read, a pointer resting on a server item asks the server for its help
// text once the pre-delay has passed: one 0xB6 naming the item in the client's language.
TEST_F(ObjectHelpTest, ARestingPointerAsksTheServerForTheItemsHelpText) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteConfigFile(dir.path()));
  testsupport::UseBaseDirectory(dir.path());
  ResetConfigDefaults();
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  std::vector<std::vector<uint8_t>> sent;
  SetGameMessageSink([&sent](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  item->serial = 0x40001234;
  // Game steps of 76 ms with the clock driven; the pointer holds still on the item.
  size_t sentBeforeDelay = 0;
  for (g_clockMs = 5000; g_clockMs <= 7000; g_clockMs += 76) {
    StepObjectHelpHover(item, 200, 150, GetClockMs());
    if (g_clockMs < 5000 + static_cast<uint32_t>(g_optPopupHelpPreDelay)) sentBeforeDelay = sent.size();
  }
  SetGameMessageSink(nullptr);
  ResetConfigDefaults();
  ResetConfigReaderState();
  // The file's highlight colours wait for the next hue table, which would make them the notoriety
  // colours of whatever test loads one next.
  std::fill(std::begin(g_pendingHighlightColors), std::end(g_pendingHighlightColors), 0);
  EXPECT_EQ(sentBeforeDelay, 0u);
  ASSERT_EQ(sent.size(), 1u);
  std::vector<uint8_t> expected = {0xB6, 0x40, 0x00, 0x12, 0x34, 0x00, 0, 0, 0};
  std::memcpy(expected.data() + 6, GetLanguageCode(), 3);
  EXPECT_EQ(sent[0], expected);
}

TEST_F(ObjectHelpTest, ThePopupClosesWhenTheHotSpotLeavesIt) {
  g_popupGump = new RecordingGump("P", 0, 0, 100, 100);
  step(nullptr, 0, 50, 50);
  EXPECT_NE(g_popupGump, nullptr);
  step(nullptr, 0, 0, 50);  // its edge pixel counts as outside
  EXPECT_EQ(g_popupGump, nullptr);
}

}  // namespace
}  // namespace routing_test
