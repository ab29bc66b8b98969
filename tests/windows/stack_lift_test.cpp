// The amount chooser of a pile: lifting part of a pile from the world asks for the amount, and the
// chosen amount goes to the server as the lift request.
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "gump/gump_manager.h"
#include "gump/slider_gump.h"
#include "settings/input_state.h"
#include "world/object_manager.h"
#include "world/world_fixture.h"
#include "support/held_keys.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;

// Each case puts a pile of 250 on the ground, lifts it through PickUpItem and types keys into the
// StackGump hung on the pile, then compares what reached sent. No message may go out before the
// answer. The open gumps, the held item and sent outlive a case, so the end of the loop clears
// them.
class StackLiftTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    testsupport::ReleaseModifiers();
    sent.clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    WorldTest::TearDown();
  }
};

TEST_F(StackLiftTest, TheChosenAmountIsLifted) {
  struct Case {
    const char* name;
    std::string keys;
    bool itemGoes;
    std::vector<Bytes> expected;
  };
  // Three backspaces empty the prefilled 250. A request is 0x07, the four serial bytes and a
  // two-byte amount, so 25 ends in 0, 25.
  const Case cases[] = {
      {"25 typed", "\b\b\b25\r", false, {{0x07, 0x40, 0, 0x07, 0x00, 0, 25}}},
      {"the whole pile", "\r", false, {{0x07, 0x40, 0, 0x07, 0x00, 0, 250}}},
      {"nothing chosen", "\b\b\b\r", false, {}},
      {"the pile went before the answer", "\r", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Item* pile = groundItem(0x40000700, G::kPile, 1, 0, 250);
    PickUpItem(pile, 0);
    ASSERT_NE(pile->amountGump, nullptr);
    auto* stack = static_cast<StackGump*>(pile->amountGump.get());
    EXPECT_TRUE(sent.empty());
    // The gump pointer was taken beforehand, since the pile cannot be asked for it after this.
    if (c.itemGoes) pile->release();
    for (char key : c.keys) stack->onKey(key == '\b' ? 8 : key == '\r' ? 13 : key);
    EXPECT_EQ(sent, c.expected);
    sent.clear();
    DestroyAllGumps();
    FreeDeadGumps();
    g_itemHeld = 0;
    g_liftedItem = {};
  }
}

}  // namespace
