// The walk the player makes by holding the right button over the world ends when that press ends,
// whatever happened while it was held: a left click in the world, a drag that pulled a status bar
// out, the window losing the focus (another program took the pointer, so the release never comes).
// What is checked is what the server hears: walk requests while the button is held, none after.
#include <functional>
#include <set>

#include "shell/world_pointer_fixture.h"
#include "world/movement.h"

namespace pointer_test {
namespace {

class RightWalkEndTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    acknowledged.clear();
  }
  // A hover tick with the pointer on the grass at one side of the player or the other, as the server
  // and the main loop play it: every step asked for is acknowledged and walked out before the next
  // tick, so a walk that goes on asks to turn to the pointer in each tick.
  void walkTick() {
    const bool right = ++ticks % 2 != 0;
    pointAt(right ? 620 : 20, 460);
    tick(33);
    for (const Bytes& m : sentWithId(0x02)) {
      if (m.size() < 3 || acknowledged.count(m[2])) continue;
      acknowledged.insert(m[2]);
      handle(Bytes{0x22, m[2], 1});
    }
    for (int i = 0; i < 12; ++i) MovementTick();
  }
  size_t walkRequests() const { return sentWithId(0x02).size(); }

  std::set<uint8_t> acknowledged;
  int ticks = 0;
};

TEST_F(RightWalkEndTest, NoWalkRequestGoesOutOnceTheRightPressHasEnded) {
  // The grass where the right press starts.
  constexpr int kGrassX = 560, kGrassY = 400;
  struct Case {
    const char* name;
    // What happens while the right button is held; the right release follows unless `released` is
    // false (the release went to another program).
    std::function<void()> meanwhile;
    bool released;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"a left click on the grass", [this] { click(kGrassX, kGrassY); }, true},
      {"a left click on the pile",
       [this] {
         click(kPileX, kPileY);
         pointAt(kGrassX, kGrassY);
       },
       true},
      {"the other character's bar pulled out",
       [this] {
         button(Msg::LButtonDown, mobileX, mobileY);
         pointAt(mobileX + 60, mobileY + 60);
         walkTick();
         button(Msg::LButtonUp, mobileX + 60, mobileY + 60);
         pointAt(kGrassX, kGrassY);
       },
       true},
      {"the focus lost", [this] { typeKeys("f"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    button(Msg::RButtonDown, kGrassX, kGrassY);
    for (int i = 0; i < 5; ++i) walkTick();
    ASSERT_GE(walkRequests(), 3u) << "the held button walks";
    c.meanwhile();
    if (c.released) button(Msg::RButtonUp, kGrassX, kGrassY);
    for (int i = 0; i < 3; ++i) walkTick();
    sent.clear();
    // The pointer goes from one side of the player to the other with no button held.
    for (int i = 0; i < 20; ++i) walkTick();
    EXPECT_EQ(walkRequests(), 0u) << "no walk after the press ended";
  }
}

}  // namespace
}  // namespace pointer_test
