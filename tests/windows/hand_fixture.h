// Window tests driven by the user's hand: a world with the player, the drag picture's hooks, the
// sounds played recorded, hues loaded (a highlighted item stays opaque) and a driven double-click
// time; the pointer, the buttons and the clock go through testsupport::UserHand.
#pragma once

#include <vector>

#include "datagen/hues.h"
#include "graphics/hues.h"
#include "gump/gump_manager.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "settings/input_state.h"
#include "support/bytes.h"
#include "support/client_requests.h"
#include "support/user_hand.h"
#include "windows/drag_gump.h"
#include "world/world_fixture.h"
#include "world/world_hooks.h"

namespace handtest {

using testsupport::B32;
using testsupport::Bytes;
using testsupport::Cat;
using testsupport::Lift;
using testsupport::Look;
using worldtest::kDoubleClickMs;

inline constexpr uint16_t kRed = 0x7C00;

inline std::vector<int> g_sounds;
inline int RecordSound(int sound, int, int, int, int, int) {
  g_sounds.push_back(sound);
  return 0;
}


class HandTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    g_sounds.clear();
    m_savedHooks = g_worldHooks;
    g_worldHooks.createDragGump = []() -> Gump* { return new DragGump(); };
    g_worldHooks.destroyGump = [](Gump* g) {
      if (KZ_IS_VALID(g)) DestroyGump(g);
    };
    g_worldHooks.playSoundEffect = RecordSound;
    // Hues, so that the highlighted item under the pointer stays opaque.
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x03E0, "green"))));
    platform::SetDoubleClickTimeMs(kDoubleClickMs);
    platform::OverrideKeyModifiers(nullptr);
    g_mouseDownSerial = 0;
  }
  void TearDown() override {
    platform::OverrideKeyModifiers(nullptr);
    DestroyAllGumps();
    FreeDeadGumps();
    g_worldHooks = m_savedHooks;
    LoadHuesFrom({});
    WorldTest::TearDown();
  }
  void moveTo(int x, int y) { hand.moveTo(x, y); }
  void press(int x, int y) { hand.press(x, y); }
  void release(int x, int y) { hand.release(x, y); }
  void rightClick(int x, int y) { hand.rightClick(x, y); }
  void wait(uint32_t ms) { hand.wait(ms); }

  WorldHooks m_savedHooks;
  testsupport::UserHand hand{worldtest::g_now};
};

}  // namespace handtest
