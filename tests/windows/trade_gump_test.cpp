// Secure trade as the player sees it: the server opens the window (0x6F action 0), the accept box
// asks the server and shows only what it confirms, a right click asks to cancel, and the server's
// close takes the window and both offer containers away.
#include <vector>

#include "datagen/scene_graphics.h"
#include "gump/gump_manager.h"
#include "gump/thumb_gump.h"
#include "settings/name_rules.h"
#include "windows/container_gump.h"
#include "windows/trade_gump.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::Cat;

constexpr uint32_t kPartner = 0x00000F00;
constexpr uint32_t kOwnBox = 0x40000F01;
constexpr uint32_t kTheirBox = 0x40000F02;

// Builds the server's 0x6F message. The length goes into bytes 1 and 2, high byte first, and can
// only be filled in once the optional name is appended: without a name the message is 17 bytes, so
// they become 0x00 and 0x11. The flag byte before the name is 0 when name is null, and then
// nothing follows it.
Bytes Trade(uint8_t action, uint32_t a, uint32_t b, uint32_t c, const char* name = nullptr) {
  Bytes m = Cat({{0x6F, 0, 0, action}, B32(a), B32(b), B32(c), {uint8_t(name ? 1 : 0)}});
  if (name != nullptr) m = Cat({m, testsupport::Text(name, 30)});
  m[1] = uint8_t(m.size() >> 8);
  m[2] = uint8_t(m.size());
  return m;
}
// What the client sends: 17 bytes, action, container, value, 0, 0.
Bytes TradeReply(uint8_t action, uint32_t container, uint32_t value) {
  return Cat({{0x6F, 0x00, 0x11, action}, B32(container), B32(value), B32(0), {0}});
}

// Each test starts with a partner and two containers in the world and an empty request log, so a
// comparison with sent covers everything the client has asked for since.
class TradeTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    groundMobile(kPartner);
    groundItem(kOwnBox, G::kContainer, 2, 0);
    groundItem(kTheirBox, G::kContainer, 2, 1);
    sent.clear();
  }
  // The gumps go before the world they look into. The ignore count is a global that one test
  // raises; left at 1, it would keep the partner ignored in the tests that follow.
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    g_ignoreCount = 0;
    WorldTest::TearDown();
  }
  static TradeGump* trade() {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (g->isTradeGump()) return static_cast<TradeGump*>(g);
    }
    return nullptr;
  }
  static void click(Gump* control) {
    control->onMouseDown(2, 2);
    control->onMouseUp(2, 2);
  }
};

TEST_F(TradeTest, TheAcceptBoxShowsOnlyWhatTheServerConfirms) {
  handle(Trade(0, kPartner, kOwnBox, kTheirBox, "Aldo"));
  TradeGump* t = trade();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->partnerName(), "Aldo");
  ASSERT_NE(t->ownView(), nullptr);
  ASSERT_NE(t->partnerView(), nullptr);
  EXPECT_EQ(t->ownView()->owner, find(kOwnBox));
  EXPECT_EQ(find(kOwnBox)->containerGump, t->ownView()) << "the view is the container's open view";
  EXPECT_EQ(FindTradeGump(kTheirBox), t);
  ToggleControl* own = t->ownBox();
  click(own);
  EXPECT_EQ(own->on, 0) << "unticked until the server answers";
  click(own);
  // Both requests ask for 1: the value is the opposite of what the box shows, and the box still
  // shows 0 after the first click.
  EXPECT_EQ(sent, (std::vector<Bytes>{TradeReply(2, kOwnBox, 1), TradeReply(2, kOwnBox, 1)}));
  // The values after the container are the own box's state and then the partner's, here 1 and 0.
  handle(Trade(2, kOwnBox, 1, 0));
  EXPECT_EQ(own->on, 1);
  EXPECT_EQ(t->partnerBox()->on, 0);
  handle(Trade(2, kTheirBox, 1, 1));  // either container finds the window
  EXPECT_EQ(t->partnerBox()->on, 1);
  sent.clear();
  click(own);
  EXPECT_EQ(sent, std::vector<Bytes>{TradeReply(2, kOwnBox, 0)}) << "a ticked box withdraws";
  EXPECT_EQ(own->on, 1);
  click(t->partnerBox());
  EXPECT_EQ(sent.size(), 1u) << "the partner's box takes no clicks";
}

TEST_F(TradeTest, ARightClickAsksToCancelAndTheServersCloseTakesEverything) {
  handle(Trade(0, kPartner, kOwnBox, kTheirBox, "Aldo"));
  TradeGump* t = trade();
  ASSERT_NE(t, nullptr);
  t->onRightMouseUp(5, 5);
  EXPECT_EQ(sent, std::vector<Bytes>{TradeReply(1, kOwnBox, 0)});
  EXPECT_EQ(trade(), t) << "the window waits for the server";
  handle(Trade(1, 0x40000999, 0, 0));  // a container without a trade window
  EXPECT_EQ(trade(), t);
  handle(Trade(1, kOwnBox, 0, 0));
  FreeDeadGumps();
  EXPECT_EQ(trade(), nullptr);
  EXPECT_EQ(find(kOwnBox), nullptr) << "each offer container is released";
  EXPECT_EQ(find(kTheirBox), nullptr);
  EXPECT_EQ(mobile(kPartner)->tradeGump, nullptr);
}

// Each case opens the window, deletes one of its three parts and then closes whatever is left. The
// own container must be gone at the end of each case, also when the server deleted something else.
TEST_F(TradeTest, WhatGoesFirstLeavesNothingBehind) {
  struct Case {
    const char* what;
    Bytes gone;  // the server's delete, before the window closes
  };
  const Case cases[] = {
      {"own offer container", testsupport::DeleteObjectMessage(kOwnBox)},
      {"partner's container", testsupport::DeleteObjectMessage(kTheirBox)},
      {"the partner", testsupport::DeleteObjectMessage(kPartner)},
  };
  for (const Case& c : cases) {
    // An earlier case may have removed some of these, so only the missing ones are made again and
    // no serial is given to two objects.
    if (!find(kPartner)) groundMobile(kPartner);
    if (!find(kOwnBox)) groundItem(kOwnBox, G::kContainer, 2, 0);
    if (!find(kTheirBox)) groundItem(kTheirBox, G::kContainer, 2, 1);
    handle(Trade(0, kPartner, kOwnBox, kTheirBox, "Aldo"));
    ASSERT_NE(trade(), nullptr) << c.what;
    handle(c.gone);
    if (TradeGump* t = trade()) t->destroy();
    FreeDeadGumps();
    EXPECT_EQ(trade(), nullptr) << c.what;
    EXPECT_EQ(find(kOwnBox), nullptr) << c.what;
  }
}

// With the partner on the list the open is answered at once with action 1 on the own container,
// the same request a right click sends.
TEST_F(TradeTest, AnIgnoredPartnerIsRefusedWithoutAWindow) {
  g_ignoreList[0].serial = kPartner;
  g_ignoreCount = 1;
  handle(Trade(0, kPartner, kOwnBox, kTheirBox, "Aldo"));
  EXPECT_EQ(trade(), nullptr);
  EXPECT_EQ(sent, std::vector<Bytes>{TradeReply(1, kOwnBox, 0)});
}

TEST_F(TradeTest, MissingPiecesOpenLessOrNothing) {
  handle(Trade(0, 0x00000F99, kOwnBox, kTheirBox, "Nobody"));  // no such partner
  handle(Trade(0, kOwnBox, kOwnBox, kTheirBox, "Box"));        // not a mobile
  EXPECT_EQ(trade(), nullptr);
  // No own offer container: the box sends nothing and a right click closes at once.
  handle(Trade(0, kPartner, 0x40000F77, kTheirBox));
  TradeGump* t = trade();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ownView(), nullptr);
  EXPECT_NE(t->partnerView(), nullptr);
  EXPECT_EQ(t->partnerName(), "");
  click(t->ownBox());
  // There is no own container to name in a cancel request, so there is no server answer to wait
  // for and the window closes itself.
  t->onRightMouseUp(5, 5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(trade(), nullptr);
}

}  // namespace
