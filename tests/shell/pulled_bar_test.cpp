// A status bar pulled out of a character and let go, then the world clicked as before: the pull ends
// with its release, so the next click, single or double, is whole. Driven by the user's hand through
// the window procedure and the hover tick on a driven clock; seen as the requests the server gets.
#include "shell/world_pointer_fixture.h"

namespace pointer_test {
namespace {

using PulledBarTest = WorldPointerTest;

TEST_F(PulledBarTest, AfterABarIsPulledOutTheNextClickOrDoubleClickIsWhole) {
  const Bytes statusRequest = {0x34, 0xED, 0xED, 0xED, 0xED, 0x04, uint8_t(kMobile >> 24), uint8_t(kMobile >> 16),
                               uint8_t(kMobile >> 8), uint8_t(kMobile)};
  struct Case {
    const char* name;
    int clicks;
    Bytes expected;
  };
  for (const Case& c : {Case{"a click asks for the pile's name", 1, SerialMessage(0x09, kPile)},
                        Case{"a double click uses the pile", 2, SerialMessage(0x06, kPile)}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Pressed on the character, moved away: its bar comes out, asking for its status; let go.
    button(Msg::LButtonDown, mobileX, mobileY);
    pointAt(mobileX + 40, mobileY + 10);
    tick(33);
    EXPECT_EQ(sentWithId(0x34), std::vector<Bytes>{statusRequest});
    button(Msg::LButtonUp, mobileX + 40, mobileY + 10);
    tick(kDoubleClickMs + 1);
    sent.clear();
    for (int i = 0; i < c.clicks; ++i) {
      button(Msg::LButtonDown, kPileX, kPileY);
      button(Msg::LButtonUp, kPileX, kPileY);
      tick(100);
    }
    tick(kDoubleClickMs + 1);
    EXPECT_EQ(sent, std::vector<Bytes>{c.expected});
    TearDown();
  }
  SetUp();
}

}  // namespace
}  // namespace pointer_test
