// What a server's message leaves behind when the player logs out to the main menu and enters again:
// the windows it opened (log-out closes them, and other windows may take their memory) and the effect
// sequence it started. The messages come through the loopback server and the client's framing.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "login/log_out.h"
#include "login/screen_fixture.h"
#include "net/connection.h"
#include "platform/dialog.h"
#include "settings/client_core.h"
#include "support/chat_messages.h"
#include "support/loopback_server.h"
#include "support/net_client.h"
#include "support/world_model.h"
#include "text/macros.h"

namespace logintest {
namespace {

using Bytes = std::vector<uint8_t>;

class LeavingTheWorldTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    testsupport::ResetNetwork();
    testsupport::ResetWorldModel();
    FreeMacros();
    m_server.setPump([] { PollNetwork(); });
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call.text); });
    SetGameMessageSink([](std::span<const uint8_t>) {});
    enter();
  }
  void TearDown() override {
    testsupport::RestoreHandlers();
    platform::SetMessageBoxRecorder(nullptr);
    SetGameMessageSink(nullptr);
    for (Gump* g : standIns) DestroyGump(g);
    FreeDeadGumps();
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
    g_inWorld = false;
    ScreenTest::TearDown();
  }
  // A connection to the game server, the character in the world.
  void enter() {
    ASSERT_NE(testsupport::ConnectClient(m_server, true), nullptr);
    testsupport::RecordMessages({0x73});
    g_loginConfirmed = true;
    g_inWorld = true;
  }
  // The messages from the server, then a ping the test records: once it is handled, so are they.
  void deliver(const std::vector<Bytes>& messages) {
    testsupport::g_handled.clear();
    for (const Bytes& m : messages) ASSERT_TRUE(m_server.send(m));
    ASSERT_TRUE(m_server.send({0x73, 0x01}));
    ASSERT_TRUE(testsupport::PollUntil([] { return !testsupport::g_handled.empty(); }));
  }
  // The log-out to the main menu; the closed windows' memory is freed at the next safe point.
  void logOut() {
    testsupport::RestoreHandlers();
    LogOutToMainMenu();
    FreeDeadGumps();
  }

  testsupport::LoopbackServer m_server;
  std::vector<std::string> boxes;
  std::vector<Gump*> standIns;
};

std::string Shown(const HtmlTextControl* control) {
  std::string shown;
  for (const HtmlRun& run : control->document()->runs)
    for (char16_t c : run.text) shown.push_back(static_cast<char>(c));
  return shown;
}

// The top-level text areas whose page holds the text.
std::vector<HtmlTextControl*> AreasShowing(const std::string& text) {
  std::vector<HtmlTextControl*> found;
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    auto* area = dynamic_cast<HtmlTextControl*>(g);
    if (area != nullptr && Shown(area).find(text) != std::string::npos) found.push_back(area);
  }
  return found;
}

// The GM call list (0xC3) keeps its window for the next call. After a log-out closed it and plain text
// areas of the same kind took the freed memory, the next call opens a call list of its own and
// leaves the other areas as they were.
TEST_F(LeavingTheWorldTest, TheNextCallAfterALogOutOpensItsOwnCallList) {
  testsupport::HelpCallFields call;
  call.text = u"First call";
  deliver({testsupport::HelpCallMessage(call)});
  ASSERT_EQ(AreasShowing("First call").size(), 1u);
  logOut();
  EXPECT_TRUE(AreasShowing("First call").empty());
  for (int i = 0; i < 64; ++i) {
    auto* area = new HtmlTextControl(nullptr, 0, 0x2002, 0, 1);
    SetHtmlText(area, u"stand-in", 0);
    standIns.push_back(area);
  }
  enter();
  call.text = u"Second call";
  deliver({testsupport::HelpCallMessage(call)});
  const std::vector<HtmlTextControl*> lists = AreasShowing("Second call");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->callListMode, 1);
  for (Gump* g : standIns) EXPECT_EQ(Shown(static_cast<HtmlTextControl*>(g)), "stand-in");
}

// A sequence the server started (0x7B 0) and never closed ends with the world: after the next entry
// a start is taken, not refused as "already sequencing!", and its close plays it.
TEST_F(LeavingTheWorldTest, ASequenceLeftOpenEndsWithTheWorld) {
  deliver({{0x7B, 0x00}});
  deliver({{0x7B, 0x00}});
  EXPECT_EQ(boxes, std::vector<std::string>{"already sequencing!"});
  logOut();
  enter();
  boxes.clear();
  deliver({{0x7B, 0x00}, {0x7B, 0x01}});
  EXPECT_TRUE(boxes.empty());
  // Closed: a second close has nothing to end.
  deliver({{0x7B, 0x01}});
  EXPECT_EQ(boxes, std::vector<std::string>{"not sequencing!"});
}

}  // namespace
}  // namespace logintest
