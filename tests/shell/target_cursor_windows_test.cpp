// The cursor over the windows whose clicks answer a target: a container, a paperdoll and a status
// bar show the pointer until the server raises a target cursor, and the target cursor from the next
// mouse-over tick on, as they do over the world.
#include <functional>

#include "gump/gump_manager.h"
#include "settings/client_core.h"
#include "shell/world_pointer_fixture.h"
#include "support/world_messages.h"
#include "view/cursor.h"
#include "windows/paperdoll_gump.h"

namespace pointer_test {
namespace {

constexpr int kTargetCursor = 19;

// The server asks for an object: cursor id 0x1234, neutral.
Bytes TargetRequest() {
  Bytes m{0x6C, 0, 0, 0, 0x12, 0x34, 0};
  m.resize(19, 0);
  return m;
}

class TargetCursorWindowsTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    g_inWorld = true;  // outside the world every cursor is the pointer
  }
  void TearDown() override {
    g_targeting = false;
    g_inWorld = false;
    WorldPointerTest::TearDown();
  }
};

TEST_F(TargetCursorWindowsTest, OverAWindowWhoseClicksAnswerTheTargetTheCursorIsTheTargetCursor) {
  struct Case {
    const char* window;
    std::function<Gump*()> open;
  };
  const Case cases[] = {
      {"a container", [this] { return openContainer(); }},
      {"a paperdoll", [this] { return openPaperdoll(); }},
      {"a status bar", [this] { return pullStatusBar(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Each case on a fresh world: the one before it is taken down first, so that every set-up has
    // its tear-down and the test leaves nothing (a connection record) to the tests after it.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    Gump* window = c.open();
    ASSERT_NE(window, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(window, x, y));
    pointAt(x, y);
    tick(33);
    EXPECT_EQ(GetCursorKind(), kPointerCursorKind);
    handle(TargetRequest());
    tick(33);
    EXPECT_EQ(GetCursorKind(), kTargetCursor);
  }
}

}  // namespace
}  // namespace pointer_test
