// Damage numbers as the player sees them: the number and its hue over the mobile hit, how it rises,
// fades and goes, how numbers of one mobile stack, and where a number stands when it cannot stand over
// a mobile.
#include <gtest/gtest.h>

#include <algorithm>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/options.h"
#include "text/damage_numbers.h"
#include "view/view_fixture.h"
#include "world/terrain.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
// A mobile's serial, below 0x40000000 where item serials begin; kPile in the last test is an item
// by the same rule.
constexpr uint32_t kFoe = 0x00000300;

class DamageNumbersTest : public worldtest::WorldTest {
 protected:
  // Builds an 800 by 600 screen with the gump system, fonts and hues ready before a message
  // arrives. Expected places such as 799 - width and 599 - height rest on that size.
  void SetUp() override {
    WorldTest::SetUp();
    viewtest::ResetView({800, 600}, {800, 600});
    g_optDisableMenubar = 1;
    InitGumpSystem();
    // All ten fonts hold the same sample glyphs, so font 3, which picture() draws with, is filled.
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    // Hue n sits at index n - 1. Every hue but 33 and 52 is red, so a number drawn in some other
    // hue fails the pixel comparison.
    std::vector<datagen::HueRecord> hues(3000, datagen::RampHue(0x7C00, "red"));
    hues[51] = datagen::RampHue(0x03E0, "green");  // hue 52
    hues[32] = datagen::RampHue(0x001F, "blue");   // hue 33
    LoadHuesFrom(datagen::EncodeHues(hues));
    // The clock starts at 10000, so frameAt(10500) shows a number made by then at an age of 500
    // ms.
    worldtest::g_now = 10000;
    g_viewOffset = {0, 0};
    foe = groundMobile(kFoe);
    // The middle of this rectangle is x 320 and its top is y 200, the two numbers that the
    // expected places below are worked out from.
    foe->screenRect = Rect{300, 200, 340, 280};
  }
  // Gumps are destroyed and freed while the gump system and fonts still stand; the globals go back
  // to 0 afterwards so that no test passes its settings to the next.
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    ShutdownGumpSystem();
    FreeFonts();
    g_optDisableMenubar = 0;
    g_use565 = 0;
    viewtest::ResetView();
    WorldTest::TearDown();
  }
  // Seven bytes, high byte first: the id, four of serial, two of amount. An amount of 300 goes out
  // as 0x01 0x2C, which a reader of one byte would take for 44.
  static Bytes damage(uint32_t serial, uint16_t amount) {
    return {0x0B, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
            static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial), static_cast<uint8_t>(amount >> 8),
            static_cast<uint8_t>(amount)};
  }
  // The length of 11 covers id, length, the two-byte subcommand 0x22, the ignored byte, the serial
  // and a single amount byte, so this form carries at most 255.
  static Bytes subcommand(uint8_t ignored, uint32_t serial, uint8_t amount) {
    return {0xBF, 0, 11, 0, 0x22, ignored, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
            static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial), amount};
  }
  // The picture of a text drawn on its own in a hue.
  static std::vector<uint16_t> picture(const std::string& text, int hue, int w, int h) {
    // Zero means no ink. Callers pass the size of the gump's own bitmap, since a different size
    // would make the two pixel vectors unequal.
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, 0);
    DrawAsciiTextWrapped(0, 0, 3, hue, text.c_str(), 200, pixels.data(), w, Rect{0, 0, w, h}, 0, 0, 0);
    return pixels;
  }
  // The whole buffer is repainted first, so a pixel that still has the background colour
  // afterwards was not touched by a gump.
  static void drawOver(uint16_t background) {
    std::fill(g_backBuffer, g_backBufferEnd, background);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
  }
  static uint16_t screen(int x, int y) { return g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]; }
  // The clock is moved before the update, so the places come from the new time. Nothing is drawn
  // here; a test that looks at pixels calls drawOver as well.
  static void frameAt(uint32_t now) {
    worldtest::g_now = now;
    UpdateGumps();
  }

  Mobile* foe = nullptr;
};

TEST_F(DamageNumbersTest, TheAmountShowsOverTheMobileInTheHueOfWhoWasHit) {
  struct Row {
    const char* name;
    Bytes message;
    std::string shown;  // "" for nothing
    int hue;
  };
  // The last row is 10 bytes long, one short of the full form, so the serial is cut too and no
  // amount byte is left to read.
  const Row rows[] = {
      {"another mobile", damage(kFoe, 7), "7", 33},
      {"the player", damage(g_player->serial, 7), "7", 52},
      {"above 255 through 0x0B", damage(kFoe, 300), "300", 33},
      {"0xBF 0x22 ignores its first byte", subcommand(0xFF, kFoe, 9), "9", 33},
      {"no damage", damage(kFoe, 0), "", 0},
      {"no damage through 0xBF 0x22", subcommand(0, kFoe, 0), "", 0},
      {"cut before the damage", {0xBF, 0, 10, 0, 0x22, 0, 0, 0, 0x03, 0}, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    handle(row.message);
    if (row.shown.empty()) {
      EXPECT_TRUE(g_damageNumbers.empty());
      continue;
    }
    ASSERT_EQ(g_damageNumbers.size(), 1u);
    DamageNumbersGump* n = g_damageNumbers[0];
    EXPECT_EQ(n->layers[0].bitmap->pixels, picture(row.shown, row.hue, n->width, n->height));
    // The number must go before the next row, which expects either an empty list or exactly one
    // entry.
    DestroyGump(n);
    FreeDeadGumps();
  }
}

TEST_F(DamageNumbersTest, ANumberRisesFadesAndGoes) {
  handle(damage(kFoe, 7));
  DamageNumbersGump* n = g_damageNumbers.at(0);
  // Centred 10 pixels left of the middle of the mobile, its bottom on the mobile's top.
  EXPECT_EQ(n->x, 320 - n->width / 2 - 10);
  EXPECT_EQ(n->y, 200 - n->height);
  const int startY = n->y;
  // Half of the first second gives half of the 50 pixels: 500 * 50 / 1000 = 25.
  frameAt(10500);
  EXPECT_EQ(n->y, startY - 25);
  frameAt(11000);
  EXPECT_EQ(n->y, startY - 50) << "50 pixels over the first second";
  // Each pixel of the screen under the number: the background, its ink, or the two blended.
  const auto matches = [n](uint16_t (*expected)(uint16_t ink)) {
    // Gives -1 at the first pixel that differs, otherwise the count of inked pixels. A result
    // above 0 therefore proves both that all pixels match and that there was something to see.
    int inked = 0;
    const Bitmap16& b = *n->layers[0].bitmap;
    for (int y = 0; y < n->height; ++y)
      for (int x = 0; x < n->width; ++x) {
        const uint16_t p = b.pixels[static_cast<size_t>(y) * b.width + x];
        if (screen(n->x + x, n->y + y) != (p ? expected(p) : 0x0421)) return -1;
        inked += p != 0;
      }
    return inked;
  };
  drawOver(0x0421);
  EXPECT_FALSE(n->faded);
  EXPECT_GT(matches([](uint16_t p) { return p; }), 0) << "drawn in full colour";
  // The first draw after 1000 ms blends it half with the screen.
  frameAt(11001);
  drawOver(0x0421);
  EXPECT_TRUE(n->faded);
  // The mask clears the lowest bit of each 5-bit channel, so adding and halving cannot spill into
  // a neighbour. Ink 0x001F gives 0x001E, the background gives 0, and half the sum with the low
  // bit set is 0x000F.
  EXPECT_GT(matches([](uint16_t p) { return static_cast<uint16_t>((((0x0421 & 0x7BDE) + (p & 0x7BDE)) >> 1) | 1); }), 0)
      << "555";
  g_use565 = 1;
  drawOver(0x0421);
  // Here each side is halved first and the mask then clears the bits that slid in from the channel
  // above. Ink 0x001F gives 0x000F, the background gives 0x0200, together 0x020F.
  EXPECT_GT(
      matches([](uint16_t p) { return static_cast<uint16_t>((((p >> 1) & 0x7BEF) + ((0x0421 >> 1) & 0x7BEF)) | 1); }),
      0)
      << "565";
  g_use565 = 0;
  frameAt(11500);
  drawOver(0x0421);
  EXPECT_EQ(g_damageNumbers.size(), 1u) << "still there at 1500 ms";
  frameAt(11501);
  drawOver(0x0421);
  FreeDeadGumps();
  EXPECT_TRUE(g_damageNumbers.empty()) << "gone at the first draw after 1500 ms";
  // Every seventh pixel both ways is enough to catch a leftover number, and the ASSERT stops at
  // the first one.
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(screen(x, y), 0x0421);
}

// The newest number is at the front of g_damageNumbers, so at(0) after each message is the one
// just made.
TEST_F(DamageNumbersTest, NumbersOfOneMobileStackTwentyPixelsApart) {
  handle(damage(kFoe, 7));
  DamageNumbersGump* first = g_damageNumbers.at(0);
  handle(damage(kFoe, 8));
  DamageNumbersGump* second = g_damageNumbers.at(0);
  EXPECT_EQ(second->y, first->y + 20);
  // Once the newest has risen 20 pixels above its place, a new number starts at the anchor again.
  frameAt(10800);
  // After 800 ms the second number has risen 40 pixels, from 20 below the anchor to 20 above it.
  // Twenty below that is the anchor itself, so the third needs no shift.
  handle(damage(kFoe, 9));
  DamageNumbersGump* third = g_damageNumbers.at(0);
  EXPECT_EQ(third->y, 200 - third->height);
  // Another mobile's numbers do not count.
  const uint32_t kOther = 0x00000301;
  groundMobile(kOther)->screenRect = Rect{300, 200, 340, 280};
  handle(damage(kOther, 5));
  EXPECT_EQ(g_damageNumbers.at(0)->y, 200 - g_damageNumbers.at(0)->height);
  // A shift of more than 100 pixels is not made.
  foe->screenRect = Rect{300, 60, 340, 140};
  // The third number still stands at 200 less its height while the new anchor is 60 less its
  // height. Standing 20 below it would take a shift of 160, so the anchor is kept.
  handle(damage(kFoe, 6));
  EXPECT_EQ(g_damageNumbers.at(0)->y, 60 - g_damageNumbers.at(0)->height);
}

TEST_F(DamageNumbersTest, WhereANumberStandsWithoutAMobileOrAtTheEdges) {
  struct Row {
    const char* name;
    uint32_t serial;
    Rect rect;
    uint16_t body;
    // In x, -2 stands for the item's place held at the left edge and -3 for the right edge. In y,
    // 0 and 599 stand for the screen's edges; other values are where the number's bottom should
    // be.
    int x, y;  // -1: the centred x
  };
  const uint32_t kPile = 0x40000400;
  groundItem(kPile, 0x0EED);
  // Body 47 is measured from the bottom of its rectangle, 280 - 150 = 130, instead of from its top
  // at 200. The last three rectangles lie partly or wholly off the screen, so the place is pulled
  // back inside.
  const Row rows[] = {
      {"an item: (10, 400)", kPile, {}, 0, -2, 400},
      {"body 47: 150 above the bottom", kFoe, {300, 200, 340, 280}, 47, -1, 130},
      {"right edge", kFoe, {830, 200, 870, 280}, 0x190, -3, 200},
      {"left and top", kFoe, {-40, -30, 0, 10}, 0x190, 0, 0},
      {"bottom", kFoe, {300, 700, 340, 790}, 0x190, -1, 599},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.serial == kFoe) {
      foe->screenRect = row.rect;
      foe->graphic = row.body;
    }
    handle(damage(row.serial, 7));
    DamageNumbersGump* n = g_damageNumbers.at(0);
    const int expectedX = row.x == -2   ? std::max(10 - n->width / 2 - 10, 0)
                          : row.x == -1 ? (row.rect.left + row.rect.right) / 2 - n->width / 2 - 10
                          : row.x == -3 ? 799 - n->width
                                        : row.x;
    EXPECT_EQ(n->x, expectedX);
    const int expectedY = row.y == 0 ? 0 : row.y == 599 ? 599 - n->height : row.y - n->height;
    EXPECT_EQ(n->y, expectedY);
    if (row.serial == kPile) {
      // homeX keeps the place before it is held to the screen: 10 - width / 2 - 10 is negative,
      // while x is 0.
      EXPECT_EQ(n->homeX, 10 - n->width / 2 - 10);
    }
    // Numbers of one mobile stack, so one left over could move the number of the next row.
    DestroyGump(n);
    FreeDeadGumps();
  }
  foe->graphic = 0x190;
}

}  // namespace
