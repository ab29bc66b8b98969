// Hits, mana and stamina from the server (0x2D, 0xA1-0xA3) and the status-bar flag list (0x16): what
// the mobile keeps and what its windows are given.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gump/gump_manager.h"
#include "messages/status_messages.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/object_gumps.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"

namespace {

using testsupport::Bytes;
// The messages below spell this serial as the bytes 0, 0, 0x03, 0.
constexpr uint32_t kFoe = 0x00000300;
// An item's serial, sent as 0x40, 0, 0x04, 0 to aim an attribute message at something that exists
// but is no mobile.
constexpr uint32_t kPile = 0x40000400;

class MobileAttributesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    foe = groundMobile(kFoe);
    groundItem(kPile, 0x0EED);
  }
  void TearDown() override {
    // The windows go before the world does, because the status window was opened on foe, which
    // belongs to that world.
    DestroyAllGumps();
    FreeDeadGumps();
    WorldTest::TearDown();
  }
  Mobile* foe = nullptr;
};

TEST_F(MobileAttributesTest, AttributeMessagesSetTheMobileAndItsWindows) {
  // The foe's status window and its target bar are open.
  auto* status = new StatusGump(foe, true);
  AddGump(status, nullptr);
  OpenLastTargetGump(kFoe);
  TargetGump* bar = FindTargetGumpBySerial(kFoe);
  ASSERT_NE(bar, nullptr);
  struct Shown {
    int hitsMax, hits, manaMax, mana, staminaMax, stamina, barHitsMax, barHits;
    // Lets one EXPECT_EQ compare both windows' values at once.
    bool operator==(const Shown&) const = default;
  };
  struct Row {
    std::string name;
    Bytes message;
    uint32_t serial;
    // Here each value comes before its maximum, while Shown and the messages put the maximum
    // first; a new row has to keep both orders.
    int hits, hitsMax, mana, manaMax, stamina, staminaMax;
    Shown shown;  // what the status window and the target bar then hold
  };
  // After the serial come big-endian pairs, maximum then current. In the 0xA1 row 0x01, 0x2C is a
  // hitsMax of 300 and 0, 7 is 7 hits; mana and stamina keep their starting values on the mobile
  // and in the windows.
  const Row rows[] = {
      {"0x2D all six",
       {0x2D, 0, 0, 0x03, 0, 0, 100, 0, 90, 0, 50, 0, 40, 0, 60, 0, 55},
       kFoe, 90, 100, 40, 50, 55, 60,
       {100, 90, 50, 40, 60, 55, 100, 90}},
      {"0xA1 hits", {0xA1, 0, 0, 0x03, 0, 0x01, 0x2C, 0, 7}, kFoe, 7, 300, 0, 0, 10, 0, {300, 7, 2, 2, 2, 2, 300, 7}},
      {"0xA2 mana", {0xA2, 0, 0, 0x03, 0, 0, 20, 0, 19}, kFoe, 0, 0, 19, 20, 10, 0, {2, 2, 20, 19, 2, 2, 2, 2}},
      {"0xA3 stamina", {0xA3, 0, 0, 0x03, 0, 0, 80, 0, 3}, kFoe, 0, 0, 0, 0, 3, 80, {2, 2, 2, 2, 80, 3, 2, 2}},
      {"an item serial changes nothing", {0xA1, 0x40, 0, 0x04, 0, 0, 10, 0, 5}, kFoe, 0, 0, 0, 0, 10, 0,
       {2, 2, 2, 2, 2, 2, 2, 2}},
      {"an unknown serial", {0x2D, 0, 0, 0x09, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, kFoe, 0, 0, 0, 0, 10, 0,
       {2, 2, 2, 2, 2, 2, 2, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts from the same values, and the mobile's (0, stamina 10) differ from the
    // windows' (2). An expected 2 therefore means that the window was not written, not even with
    // the mobile's own value.
    foe->hits = foe->hitsMax = foe->mana = foe->manaMax = foe->staminaMax = 0;
    foe->stamina = 10;
    status->record.hitsMax = status->record.hits = status->record.manaMax = status->record.mana =
        status->record.staminaMax = status->record.stamina = 2;
    bar->hitsMax = bar->hits = 2;
    handle(row.message);
    EXPECT_EQ(foe->hits, row.hits);
    EXPECT_EQ(foe->hitsMax, row.hitsMax);
    EXPECT_EQ(foe->mana, row.mana);
    EXPECT_EQ(foe->manaMax, row.manaMax);
    EXPECT_EQ(foe->stamina, row.stamina);
    EXPECT_EQ(foe->staminaMax, row.staminaMax);
    const MobileStatus& r = status->record;
    EXPECT_EQ((Shown{r.hitsMax, r.hits, r.manaMax, r.mana, r.staminaMax, r.stamina, bar->hitsMax, bar->hits}),
              row.shown);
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
  // An entry is a 16-bit flag and a one-byte value, and a value of 0 leaves the flag out of the
  // set. The third row expects one refresh more than its two entries, and the first expects one
  // with no entries; both start with flag 1 or 2 set, while the rows expecting 0 start empty. The
  // last row announces 5 entries, but its 13 bytes hold 7 -> 9 and a single byte more, which adds
  // nothing.
  const Row rows[] = {
      {"count 0 empties", {0x16, 0, 9, 0, 0, 0x03, 0, 0, 0}, {{1, 1}, {3, 2}}, {}, 1},
      {"{3, 1} stores flag 3 and refreshes nothing", {0x16, 0, 12, 0, 0, 0x03, 0, 0, 1, 0, 3, 1}, {}, {{3, 1}}, 0},
      {"{1, 4} then {2, 0}", {0x16, 0, 15, 0, 0, 0x03, 0, 0, 2, 0, 1, 4, 0, 2, 0}, {{2, 1}}, {{1, 4}}, 3},
      {"entries stop at the message end", {0x16, 0, 13, 0, 0, 0x03, 0, 0, 5, 0, 7, 9, 0}, {}, {{7, 9}}, 0},
  };
  // The status windows are asked to draw the mobile again through the world's hook.
  static int refreshes = 0;
  // The hooks are global and outlast this test, so the old one is put back below. The loop checks
  // with EXPECT, which carries on after a failure, so the restore is still reached.
  const auto savedHook = g_worldHooks.refreshStatusGumps;
  // The counter is static so that the lambda can reach it without a capture.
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
  // For a known mobile this entry, flag 1 with value 0, would take flag 1 out, so the unchanged
  // set shows that the message was ignored.
  handle({0x16, 0, 12, 0, 0, 0x09, 0, 0, 1, 0, 1, 0});
  EXPECT_EQ(foe->statusBarFlags, (Flags{{1, 1}}));
}

}  // namespace
