// The front end's fixed fields and columns hold the widest text they must show in the data set's
// fonts: the server list's latency column shows "999ms" whole, and every field of a fixed width
// measures its longest text within it.
#include <string>
#include <vector>

#include "datagen/character_creation.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "login/login_messages.h"
#include "login/login_screens.h"
#include "login/screen_fixture.h"
#include "net/shard_pinger.h"
#include "support/screen_text.h"

namespace logintest {
namespace {

class FieldWidthsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    LoadHues();  // the rows' colour
  }
  void TearDown() override {
    CloseServerList();
    StopShardPinger();
    ClearLoginTables();
    ScreenTest::TearDown();
  }
};

// A row of the list: the server's name, then its latency and its loss in two columns 50 pixels wide
// (the list stands at (150, 90), 400 wide: the columns from 260 and 320 of it, the rows from 10).
TEST_F(FieldWidthsTest, TheServerRowShowsTheWholeLatencyAndLossInTheirColumns) {
  g_serverTable.reset(1);
  g_serverTable.ids[0] = 1;
  g_serverTable.names[0] = "Loopback";
  StartShardPinger();
  GetShardPinger()->addTarget(0x7F000001, 0);
  ShardPingTarget* target = GetShardPinger()->getTarget(0);
  target->probes = 1000;
  target->replies = 1;
  target->averageMs = 999;
  OpenServerList();
  ASSERT_NE(g_serverListGump, nullptr);
  testsupport::PresentedScreen screen;
  screen.take();
  int width = 0, rowHeight = 0, baseline = 0;
  MeasureAsciiText(5, "Aq", &width, &rowHeight, &baseline);
  constexpr int kListX = 150, kListY = 90, kRowsTop = 10;
  struct Column {
    const char* text;
    int left;
  };
  for (const Column& c : {Column{"999ms", 260}, Column{"100%", 320}}) {
    const Rect column{kListX + c.left, kListY + kRowsTop, kListX + c.left + 50, kListY + kRowsTop + rowHeight};
    EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(5, 902, c.text), column)) << c.text;
  }
}

std::string Widest(size_t characters) { return std::string(characters, 'W'); }

TEST_F(FieldWidthsTest, EveryFixedFieldHoldsItsWidestTextInTheDataSetsFonts) {
  struct Field {
    const char* name;
    int font;
    int width;  // the field's width less its margins
    std::string text;
  };
  const Field fields[] = {
      {"log-in title", 2, 320, "Log in to Virelune"},
      {"account label", 2, 160, "Account Name"},
      {"password label", 2, 140, "Password"},
      {"account entry: 16 characters", 5, 210 - 7, Widest(16)},
      {"password entry: 16 stars", 5, 210 - 7, std::string(16, '*')},
      {"server row: a name of 15 characters", 5, 400 - 150 - 74, Widest(15)},
      {"server row: the latency column", 5, 50, "999ms"},
      {"server row: the loss column", 5, 50, "100%"},
      {"chosen server's name: 15 characters", 9, 160, Widest(15)},
      {"character list title", 2, 320, "Character Selection"},
      {"character row: 30 characters between its margins", 5, 280 - 2 * 22, Widest(30)},
      {"new character's name: 16 characters", 5, 210 - 7, Widest(16)},
      {"appearance label", 9, 160, "Facial Hair Style"},
      {"signature on the bill: a name of 16 characters", 5, 124, Widest(16)},
      {"profession screen's title", 2, 400, "Choose a profession"},
  };
  for (const Field& f : fields) {
    int width = 0, height = 0, baseline = 0;
    MeasureAsciiText(f.font, f.text.c_str(), &width, &height, &baseline);
    EXPECT_GT(width, 0) << f.name;
    EXPECT_LE(width, f.width) << f.name << ": \"" << f.text << "\" in font " << f.font;
  }
  // The profession screen's chosen skills (175 wide, font 1) and its list of skills (200 wide, its
  // rows between margins of 20, font 9) hold every skill's name.
  for (const std::string& skill : datagen::SampleSkillNames()) {
    int width = 0, height = 0, baseline = 0;
    MeasureAsciiText(1, skill.c_str(), &width, &height, &baseline);
    EXPECT_LE(width, 175) << skill;
    MeasureAsciiText(9, skill.c_str(), &width, &height, &baseline);
    EXPECT_LE(width, 200 - 2 * 20) << skill;
  }
}

}  // namespace
}  // namespace logintest
