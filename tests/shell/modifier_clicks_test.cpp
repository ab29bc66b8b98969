// Ctrl, Shift and Alt as they are when a click on the world is resolved: the keys pressed, released
// or left behind by a focus loss go through the window's queue and the window procedure, the click
// and the drag through the mouse routing and the hover tick on a driven clock; the server sees the
// look request or the lift, and the player follows or not.
#include "shell/world_pointer_fixture.h"

namespace pointer_test {
namespace {

using ModifierClicksTest = WorldPointerTest;

TEST_F(ModifierClicksTest, AClickOnACharacterFollowsItOnlyWhileAltIsHeld) {
  struct Case {
    const char* name;
    const char* keys;
    bool follows;
  };
  const Bytes look = SerialMessage(0x09, kMobile);
  for (const Case& c : {Case{"no key", "", false}, Case{"Alt held", "A", true},
                        Case{"Alt pressed and released", "Aa", false},
                        Case{"Alt held when the window lost the focus", "Af", false},
                        Case{"Ctrl and Alt held", "CA", false}, Case{"Alt released after Ctrl", "CAc", true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    typeKeys(c.keys);
    button(Msg::LButtonDown, mobileX, mobileY);
    button(Msg::LButtonUp, mobileX, mobileY);
    tick(kDoubleClickMs + 1);  // the single click is resolved now
    EXPECT_EQ(g_player->following != 0, c.follows);
    EXPECT_EQ(sentWithId(0x09), c.follows ? std::vector<Bytes>{} : std::vector<Bytes>{look});
    TearDown();
  }
  SetUp();
}

TEST_F(ModifierClicksTest, ADraggedPileIsLiftedWholeOnlyWhileShiftIsHeld) {
  struct Case {
    const char* name;
    const char* keys;
    bool whole;
  };
  const Bytes lift = {0x07, uint8_t(kPile >> 24), uint8_t(kPile >> 16), uint8_t(kPile >> 8), uint8_t(kPile), 0,
                      kPileAmount};
  for (const Case& c : {Case{"no key", "", false}, Case{"Shift held", "S", true},
                        Case{"Shift pressed and released", "Ss", false},
                        Case{"Shift held when the window lost the focus", "Sf", false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    typeKeys(c.keys);
    button(Msg::LButtonDown, kPileX, kPileY);
    pointAt(kPileX + 5, kPileY);
    tick(33);  // the drag of 5 pixels lifts at once
    EXPECT_EQ(sentWithId(0x07), c.whole ? std::vector<Bytes>{lift} : std::vector<Bytes>{});
    Item* pile = FindItemBySerial(kPile);
    EXPECT_EQ(pile != nullptr && pile->amountGump != nullptr, !c.whole) << "the amount window asks instead";
    button(Msg::LButtonUp, kPileX + 5, kPileY);
    TearDown();
  }
  SetUp();
}

}  // namespace
}  // namespace pointer_test
