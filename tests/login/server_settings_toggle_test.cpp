// The character list's choice of the settings kept on the server, as the player meets it through the
// main window: the toggle and its caption on the screen, a click turning it, and the choice reaching
// the server in the play request only when the character is double-clicked.
#include <span>
#include <vector>

#include "graphics/gump_art.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "login/screen_fixture.h"
#include "net/connection.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/server_config_files.h"
#include "shell/main_window.h"

namespace logintest {
namespace {

constexpr int kToggleX = 200, kToggleY = 420;
constexpr uint16_t kCaptionColour = 0x7BDE;
// The play request 0x5D: command, 4 opening bytes, the 30-byte name, then the client block, whose
// tenth byte says whether the character uses the server-kept settings.
constexpr size_t kUsesServerSettingsByte = 1 + 4 + 30 + 9;

void Mouse(platform::Msg kind, int x, int y) { MainWndProc(platform::WindowMessage{kind, 0, 0, x, y}); }
void Click(int x, int y) {
  Mouse(platform::Msg::LButtonDown, x, y);
  Mouse(platform::Msg::LButtonUp, x, y);
}

class ServerSettingsToggleTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearLoginTables();
    g_defaultCharSlot = 0;
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    ServerConfigFiles::setEnabled(false);
    ServerConfigFiles::setCharacterUsesServerFiles(0);
    ClearLoginTables();
    ScreenTest::TearDown();
  }
  void openList(bool serverSettings, int usesServerSettings) {
    ServerConfigFiles::setEnabled(serverSettings);
    ServerConfigFiles::setCharacterUsesServerFiles(usesServerSettings);
    auto* list = new CharacterSelectGump();
    list->addCharacter("Ann", 0);
    list->addCharacter("Bob", 1);
    ShowCharacterSelect(list);
    step();
  }
  // Every drawn pixel of the art stands at (x, y) on the screen.
  bool showsArt(int art, int x, int y) const {
    int32_t w = 0, h = 0;
    GetGumpSize(art, w, h);
    if (w == 0) return false;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const uint16_t colour = GetGumpPixel(art, i, j);
        if (colour != 0 && pixel(x + i, y + j) != colour) return false;
      }
    }
    return true;
  }
  int captionPixels() const {
    int count = 0;
    for (int y = kToggleY; y < kToggleY + 20; ++y) {
      for (int x = 230; x < 500; ++x) count += pixel(x, y) == kCaptionColour;
    }
    return count;
  }
  // The screen point in the middle of character row i.
  static void rowPoint(int i, int& x, int& y) {
    int32_t a = 0, b = 0;
    GetGumpSize(2600, a, b);
    x = a + 180 + 140;
    y = 150 + 40 * i + 15;
  }
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(ServerSettingsToggleTest, TheToggleAndItsCaptionShowOnlyWithServerKeptSettings) {
  {
    int32_t w = 0, h = 0;
    GetGumpSize(CharacterSelectGump::kServerSettingsOffArt, w, h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differing += GetGumpPixel(CharacterSelectGump::kServerSettingsOffArt, x, y) !=
                     GetGumpPixel(CharacterSelectGump::kServerSettingsOnArt, x, y);
    ASSERT_GT(differing, 0) << "the two states look different";
  }
  struct Case {
    bool serverSettings;
    int stored;
    int shownArt;  // 0: no toggle
  };
  const Case cases[] = {
      {false, 0, 0},
      {false, 1, 0},
      {true, 0, CharacterSelectGump::kServerSettingsOffArt},
      {true, 1, CharacterSelectGump::kServerSettingsOnArt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.serverSettings << " " << c.stored);
    openList(c.serverSettings, c.stored);
    if (c.shownArt == 0) {
      EXPECT_FALSE(showsArt(CharacterSelectGump::kServerSettingsOffArt, kToggleX, kToggleY));
      EXPECT_FALSE(showsArt(CharacterSelectGump::kServerSettingsOnArt, kToggleX, kToggleY));
      EXPECT_EQ(captionPixels(), 0);
    } else {
      EXPECT_TRUE(showsArt(c.shownArt, kToggleX, kToggleY));
      EXPECT_GT(captionPixels(), 20) << "the caption is drawn beside the toggle";
    }
    CloseCharacterSelect();
    step();
  }
}

// A click turns the toggle over; the choice goes out with the play request of a double-clicked
// character, while Enter plays with the choice stored before. The clicks on the list leave it the
// keyboard, so Enter after them still plays.
TEST_F(ServerSettingsToggleTest, ADoubleClickedCharacterCarriesTheToggleToTheServer) {
  enum class Play { DoubleClick, Enter };
  struct Case {
    const char* name;
    bool serverSettings;
    int stored;
    bool clickToggle;
    Play play;
    uint8_t sentChoice;
  };
  const Case cases[] = {
      {"kept off", true, 0, false, Play::DoubleClick, 0},
      {"kept on", true, 1, false, Play::DoubleClick, 1},
      {"turned on", true, 0, true, Play::DoubleClick, 1},
      {"turned off", true, 1, true, Play::DoubleClick, 0},
      {"turned on, Enter keeps the stored choice", true, 0, true, Play::Enter, 0},
      {"no server-kept settings", false, 0, false, Play::DoubleClick, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    openList(c.serverSettings, c.stored);
    if (c.clickToggle) {
      Click(kToggleX + 3, kToggleY + 3);
      step();
      const int turned =
          c.stored ? CharacterSelectGump::kServerSettingsOffArt : CharacterSelectGump::kServerSettingsOnArt;
      EXPECT_TRUE(showsArt(turned, kToggleX, kToggleY));
      EXPECT_TRUE(sent.empty());
    }
    int x = 0, y = 0;
    rowPoint(1, x, y);
    if (c.play == Play::DoubleClick) {
      Click(x, y);
      step(50);
      Click(x, y);
    } else {
      Click(x, y);
      step(2000);  // too late for a double click
      MainWndProc(platform::WindowMessage{platform::Msg::Char, 13});
    }
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0][0], 0x5D);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data()) + 5), "Bob");
    EXPECT_EQ(sent[0][kUsesServerSettingsByte], c.sentChoice);
    DestroyWaitingBox();
    CloseCharacterSelect();
    step();
  }
}

}  // namespace
}  // namespace logintest
