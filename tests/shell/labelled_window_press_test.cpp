// A window with the labels of the things in it: the server's answers to the player's looks stand
// over the things, in front of the window and raised with it. A press on the window comes back (a
// watchdog ends the program when it does not), the labels stay in front of it, and the player's next
// press goes where he points. Driven through the window procedure and the hover tick; seen as the
// requests the server gets and the gumps the mouse finds.
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/gump_layer.h"
#include "shell/world_pointer_fixture.h"
#include "support/hang_watchdog.h"
#include "support/message_writer.h"
#include "support/world_messages.h"
#include "text/bark_gump.h"
#include "text/kept_texts.h"

namespace pointer_test {
namespace {

constexpr uint32_t kFirstThing = 0x40000720;  // things in the chest, or worn by the character

class LabelledWindowPressTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    InstallOverheadTextHooks();
    LoadFontsFrom(datagen::EncodeAsciiFonts(
        std::vector<std::optional<datagen::AsciiFontRecord>>(10, datagen::SampleAsciiFont(0x6318))));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x001F, "blue"))));
    // Windows large enough for their things, clear of the pile.
    setGumpArtSize(60, 200, 180);
    setGumpArtSize(2000, 260, 290);
    setGumpArtSize(2001, 260, 290);
  }
  void TearDown() override {
    FreeFonts();
    LoadHuesFrom({});
    WorldPointerTest::TearDown();
  }

 public:
  // The window with `count` things in it, each named by a label of the server, in the order given
  // (indexes into the things); the answer is the window.
  Gump* chestWithLabels(int count, const std::vector<int>& order) {
    Gump* chest = openContainer(2, 2);
    if (!chest) return nullptr;
    MoveGumpTo(chest, 300, 200, 1, 0);
    for (int i = 0; i < count; ++i) {
      handle(testsupport::ContainerItemMessage(
          {kFirstThing + uint32_t(i), G::kPile, 0, 1, uint16_t(60 + 40 * i), uint16_t(90 + 20 * i), kChest, 0}));
    }
    label(order);
    return chest;
  }
  Gump* paperdollWithLabels(int count, const std::vector<int>& order) {
    for (int i = 0; i < count; ++i) {
      handle(testsupport::EquipItemMessage(kFirstThing + uint32_t(i), G::kPile, 0, uint8_t(5 + i), kMobile, 0));
    }
    PaperdollGump* paperdoll = openPaperdoll();
    if (!paperdoll) return nullptr;
    MoveGumpTo(paperdoll, 300, 150, 1, 0);
    label(order);
    return paperdoll;
  }
  void label(const std::vector<int>& order) {
    for (int i : order) {
      handle(testsupport::AsciiSpeech(kFirstThing + uint32_t(i), 0, 6, 0x03B2, 3, "System",
                                      "thing " + std::to_string(i)));
    }
  }
  // Whether the frame shows the label's letters whole where it stands, over whatever is behind it.
  static bool shownInFront(const Gump* text) {
    std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    const Bitmap16* picture = text->currentBitmap();
    if (!picture) return false;
    int left = 0, top = 0, inked = 0;
    GetGumpAbsolutePosition(text, left, top);
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const uint16_t ink = picture->pixels[size_t(y) * picture->width + x];
        if (ink == 0) continue;
        ++inked;
        if (g_backBuffer[size_t(top + y) * g_backBufferSize.width + left + x] != ink) return false;
      }
    }
    return inked > 0;
  }
  static std::vector<Gump*> labels() {
    std::vector<Gump*> found;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      if (g->isBarkGump()) found.push_back(g);
    return found;
  }
};

TEST_F(LabelledWindowPressTest, APressOnTheWindowComesBackAndTheNextPressGoesWhereThePlayerPoints) {
  struct Case {
    const char* window;
    Gump* (LabelledWindowPressTest::*open)(int, const std::vector<int>&);
    std::vector<int> order;  // the things the server names, in the order its labels come
  };
  const auto chest = &LabelledWindowPressTest::chestWithLabels;
  const auto paperdoll = &LabelledWindowPressTest::paperdollWithLabels;
  const Case cases[] = {
      {"chest", chest, {0}},          {"chest", chest, {0, 1}},          {"chest", chest, {1, 0}},
      {"chest", chest, {0, 1, 2}},    {"chest", chest, {2, 0, 1}},       {"paperdoll", paperdoll, {0, 1}},
      {"paperdoll", paperdoll, {1, 0}}, {"paperdoll", paperdoll, {0, 1, 2}},
  };
  bool first = true;
  for (const Case& c : cases) {
    std::string named;
    for (int i : c.order) named += " " + std::to_string(i);
    SCOPED_TRACE(std::string(c.window) + ", labels of" + named);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    Gump* window = (this->*c.open)(static_cast<int>(c.order.size()), c.order);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(labels().size(), c.order.size());
    for (Gump* text : labels()) ASSERT_EQ(text->anchorGump(), window);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(window, x, y));
    // Pressed twice: the second press finds the labels at the front already.
    for (int press = 0; press < 2; ++press) {
      testsupport::HangWatchdog bound(std::string("a press on the ") + c.window + " with labels of" + named);
      button(Msg::LButtonDown, x, y);
      button(Msg::LButtonUp, x, y);
      tick(kDoubleClickMs + 1);
    }
    // The labels stand in front of their window.
    for (Gump* text : labels()) EXPECT_TRUE(shownInFront(text)) << "a label went behind its window";
    sent.clear();
    testsupport::HangWatchdog bound("the double click on the pile after the press");
    click(kPileX, kPileY);
    tick(100);
    click(kPileX, kPileY);
    tick(kDoubleClickMs + 1);
    EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{SerialMessage(0x06, kPile)});
  }
}

}  // namespace
}  // namespace pointer_test
