// Hits, mana and stamina from the server (0x2D, 0xA1-0xA3) and the status-bar flag list (0x16): what
// the mobile keeps and what its windows are given.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "messages/status_messages.h"
#include "windows/object_gumps.h"
#include "world/object_gumps.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"

namespace {

using testsupport::Bytes;
constexpr uint32_t kFoe = 0x00000300;
constexpr uint32_t kPile = 0x40000400;

class MobileAttributesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_attributeWindowCalls.clear();
    foe = groundMobile(kFoe);
    groundItem(kPile, 0x0EED);
  }
  void TearDown() override {
    g_attributeWindowCalls.clear();
    WorldTest::TearDown();
  }
  Mobile* foe = nullptr;
};

TEST_F(MobileAttributesTest, AttributeMessagesSetTheMobileAndItsWindows) {
  struct Row {
    std::string name;
    Bytes message;
    uint32_t serial;
    int hits, hitsMax, mana, manaMax, stamina, staminaMax;
    std::vector<AttributeWindowCall> calls;
  };
  const Row rows[] = {
      {"0x2D all six",
       {0x2D, 0, 0, 0x03, 0, 0, 100, 0, 90, 0, 50, 0, 40, 0, 60, 0, 55},
       kFoe, 90, 100, 40, 50, 55, 60,
       {{kFoe, 0x2D, {100, 90, 50, 40, 60, 55}}}},
      {"0xA1 hits", {0xA1, 0, 0, 0x03, 0, 0x01, 0x2C, 0, 7}, kFoe, 7, 300, 0, 0, 10, 0, {{kFoe, 0xA1, {300, 7}}}},
      {"0xA2 mana", {0xA2, 0, 0, 0x03, 0, 0, 20, 0, 19}, kFoe, 0, 0, 19, 20, 10, 0, {{kFoe, 0xA2, {20, 19}}}},
      {"0xA3 stamina", {0xA3, 0, 0, 0x03, 0, 0, 80, 0, 3}, kFoe, 0, 0, 0, 0, 3, 80, {{kFoe, 0xA3, {80, 3}}}},
      {"an item serial changes nothing", {0xA1, 0x40, 0, 0x04, 0, 0, 10, 0, 5}, kFoe, 0, 0, 0, 0, 10, 0, {}},
      {"an unknown serial", {0x2D, 0, 0, 0x09, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, kFoe, 0, 0, 0, 0, 10, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    foe->hits = foe->hitsMax = foe->mana = foe->manaMax = foe->staminaMax = 0;
    foe->stamina = 10;
    g_attributeWindowCalls.clear();
    handle(row.message);
    EXPECT_EQ(foe->hits, row.hits);
    EXPECT_EQ(foe->hitsMax, row.hitsMax);
    EXPECT_EQ(foe->mana, row.mana);
    EXPECT_EQ(foe->manaMax, row.manaMax);
    EXPECT_EQ(foe->stamina, row.stamina);
    EXPECT_EQ(foe->staminaMax, row.staminaMax);
    EXPECT_EQ(g_attributeWindowCalls, row.calls);
  }
}

TEST_F(MobileAttributesTest, TheFlagListReplacesTheSetAndRefreshesForFlagsOneAndTwo) {
  using Flags = std::map<uint16_t, uint8_t>;
  struct Row {
    std::string name;
    Bytes message;
    Flags before, after;
    int refreshes;
  };
  const Row rows[] = {
      {"count 0 empties", {0x16, 0, 9, 0, 0, 0x03, 0, 0, 0}, {{1, 1}, {3, 2}}, {}, 1},
      {"{3, 1} stores flag 3 and refreshes nothing", {0x16, 0, 12, 0, 0, 0x03, 0, 0, 1, 0, 3, 1}, {}, {{3, 1}}, 0},
      {"{1, 4} then {2, 0}", {0x16, 0, 15, 0, 0, 0x03, 0, 0, 2, 0, 1, 4, 0, 2, 0}, {{2, 1}}, {{1, 4}}, 3},
      {"entries stop at the message end", {0x16, 0, 13, 0, 0, 0x03, 0, 0, 5, 0, 7, 9, 0}, {}, {{7, 9}}, 0},
  };
  // The status windows are asked to draw the mobile again through the world's hook.
  static int refreshes = 0;
  const auto savedHook = g_worldHooks.refreshStatusGumps;
  g_worldHooks.refreshStatusGumps = [](uint32_t) { ++refreshes; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    foe->statusBarFlags = row.before;
    refreshes = 0;
    handle(row.message);
    EXPECT_EQ(foe->statusBarFlags, row.after);
    EXPECT_EQ(refreshes, row.refreshes);
  }
  g_worldHooks.refreshStatusGumps = savedHook;
  // An unknown serial reads nothing and changes nothing.
  foe->statusBarFlags = {{1, 1}};
  handle({0x16, 0, 12, 0, 0, 0x09, 0, 0, 1, 0, 1, 0});
  EXPECT_EQ(foe->statusBarFlags, (Flags{{1, 1}}));
}

}  // namespace
