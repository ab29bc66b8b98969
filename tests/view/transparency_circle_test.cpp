/*
 * Checks the see-through circle around a screen point, where art fades from the background at the
 * centre to full strength at the rim. The first tests pin the clamped radius and centre and the
 * blend arithmetic, the next ones which objects and graphics qualify, and the last ones draw a
 * generated block into the ring-shaped back buffer and compare pixels. Radius, centre and view
 * offset are global state shared by the tests, so the fixture puts them back after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "datagen/art.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "view/transparency_circle.h"
#include "view/view_fixture.h"
#include "world/terrain.h"

namespace {

// The base fixture resets the buffer and window size but neither the circle nor g_viewOffset, so a
// test's changes to those would otherwise reach the next test.
class CircleTest : public viewtest::ViewTest {
 protected:
  void TearDown() override {
    TransparencyCircle::setRadius(64);
    // The centre is clamped to the current window, which may still be 800 x 600 here; (320, 240)
    // fits that size as well as 640 x 480, so the value is kept before the base resets the window.
    TransparencyCircle::setCentre(320, 240);
    g_viewOffset = {0, 0};
    viewtest::ViewTest::TearDown();
  }
};

TEST_F(CircleTest, RadiusIsKeptBetween2And256) {
  // The shift is the base-2 logarithm of the squared radius when the radius is a power of two: 64
  // * 64 = 4096 = 1 << 12. Other radii, such as 60, report 0 and are blended by division.
  struct Case {
    int32_t asked, radius, shift;
  } cases[] = {{0, 2, 2}, {1, 2, 2}, {-5, 2, 2}, {2, 2, 2}, {3, 3, 0}, {60, 60, 0}, {64, 64, 12}, {128, 128, 14},
               {256, 256, 16}, {257, 256, 16}, {1000, 256, 16}};
  for (const Case& c : cases) {
    TransparencyCircle::setRadius(c.asked);
    EXPECT_EQ(TransparencyCircle::radius(), c.radius) << c.asked;
    EXPECT_EQ(g_circleTransRadius, c.radius) << c.asked;
    EXPECT_EQ(TransparencyCircle::radiusSquared(), c.radius * c.radius) << c.asked;
    EXPECT_EQ(TransparencyCircle::shift(), c.shift) << c.asked;
  }
}

TEST_F(CircleTest, CentreIsKeptInsideTheGameWindow) {
  TransparencyCircle::setRadius(10);
  struct Case {
    Extent window;
    int x, y, centreX, centreY;
  } cases[] = {{{640, 480}, -1, 5000, 0, 479},
               {{640, 480}, 320, 235, 320, 235},
               {{640, 480}, 700, -3, 639, 0},
               {{800, 600}, 700, 590, 700, 590},
               {{800, 600}, 900, 900, 799, 599}};
  for (const Case& c : cases) {
    // The window has to be set first, because setCentre clamps against it: x = 700 becomes 639 in
    // a 640-wide window but stays 700 in an 800-wide one.
    g_gameWindowSize = c.window;
    TransparencyCircle::setCentre(c.x, c.y);
    EXPECT_EQ(TransparencyCircle::centreX(), c.centreX);
    EXPECT_EQ(TransparencyCircle::centreY(), c.centreY);
    // The bounds reach radius + 1 each way and are not clipped to the window: centre (0, 479) with
    // radius 10 gives (-11, 468)-(11, 490).
    EXPECT_EQ(TransparencyCircle::bounds(), (Rect{c.centreX - 11, c.centreY - 11, c.centreX + 11, c.centreY + 11}));
  }
}

TEST_F(CircleTest, ShiftAndDivisionBlendsWeighByDistance) {
  // Here a is the art, b the background and s the squared distance from the centre. Each channel
  // is (a * s + b * (r2 - s)) / r2, rounded down: at radius 64 and s = 1024, red is 31 / 4 = 7 and
  // blue 31 * 3 / 4 = 23.
  struct Case {
    int32_t radius;
    uint16_t a, b;
    int32_t s;
    uint16_t out;
  } cases[] = {
      {64, 0x7FFF, 0x0000, 0, 0x0000},         // the centre keeps the background
      {64, 0x7FFF, 0x0000, 4096, 0x7FFF},      // the rim keeps the art
      {64, 0x7FFF, 0x0000, 2048, 15 * 0x421},  // (2048 * 31) >> 12
      {64, 0x7C00, 0x001F, 1024, 7 << 10 | 23},
      {60, 0x7FFF, 0x0000, 0, 0x0000},
      {60, 0x7FFF, 0x0000, 3600, 0x7FFF},
      {60, 0x7FFF, 0x0000, 1800, 15 * 0x421},  // (1800 * 31) / 3600
      {60, 0x7C00, 0x001F, 900, 7 << 10 | 23}, // 31 / 4 and 31 * 3 / 4, rounded down
      {3, 0x0010, 0x0001, 4, (4 * 16 + 5) / 9},
  };
  for (const Case& c : cases) {
    TransparencyCircle::setRadius(c.radius);
    EXPECT_EQ(TransparencyCircle::blend(c.a, c.b, c.s), c.out) << c.radius << " at " << c.s;
  }
}

TEST_F(CircleTest, WhichObjectsGoThroughTheCircle) {
  TransparencyCircle::setRadius(64);
  TransparencyCircle::setCentre(320, 240);  // bounds (255, 175)-(385, 305)
  g_viewOffset = {1000, 2000};
  const ViewPlayer player{true, false, 10};
  // Object rectangles are in world pixels, so g_viewOffset is taken off before the overlap test: x
  // 1300 becomes 300. Right and bottom edges are exclusive: a right edge of 1255 becomes 255 and
  // only meets the bounds' left edge, while 1256 overlaps by one column.
  struct Case {
    const char* what;
    CircleTestObject object;
    ViewPlayer player;
    bool through;
  } cases[] = {
      {"a tall static over the circle", {false, 1000, 10, 20, {1300, 2200, 1340, 2260}}, player, true},
      {"a server item", {true, 1000, 10, 20, {1300, 2200, 1340, 2260}}, player, false},
      {"graphic 6038", {false, 6038, 10, 20, {1300, 2200, 1340, 2260}}, player, false},
      {"graphic 6066", {false, 6066, 10, 20, {1300, 2200, 1340, 2260}}, player, false},
      {"graphic 6067", {false, 6067, 10, 20, {1300, 2200, 1340, 2260}}, player, true},
      {"a top 5 above the player", {false, 1000, 10, 5, {1300, 2200, 1340, 2260}}, player, false},
      {"a top 6 above the player", {false, 1000, 10, 6, {1300, 2200, 1340, 2260}}, player, true},
      {"no player", {false, 1000, 10, 20, {1300, 2200, 1340, 2260}}, ViewPlayer{}, false},
      {"left of the bounds", {false, 1000, 10, 20, {1200, 2200, 1255, 2260}}, player, false},
      {"touching the bounds", {false, 1000, 10, 20, {1200, 2200, 1256, 2260}}, player, true},
      {"below the bounds", {false, 1000, 10, 20, {1300, 2305, 1340, 2400}}, player, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInTransparencyCircle(c.object, c.player), c.through) << c.what;
  // The same object passed with an explicit player, so only the missing default player can turn
  // the answer to false.
  EXPECT_FALSE(IsInTransparencyCircle(cases[0].object)) << "the world model has no player yet";
}

TEST_F(CircleTest, NoDrawGraphics) {
  for (uint16_t graphic : {1, 8600, 8606, 8612, 8636}) EXPECT_TRUE(IsNoDrawGraphic(graphic)) << graphic;
  // The neighbours just outside each accepted value or run: 8599 and 8613 enclose 8600 to 8612,
  // while 1 and 8636 stand alone.
  for (uint16_t graphic : {0, 2, 8599, 8613, 8635, 8637}) EXPECT_FALSE(IsNoDrawGraphic(graphic)) << graphic;
}

// A 17 x 15 block of one colour with a transparent corner.
std::vector<uint16_t> Block(uint16_t colour) {
  datagen::AsciiArt art{{}, {{'#', colour}}};
  for (int y = 0; y < 15; ++y) art.rows.push_back(y == 0 ? std::string(".") + std::string(16, '#') : std::string(17, '#'));
  const std::vector<uint8_t> bytes = datagen::EncodeRleArt(art);
  // Rounded up to whole 16-bit words, so an odd byte count still fits and ends in a zero byte.
  std::vector<uint16_t> record((bytes.size() + 1) / 2);
  std::memcpy(record.data(), bytes.data(), bytes.size());
  return record;
}

TEST_F(CircleTest, ArtFadesThroughTheCircleInPlaceWhateverTheRingStart) {
  constexpr uint16_t kArt = 0x7FFF, kBackground = 0x0421;
  const std::vector<uint16_t> record = Block(kArt);
  // The block's middle pixel, column 8 of 17 and row 7 of 15, lands on the circle's centre.
  const int cx = 200, cy = 150, ax = cx - 8, ay = cy - 7;
  // 4 is a power of two and 5 is not, so both ways of blending are drawn.
  for (int32_t radius : {4, 5}) {
    TransparencyCircle::setRadius(radius);
    TransparencyCircle::setCentre(cx, cy);
    const int32_t r2 = radius * radius;
    for (int64_t start : {int64_t{0}, int64_t{640 * 150 + 190}, int64_t{640 * 480 - 7}}) {
      // The ring start must be set before painting and before asking for the origin, since both
      // turn window positions into buffer positions through it.
      SetRingStart(start);
      viewtest::PaintGameWindow([](int, int) { return kBackground; });
      const Rect clip{150, 100, 260, 200};
      std::optional<ptrdiff_t> origin = RingOriginOfRect(clip);
      ASSERT_TRUE(origin);
      SetBlitTargetOrigin(g_backBuffer, *origin, g_backBufferSize.width);
      DrawArtThroughTransparencyCircle(CopySpan, record.data(), clip, ax, ay);
      // One pixel more than the block on every side, to catch writes outside it.
      for (int y = ay - 1; y <= ay + 15; ++y) {
        for (int x = ax - 1; x <= ax + 17; ++x) {
          const bool art = x >= ax && x < ax + 17 && y >= ay && y < ay + 15 && !(y == ay && x == ax);
          const int32_t s = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          uint16_t want = kBackground;
          if (art) {
            // Art channels are 31 and background channels 1, and multiplying by 0x421 copies the
            // result into all three. At radius 4 and s = 4 this is (124 + 12) / 16 = 8.
            want = s > r2 ? kArt : static_cast<uint16_t>(((s * 31 + (r2 - s) * 1) / r2) * 0x421);
          }
          ASSERT_EQ(viewtest::GamePixel(x, y), want) << "radius " << radius << " ring " << start << " at " << x << "," << y;
        }
      }
      EXPECT_EQ(viewtest::GamePixel(cx, cy), kBackground) << "the centre shows the background";
      EXPECT_EQ(viewtest::GamePixel(cx + radius, cy), kArt) << "the rim shows the art";
      EXPECT_EQ(viewtest::GamePixel(ax + 16, ay + 14), kArt) << "the last row is drawn";
    }
  }
}

TEST_F(CircleTest, OtherSpansFadeTheirResult) {
  constexpr uint16_t kArt = 0x7C00, kBackground = 0x001F;
  const std::vector<uint16_t> record = Block(kArt);
  TransparencyCircle::setRadius(4);
  TransparencyCircle::setCentre(100, 100);
  SetRingStart(0);
  viewtest::PaintGameWindow([](int, int) { return kBackground; });
  const Rect clip{0, 0, 640, 480};
  SetBlitTargetOrigin(g_backBuffer, *RingOriginOfRect(clip), g_backBufferSize.width);
  DrawArtThroughTransparencyCircle(TranslucentSpan, record.data(), clip, 92, 93);
  uint16_t translucent = kBackground;
  // The span mixes with what its destination holds, so the reference pixel starts as background.
  // The circle then fades this result, not the raw art, towards the background: at (102, 100) s is
  // 4 of 16, a quarter span result and three quarters background.
  TranslucentSpan(&translucent, &kArt, 1);
  EXPECT_EQ(viewtest::GamePixel(90, 100), kBackground);
  EXPECT_EQ(viewtest::GamePixel(95, 100), translucent) << "outside the circle the span alone";
  EXPECT_EQ(viewtest::GamePixel(100, 100), kBackground) << "the centre";
  EXPECT_EQ(viewtest::GamePixel(102, 100), TransparencyCircle::blend(translucent, kBackground, 4));
  EXPECT_EQ(viewtest::GamePixel(104, 100), translucent) << "the rim";
}

}  // namespace
