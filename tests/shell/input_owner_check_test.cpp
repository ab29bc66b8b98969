// The check on the input's owners finds a holder the player does not see, however it was hidden: the
// owner rule broken behind the routing's back (a window minimized by its flag alone, a page turned, a
// pressed part's window made inactive, a field's window hidden between two inputs) fails the test
// whose input (or whose step before it) made the hidden holder, though the routing lets go of it all
// the same and the next key goes to the speech line. Driven by presses and keys through the window
// procedure; the failures are the ones every test program's check reports (tests/support).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/window.h"
#include "shell/routing_fixture.h"

namespace routing_test {
namespace {

using platform::Msg;

// A part that runs `onPress` as the player's press reaches it; a field takes the keys with it.
class ProbePart : public RecordingGump {
 public:
  using RecordingGump::RecordingGump;
  void onMouseDown(int x, int y) override {
    RecordingGump::onMouseDown(x, y);
    if (takesKeys) SetKeyboardFocus(this);
    if (onPress) onPress();
  }
  bool takesKeys = false;
  std::function<void()> onPress;
};

class InputOwnerCheckTest : public RoutingTest {
 protected:
  void click(int x, int y) {
    press(Msg::LButtonDown, x, y);
    press(Msg::LButtonUp, x, y);
  }
  // The failures the input steps report, taken from the running test and returned.
  template <typename Steps>
  static std::vector<std::string> FailuresOf(Steps steps) {
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      steps();
    }
    std::vector<std::string> texts;
    for (int i = 0; i < failures.size(); ++i) texts.push_back(failures.GetTestPartResult(i).message());
    return texts;
  }
};

TEST_F(InputOwnerCheckTest, AHolderHiddenBehindTheRoutingsBackFailsTheTestThatHidIt) {
  // A window at (100, 100): a field on its first page at (10, 10), a part on every page at (100, 10)
  // whose press hides what the case hides.
  struct Way {
    const char* how;
    std::function<void(Gump& window)> hide;
    bool byPress;        // hidden by the press on the part; else by the test between two inputs
    const char* report;  // what the check's report says
  };
  const Way ways[] = {
      {"the window minimized by its flag alone", [](Gump& w) { w.minimized = 1; }, true,
       "during a left press: the keys went to"},
      {"the window's page turned", [](Gump& w) { w.page = 2; }, true, "during a left press: the keys went to"},
      {"the pressed part's window made inactive", [](Gump& w) { w.active = false; }, true,
       "during a left press: the mouse was held by"},
      {"the window made inactive between two inputs", [](Gump& w) { w.active = false; }, false,
       "before a left press (hidden since the input before it): the keys went to"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    auto* window = new RecordingGump("window", 100, 100, 200, 100);
    window->page = 1;
    auto* field = new ProbePart("field", 10, 10, 50, 20, window);
    field->page = 1;
    field->takesKeys = true;
    field->inputControl = true;
    auto* part = new ProbePart("part", 100, 10, 50, 20, window);
    if (way.byPress) part->onPress = [window, &way] { way.hide(*window); };
    click(115, 115);
    ASSERT_EQ(g_keyboardFocusGump, field) << "the field took the keys";

    const std::vector<std::string> failures = FailuresOf([&] {
      if (!way.byPress) way.hide(*window);
      click(205, 115);
    });
    int reported = 0;
    for (const std::string& f : failures) reported += f.find(way.report) != std::string::npos;
    EXPECT_GE(reported, 1) << "the check reported " << failures.size() << " faults"
                           << (failures.empty() ? "" : ", the first: " + failures.front());
    // The routing let go all the same: the next character goes to the speech line.
    speech.typed.clear();
    send(Msg::Char, 'a', 1);
    EXPECT_EQ(speech.typed, u"a");
    EXPECT_EQ(g_mouseCaptureGump, nullptr);
    window->destroy();
    FreeDeadGumps();
  }
}

}  // namespace
}  // namespace routing_test
