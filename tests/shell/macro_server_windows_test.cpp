// The windows a player asks the server for by name, worked by macros bound to keys: a macro opens the
// quest log (the request goes out, the demo server's answer comes back), another closes it, and the
// frame shows the window gone. A window the server sends that answered no request of that name is
// not the guild's.
#include <memory>
#include <string>
#include <vector>

#include "shell/world_pointer_fixture.h"
#include "support/generic_panel.h"
#include "support/help_and_profiles.h"
#include "support/screen_text.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "windows/asked_windows.h"

namespace pointer_test {
namespace {

using testsupport::HelpAndProfiles;

class MacroServerWindowsTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    g_inWorld = true;
    g_speechLineEnabled = true;
    screen = std::make_unique<testsupport::PresentedScreen>();
  }
  void TearDown() override {
    StopMacro();
    ReplaceMacroList({});
    screen.reset();
    g_speechLineEnabled = false;
    g_inWorld = false;
    WorldPointerTest::TearDown();
  }
  // A key bound to one action on a window: Open (8) or Close (9).
  static MacroRecord Bound(char key, int type, int window) {
    MacroRecord m;
    m.keyCode = static_cast<uint32_t>(key);
    m.actionCount = 1;
    m.actions[0] = MacroAction{type, window, u""};
    return m;
  }
  // The key pressed and let go, and the game steps that run the macro.
  void press(char key) {
    MainWndProc(platform::WindowMessage{Msg::KeyDown, static_cast<uint32_t>(key), 1});
    MainWndProc(platform::WindowMessage{Msg::KeyUp, static_cast<uint32_t>(key), 0xC0000001});
    for (int i = 0; i < 3; ++i) StepMacro();
  }
  // What the demo server sends back for what the client sent.
  void serverAnswers() {
    std::string log;
    const std::vector<Bytes> asked = sent;
    sent.clear();
    for (const Bytes& m : asked) {
      for (const Bytes& answer : server.answer(m, log)) handle(answer);
    }
  }
  // The window pictures shown where the server's windows stand.
  int windowInkShown() {
    screen->take();
    const int x = HelpAndProfiles::kHelpX, y = HelpAndProfiles::kHelpY;
    return screen->count(Rect{x, y, x + HelpAndProfiles::kHelpWidth, y + HelpAndProfiles::kHelpHeight}, kWindowInk);
  }

  HelpAndProfiles server;
  std::unique_ptr<testsupport::PresentedScreen> screen;
};

TEST_F(MacroServerWindowsTest, AMacroClosesTheQuestLogTheServerSentAndNoWindowItDidNotSendForTheGuild) {
  ReplaceMacroList({Bound('Q', 8, 19), Bound('W', 9, 19), Bound('G', 8, 17), Bound('H', 9, 17)});
  ASSERT_EQ(windowInkShown(), 0) << "something stands where the quest log opens";
  press('Q');
  ASSERT_EQ(sentWithId(0xD7).size(), 1u) << "the quest log was not asked for";
  serverAnswers();
  const int shown = windowInkShown();
  ASSERT_GT(shown, 1000) << "the quest log did not open";
  press('W');
  EXPECT_EQ(windowInkShown(), 0) << "the quest log still stands after its Close macro";

  // The guild: the server answers with a line. A window it sends later, unasked (here the same
  // window under another id, long after), is no guild window: Close Guild leaves it.
  press('G');
  serverAnswers();
  tick(kAskedWindowAnswerMs + 1);
  handle(testsupport::GenericGumpMessage(HelpAndProfiles::kHelpSerial, HelpAndProfiles::kHelpType,
                                         HelpAndProfiles::kHelpX, HelpAndProfiles::kHelpY,
                                         HelpAndProfiles::QuestLogLayout(), HelpAndProfiles::QuestLogLines()));
  ASSERT_EQ(windowInkShown(), shown);
  press('H');
  EXPECT_EQ(windowInkShown(), shown) << "Close Guild closed a window the server did not send for the guild";
  // Asked again, the quest log is the window the server sends now, and its macro closes it.
  press('Q');
  serverAnswers();
  press('W');
  EXPECT_EQ(windowInkShown(), shown) << "the quest log's Close took the other window";
}

}  // namespace
}  // namespace pointer_test
