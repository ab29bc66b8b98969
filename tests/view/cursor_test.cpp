#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "datagen/art.h"
#include "datagen/cursor_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "messages/client_actions.h"
#include "net/connection.h"
#include "platform/mouse.h"
#include "platform/named_object.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "platform/window_handle.h"
#include "platform/timer.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/marker_folder.h"
#include "support/temp_dir.h"
#include "support/window_pixels.h"
#include "view/cursor.h"
#include "world/player_mobile.h"
#include "world/player_state.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kCentreX = 320, kCentreY = 240;
// Art indexes (art id - 24659) of the pictures the tests look at.
constexpr int kPeacePointerArt = 32;  // 24691, entry 40
constexpr int kWarTargetArt = 12;     // 24671, entry 19

uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(((x * 7 + y * 131) & 0x7FFF) | 1); }

int64_t RingIndexOf(int x, int y) {
  const int64_t size = RingSize();
  return ((int64_t{WindowRingIndex()} + int64_t{y} * kScreenW + x) % size + size) % size;
}

void PaintFrame() {
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) g_backBuffer[RingIndexOf(x, y)] = Pattern(x, y);
  }
}

// The picture of an art as the cursor builds it: the art without its top row, left column and last
// column, at an even width.
struct ExpectedPicture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixel x, y of the pattern frame with the picture's top-left corner at (left, top) over it.
uint16_t PatternWithPicture(const ExpectedPicture& picture, int left, int top, int x, int y) {
  const int px = x - left, py = y - top;
  if (px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.at(px, py)) return picture.at(px, py);
  return Pattern(x, y);
}

ExpectedPicture PictureOfArt(int artIndex) {
  const datagen::AsciiArt art = datagen::MakeCursorArt(artIndex).art;
  const std::vector<uint16_t> all = datagen::AsciiArtPixels(art);
  const int artWidth = static_cast<int>(art.rows[0].size());
  ExpectedPicture p;
  p.width = artWidth & ~1;
  p.height = static_cast<int>(art.rows.size());
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
  for (int y = 1; y < p.height; ++y) {
    for (int x = 1; x < p.width - 1; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = all[y * artWidth + x];
  }
  return p;
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < datagen::kCursorArtTotal; ++i) {
      m_records[datagen::kFirstCursorArtId + i] = datagen::EncodeRleArt(datagen::MakeCursorArt(i).art);
    }
    installArt();
    g_inWorld = false;
    ApplyWarMode(0);
    DestroyPlayerMobile();
    g_currentFacet = 0;
    g_use565 = 0;
    g_optCombatHueColor = 0;
    g_optMouseThread = 1;
    g_suppressConnectionLost = false;
    g_gameWindowSize = {kScreenW, kScreenH};
    g_backBufferSize = {kScreenW, kScreenH};
    g_gameAreaPosition = {0, 0};
    g_fullScreenActive = 0;
    FreeBackBuffer();
    RecreateBackBuffer();
    SetRingStart(0);
    InitCursorState();
    LoadCursors();
    EnableCursorDrawing(1);
    m_presenter = new platform::CapturePresenter();
    SetPresenter(std::unique_ptr<platform::Presenter>(m_presenter));
  }

  void TearDown() override {
    StopCursorTimer();
    platform::OverrideMouseClientPosition(nullptr);
    SetPresenter(nullptr);
    SetArtRecordSource(nullptr);
    InitCursorState();
    DestroyPlayerMobile();
    ApplyWarMode(0);
    g_inWorld = false;
    g_currentFacet = 0;
    g_use565 = 0;
    g_optCombatHueColor = 0;
    g_cursorTimerId = 0;
  }

  void installArt() {
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t&) -> const uint8_t* {
      auto found = m_records.find(entry);
      if (file != ArtFile::Art || found == m_records.end()) return nullptr;
      length = static_cast<uint32_t>(found->second.size());
      return found->second.data();
    });
  }

  void inWorld(bool war) {
    g_inWorld = true;
    CreatePlayerMobile();
    ApplyWarMode(war ? 1 : 0);
  }

  // Points the pointer (hot spot) at x, y for both the routing and the presentation.
  void pointAt(int x, int y) {
    const int xy[2] = {x, y};
    platform::OverrideMouseClientPosition(xy);
    UpdateCursorPosition(x, y);
  }

  std::map<uint32_t, std::vector<uint8_t>> m_records;
  platform::CapturePresenter* m_presenter = nullptr;
};

TEST_F(CursorTest, EntriesTakeTheirHotSpotsAndLargestSizeFromTheArt) {
  for (int entry = 0; entry < kCursorEntryCount; ++entry) {
    const CursorEntry& e = CursorTable[entry];
    ASSERT_TRUE(e.loaded) << entry;
    const datagen::CursorArt art = datagen::MakeCursorArt(e.firstArt - kFirstCursorArt);
    EXPECT_EQ(e.hotSpotX, art.hotSpotX) << entry;
    EXPECT_EQ(e.hotSpotY, art.hotSpotY) << entry;
  }
  EXPECT_EQ(CursorTable[17].firstArt, 24668);
  EXPECT_EQ(CursorTable[17].lastArt, 24669);
  EXPECT_EQ(CursorTable[17 + 23].firstArt, 24691);
  EXPECT_EQ(CursorTable[3].firstArt, CursorTable[11].firstArt);  // far and near show one art
  EXPECT_EQ(CursorTable[45].lastArt, 24697);
  EXPECT_TRUE(CursorPicturesLoaded());
}

TEST_F(CursorTest, TheLastMarkedArtOfARangeGivesTheHotSpotAndTheLargestSizeCounts) {
  datagen::AsciiArt wide{{"kkm.......", "..........", "mFFFFFFFF.", ".FFFFFFFF."}, {{'F', 0x7000}, {'m', 0x3E0}, {'k', 1}}};
  m_records[24669] = datagen::EncodeRleArt(wide);
  LoadCursors();
  const CursorEntry& e = CursorTable[17];
  // The second art's top-row run starts with a pixel that is not the mark: x counts from column 0.
  EXPECT_EQ(e.hotSpotX, 2);
  EXPECT_EQ(e.hotSpotY, 2);
  EXPECT_EQ(e.width, 18);  // the pointer art is 18 wide, the second one 10
  EXPECT_EQ(e.height, 24);
}

TEST_F(CursorTest, PicturesLeaveOutTheMarksAndKeepTheArtColours) {
  for (int art : {0, 5, kPeacePointerArt, kWarTargetArt, 38}) {
    int width = 0, height = 0;
    const uint16_t* set1 = GetCursorPicture(art, 1, width, height);
    const uint16_t* set2 = GetCursorPicture(art, 2, width, height);
    ASSERT_NE(set1, nullptr);
    const ExpectedPicture want = PictureOfArt(art);
    ASSERT_EQ(width, want.width);
    ASSERT_EQ(height, want.height);
    for (int i = 0; i < width * height; ++i) {
      ASSERT_EQ(set1[i], want.pixels[i]) << art << " at " << i;
      ASSERT_EQ(set2[i], want.pixels[i]) << art << " at " << i;
    }
  }
}

TEST_F(CursorTest, AMissingArtLeavesItsEntryUnloadedAndNothingIsDrawnFromIt) {
  m_records.erase(kFirstCursorArt + kWarTargetArt);
  LoadCursors();
  EXPECT_FALSE(CursorTable[19].loaded);
  EXPECT_TRUE(CursorTable[19 + 23].loaded);
  inWorld(true);
  SetCursorKind(19);
  pointAt(100, 100);
  EXPECT_EQ(GetCursorPictureIndex(), 19);
  int x = 0, y = 0;
  GetCursorPosition(x, y);  // no hot spot: the point itself
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  PaintFrame();
  PresentFrame();
  for (int yy = 90; yy < 140; ++yy) {
    for (int xx = 90; xx < 140; ++xx) ASSERT_EQ(m_presenter->pixel(xx, yy), Pattern(xx, yy));
  }
}

TEST_F(CursorTest, WithoutAnyCursorArtThereAreNoPictures) {
  m_records.clear();
  LoadCursors();
  EXPECT_FALSE(CursorPicturesLoaded());
  pointAt(50, 50);
  PaintFrame();
  PresentFrame();
  EXPECT_EQ(m_presenter->pixel(50, 50), Pattern(50, 50));
}

TEST_F(CursorTest, DirectionSectorsOnAndBesideEveryBoundary) {
  inWorld(true);
  SetCursorKind(0);
  struct Case {
    int dx, dy, direction;
  } cases[] = {
      {0, 0, 0},     {0, -50, 0},   {1, -50, 0},   {10, -21, 0},  {10, -20, 1},  {10, -6, 1},
      {10, -5, 2},   {50, 0, 2},    {10, 4, 2},    {10, 5, 3},    {10, 19, 3},   {10, 20, 4},
      {0, 50, 4},    {-10, 21, 4},  {-10, 20, 5},  {-10, 6, 5},   {-10, 5, 6},   {-50, 0, 6},
      {-10, -4, 6},  {-10, -5, 7},  {-10, -19, 7}, {-10, -20, 0},
  };
  for (const Case& c : cases) {
    pointAt(kCentreX + c.dx, kCentreY + c.dy);
    EXPECT_EQ(GetCursorDirection(0), c.direction) << c.dx << ", " << c.dy;
  }
}

TEST_F(CursorTest, OutsideTheGameAreaThereIsNoDirectionUnlessAskedForAnyway) {
  inWorld(true);
  SetCursorKind(0);
  g_gameAreaPosition = {40, 30};  // the game area is x 40..679, y 30..509
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{40, 30, true}, {39, 200, false}, {679, 509, true}, {680, 200, false}, {300, 510, false}, {300, 29, false}};
  for (const Case& c : cases) {
    pointAt(c.x, c.y);
    EXPECT_EQ(GetCursorDirection(0) != -1, c.inside) << c.x << ", " << c.y;
    EXPECT_NE(GetCursorDirection(1), -1);
    if (!c.inside) {
      EXPECT_EQ(GetCursorPictureIndex(), 17) << c.x << ", " << c.y;
    }
  }
}

TEST_F(CursorTest, TheNearEllipseOnAndBesideItsEdge) {
  struct Case {
    int dx, dy;
    bool near;
    int warPicture;
  } cases[] = {
      {0, -160, true, 8},   {0, -161, false, 0},  {0, 160, true, 12},   {0, 161, false, 4},
      {213, 0, true, 10},   {214, 0, false, 2},   {-213, 0, true, 14},  {-214, 0, false, 6},
      {128, 96, true, 11},  {160, 120, false, 3},
  };
  for (bool war : {true, false}) {
    inWorld(war);
    SetCursorKind(0);
    for (const Case& c : cases) {
      pointAt(kCentreX + c.dx, kCentreY + c.dy);
      EXPECT_EQ(IsCursorNearPlayer(), c.near) << c.dx << ", " << c.dy;
      EXPECT_EQ(GetCursorPictureIndex(), c.warPicture + (war ? 0 : 23)) << c.dx << ", " << c.dy;
    }
  }
}

TEST_F(CursorTest, PeacePicturesAboveTheCentre) {
  inWorld(false);
  SetCursorKind(0);
  pointAt(kCentreX, kCentreY - 50);
  EXPECT_EQ(GetCursorPictureIndex(), 31);  // north, near
  pointAt(kCentreX, kCentreY - 200);
  EXPECT_EQ(GetCursorPictureIndex(), 23);  // north, far
  // 500 pixels above lies outside any game area (half its height is at most 300): the pointer.
  g_gameAreaPosition = {0, 0};
  pointAt(kCentreX, kCentreY - 500);
  EXPECT_EQ(GetCursorPictureIndex(), 17 + 23);
  // Without a player object the cursor is in peace.
  DestroyPlayerMobile();
  ApplyWarMode(1);
  pointAt(kCentreX, kCentreY - 50);
  EXPECT_EQ(GetCursorPictureIndex(), 31);
}

TEST_F(CursorTest, TheHotSpotStaysOnThePointWhenThePictureChanges) {
  inWorld(true);
  SetCursorKind(0);
  for (auto [x, y] : {std::pair{kCentreX, kCentreY - 50}, {kCentreX + 100, kCentreY}, {kCentreX, kCentreY + 230}}) {
    pointAt(x, y);
    int hotX = 0, hotY = 0;
    GetCursorPosition(hotX, hotY);
    EXPECT_EQ(hotX, x);
    EXPECT_EQ(hotY, y);
  }
  int width = 0, height = 0;
  GetCursorPictureSize(width, height);
  EXPECT_EQ(width, CursorTable[GetCursorPictureIndex()].width);
  EXPECT_EQ(height, CursorTable[GetCursorPictureIndex()].height);
}

TEST_F(CursorTest, KindsOutsideTheWorldBecomeThePointer) {
  // Before any request the kind is the world's 0, yet the front-end screens show the pointer.
  ASSERT_EQ(GetCursorKind(), 0);
  pointAt(kCentreX, kCentreY - 50);
  EXPECT_EQ(GetCursorPictureIndex(), 17 + 23);
  for (int kind : {0, 16, 19, 22}) {
    SetCursorKind(kind);
    EXPECT_EQ(GetCursorKind(), 17) << kind;
  }
  inWorld(true);
  SetCursorKind(19);
  EXPECT_EQ(GetCursorKind(), 19);
}

TEST_F(CursorTest, KindsWithoutAPictureLeaveThePictureAsItIs) {
  inWorld(true);
  SetCursorKind(19);
  pointAt(100, 100);
  ASSERT_EQ(GetCursorPictureIndex(), 19);
  for (int kind : {-1, 23, 45, 46, 1000, -24}) {
    SetCursorKind(kind);
    pointAt(101, 100);
    EXPECT_EQ(GetCursorPictureIndex(), 19) << kind;
  }
  ApplyWarMode(0);
  SetCursorKind(22);
  pointAt(100, 100);
  EXPECT_EQ(GetCursorPictureIndex(), 45);  // the last peace picture
}

TEST_F(CursorTest, TheWaitCountHoldsTheWaitCursor) {
  inWorld(true);
  PushWaitCursor();
  EXPECT_EQ(GetCursorKind(), 20);
  SetCursorKind(19);
  EXPECT_EQ(GetCursorKind(), 20);
  PopWaitCursor();
  EXPECT_EQ(GetCursorKind(), 20);  // until a new request
  SetCursorKind(19);
  EXPECT_EQ(GetCursorKind(), 19);

  SetCursorKind(20);  // a wait request counts as one push
  EXPECT_EQ(g_waitCursorCount, 1);
  SetCursorKind(20);
  EXPECT_EQ(g_waitCursorCount, 1);
  SetCursorKind(0);
  EXPECT_EQ(GetCursorKind(), 20);
  PopWaitCursor();
  PopWaitCursor();
  EXPECT_EQ(g_waitCursorCount, 0);  // never below 0
  SetCursorKind(0);
  EXPECT_EQ(GetCursorKind(), 0);

  g_inWorld = false;  // waiting outside the world as well
  PushWaitCursor();
  SetCursorKind(0);
  EXPECT_EQ(GetCursorKind(), 20);
}

TEST_F(CursorTest, ResetCursorChoosesDirectionsOrThePointer) {
  inWorld(true);
  struct Case {
    int mode, kind;
  } cases[] = {{0, 17}, {1, 0}, {8, 0}, {9, 17}, {30, 17}, {31, 0}, {38, 0}, {39, 17}};
  for (const Case& c : cases) {
    ResetCursor(c.mode);
    EXPECT_EQ(GetCursorKind(), c.kind) << c.mode;
  }
}

TEST_F(CursorTest, TheCombatTintColoursTheWarPicturesOfSetOneOnly) {
  g_optCombatHueColor = 0x001F;  // blue
  LoadCursors();
  for (int art : {0, 9, kWarTargetArt, 22, 23, kPeacePointerArt}) {
    const ExpectedPicture want = PictureOfArt(art);
    int width = 0, height = 0;
    const uint16_t* set1 = GetCursorPicture(art, 1, width, height);
    const uint16_t* set2 = GetCursorPicture(art, 2, width, height);
    for (int i = 0; i < width * height; ++i) {
      const uint16_t p = want.pixels[i];
      uint16_t tinted = p;
      if (art < 23 && p) {
        tinted = static_cast<uint16_t>((p >> 10 & 31) * 31 / 32);
        if (!tinted) tinted = 1;
      }
      ASSERT_EQ(set1[i], tinted) << art << " at " << i;
      ASSERT_EQ(set2[i], p) << art << " at " << i;
    }
  }
}

TEST_F(CursorTest, ThePeaceRecolourReadsTheBrightnessInThePicturesOwnLayout) {
  HueEntry saved = g_hueTable[50];
  for (int i = 0; i < 32; ++i) g_hueTable[50].colors[i] = static_cast<uint16_t>(0x4000 | i << 5 | (31 - i));
  for (uint8_t use565 : {0, 1}) {
    g_use565 = use565;
    LoadCursors();
    RecolorPeaceCursors();
    for (int art : {0, kPeacePointerArt, 35}) {
      const ExpectedPicture want = PictureOfArt(art);
      int width = 0, height = 0;
      const uint16_t* set2 = GetCursorPicture(art, 2, width, height);
      for (int i = 0; i < width * height; ++i) {
        const uint16_t p = want.pixels[i];
        uint16_t expected = 0;
        if (p) {
          int red = p >> 10 & 31;
          expected = g_hueTable[50].colors[red ? red : 1];
          if (use565) expected = Repack565(expected);
        }
        ASSERT_EQ(set2[i], expected) << "565 " << int(use565) << " art " << art << " at " << i;
      }
    }
  }
  g_hueTable[50] = saved;
}

TEST_F(CursorTest, SetTwoShowsInPeaceAwayFromFacetZero) {
  HueEntry saved = g_hueTable[50];
  for (int i = 0; i < 32; ++i) g_hueTable[50].colors[i] = static_cast<uint16_t>(0x0400 + i);
  inWorld(false);
  SetCursorKind(19);
  struct Case {
    int facet;
    bool war;
    bool secondSet;
  } cases[] = {{0, false, false}, {1, false, true}, {1, true, false}, {0, true, false}};
  for (const Case& c : cases) {
    LoadCursors();
    g_currentFacet = static_cast<uint16_t>(c.facet);
    ApplyWarMode(c.war ? 1 : 0);
    pointAt(200, 200);
    const int art = c.war ? kWarTargetArt : kWarTargetArt + 23;
    const ExpectedPicture picture = PictureOfArt(art);
    PaintFrame();
    PresentFrame();
    const int left = 200 - CursorTable[19].hotSpotX, top = 200 - CursorTable[19].hotSpotY;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const uint16_t p = picture.at(x, y);
        uint16_t expected = Pattern(left + x, top + y);
        if (p) expected = c.secondSet ? g_hueTable[50].colors[(p >> 10 & 31) ? (p >> 10 & 31) : 1] : p;
        ASSERT_EQ(m_presenter->pixel(left + x, top + y), expected) << c.facet << " " << c.war;
      }
    }
  }
  g_hueTable[50] = saved;
}

// The presented frame shows the picture over the world; the back buffer keeps the world alone.
TEST_F(CursorTest, SaveDrawAndRestoreInTheRingBackBuffer) {
  const ExpectedPicture picture = PictureOfArt(kPeacePointerArt);  // outside the world: the pointer
  const int size = kScreenW * kScreenH;
  struct Case {
    const char* name;
    int ringStart;
    int hotX, hotY;
  } cases[] = {
      {"inside", 0, 100, 100},
      {"across the seam", size - (100 * kScreenW + 110), 101, 96},  // frame pixel (110, 100) is ring index 0
      {"ring start mid-row", kScreenW * 200 + 333, 630, 470},
      {"partly outside, left and bottom", 5000, -5, 470},
      {"partly outside, top and right", 77, 630, -10},
      {"wholly outside, left", 0, -30, 100},
      {"wholly outside, below", 1234, 100, 481},
  };
  for (const Case& c : cases) {
    SetRingStart(c.ringStart);
    PaintFrame();
    std::vector<uint16_t> before(g_backBuffer, g_backBuffer + size);
    pointAt(c.hotX, c.hotY);
    ASSERT_EQ(GetCursorPictureIndex(), 40);
    PresentFrame();
    const int left = c.hotX - 1, top = c.hotY - 1;  // the pointer's hot spot is (1, 1)
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        ASSERT_EQ(m_presenter->pixel(x, y), PatternWithPicture(picture, left, top, x, y)) << c.name << " at " << x << ", " << y;
      }
    }
    ASSERT_EQ(std::vector<uint16_t>(g_backBuffer, g_backBuffer + size), before) << c.name;
  }
}

TEST_F(CursorTest, TheTimerFlagsAMoveAndTheMainLoopComposesItOverTheLastFrame) {
  const ExpectedPicture picture = PictureOfArt(kPeacePointerArt);
  g_cursorTimerId = 7;
  SetRingStart(kScreenW * 17 + 5);
  PaintFrame();
  const std::vector<uint16_t> world(g_backBuffer, g_backBuffer + kScreenW * kScreenH);
  pointAt(50, 60);
  PresentFrame();
  ASSERT_EQ(m_presenter->frames(), 1);

  const int xy[2] = {300, 200};
  platform::OverrideMouseClientPosition(xy);
  OnMouseTimer(7, 1);
  int hotX = 0, hotY = 0;
  GetCursorPosition(hotX, hotY);
  EXPECT_EQ(hotX, 300);
  EXPECT_EQ(hotY, 200);
  EXPECT_EQ(m_presenter->reshows(), 0);  // the timer draws nothing itself
  PresentPendingCursor();
  EXPECT_EQ(m_presenter->reshows(), 1);
  EXPECT_EQ(m_presenter->frames(), 1);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const int px = x - 299, py = y - 199;
      uint16_t expected = Pattern(x, y);
      if (px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.at(px, py)) {
        expected = picture.at(px, py);
      }
      ASSERT_EQ(m_presenter->pixel(x, y), expected) << x << ", " << y;
    }
  }
  EXPECT_EQ(std::vector<uint16_t>(g_backBuffer, g_backBuffer + kScreenW * kScreenH), world);
  PresentPendingCursor();  // nothing more flagged
  EXPECT_EQ(m_presenter->reshows(), 1);
  OnMouseTimer(7, 1);  // no move, no change: nothing flagged
  PresentPendingCursor();
  EXPECT_EQ(m_presenter->reshows(), 1);
}

// The cursor through the window itself: the real window and its presenter under the dummy driver,
// and what the window shows read back from its surface.
class CursorWindowTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    platform::SetMarkerDirectory(m_markers.path());
    ASSERT_TRUE(platform::CreateAppWindow("CursorWindowTest", "cursor window test", kScreenW, kScreenH, false));
    SetPresenter(platform::CreateWindowPresenter());
    g_cursorTimerId = 7;
  }
  void TearDown() override {
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    platform::DestroyAppWindow();
    platform::SetMarkerDirectory(testsupport::ProcessMarkerFolder());
    CursorTest::TearDown();
  }
  // The window shows the pattern with the pointer picture's top-left corner at (left, top).
  void expectShown(int left, int top, const char* when) {
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        ASSERT_EQ(testsupport::WindowPixel555(x, y), PatternWithPicture(m_picture, left, top, x, y))
            << when << ": " << x << ", " << y;
      }
    }
  }
  testsupport::TempDir m_markers;
  const ExpectedPicture m_picture = PictureOfArt(kPeacePointerArt);
};

// Through the window itself: the cursor moving alone between frames is shown at once, and stays
// shown when the next frame (the world unchanged) is the same as what the window shows.
TEST_F(CursorWindowTest, TheWindowShowsTheCursorMovingAloneBetweenUnchangedFrames) {
  PaintFrame();
  pointAt(50, 60);
  PresentFrame();
  expectShown(49, 59, "the first frame");
  struct Move {
    int x, y;
    bool frameAfter;
  } moves[] = {{300, 200, false}, {300, 200, true}, {51, 61, true}, {600, 440, false}, {50, 60, true}};
  for (const Move& m : moves) {
    const int xy[2] = {m.x, m.y};
    platform::OverrideMouseClientPosition(xy);
    OnMouseTimer(7, 1);
    PresentPendingCursor();
    expectShown(m.x - 1, m.y - 1, "moved");
    if (m.frameAfter) {
      PresentFrame();
      expectShown(m.x - 1, m.y - 1, "the frame after the move");
    }
  }
}

// The window moved under a still pointer (the events the system sends: the pointer's motion into the
// window, then the window's moves, no motion): the cursor is drawn where the pointer now is in the
// window, by the timer between frames and by the next frame alike.
TEST_F(CursorWindowTest, TheCursorFollowsAStillPointerWhenTheWindowMovesUnderIt) {
  SDL_Window* window = platform::AppSdlWindow();
  PaintFrame();
  // The pointer comes into the window at 300, 200 and stays there.
  SDL_WarpMouseInWindow(window, 300, 200);
  ASSERT_EQ(DispatchWindowMessages(), std::nullopt);
  OnMouseTimer(7, 1);
  PresentFrame();
  expectShown(299, 199, "the pointer in the window");
  int windowX = 0, windowY = 0;
  platform::GetAppWindowPosition(windowX, windowY);
  struct Move {
    int dx, dy;
    bool byProgram;          // the client places its window (a saved layout), else the system moves it
    int pointerX, pointerY;  // where the still pointer is in the window after the move
  } moves[] = {{40, 25, false, 260, 175}, {-100, 10, false, 360, 165}, {30, 40, true, 330, 125},
               {0, -200, false, 330, 325}};
  for (const Move& m : moves) {
    windowX += m.dx;
    windowY += m.dy;
    if (m.byProgram) {
      platform::SetAppWindowPosition(windowX, windowY);
    } else {
      SDL_Event moved{};
      moved.type = SDL_WINDOWEVENT;
      moved.window.event = SDL_WINDOWEVENT_MOVED;
      moved.window.windowID = SDL_GetWindowID(window);
      moved.window.data1 = windowX;
      moved.window.data2 = windowY;
      SDL_PushEvent(&moved);
    }
    ASSERT_EQ(DispatchWindowMessages(), std::nullopt);
    OnMouseTimer(7, 1);
    PresentPendingCursor();
    expectShown(m.pointerX - 1, m.pointerY - 1, "the timer after the move");
    PaintFrame();
    PresentFrame();
    expectShown(m.pointerX - 1, m.pointerY - 1, "the frame after the move");
  }
  // The pointer's next motion is its own place again.
  SDL_WarpMouseInWindow(window, 100, 120);
  ASSERT_EQ(DispatchWindowMessages(), std::nullopt);
  OnMouseTimer(7, 1);
  PresentPendingCursor();
  expectShown(99, 119, "the pointer moved");
}

// A frame that carries only the rectangles that changed shows the cursor as a frame written whole
// would: where it stays, where it moves, and where the pixels under it, at its old place or its new
// one, change. Through the window itself.
TEST_F(CursorWindowTest, FramesOfChangedRectanglesShowTheCursorAsAWholeFrameDoes) {
  auto windowPixels = [] {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) pixels.push_back(testsupport::WindowPixel555(x, y));
    }
    return pixels;
  };
  PaintFrame();
  pointAt(100, 100);
  PresentFrame();
  struct Case {
    const char* name;
    int x, y;     // the pointer at the frame
    Rect change;  // the pixels drawn anew in the frame
  } cases[] = {
      {"still, a change far off", 100, 100, {400, 300, 450, 340}},
      {"still, a change under it", 100, 100, {90, 95, 120, 110}},
      {"moved, a change far off", 300, 200, {500, 20, 560, 60}},
      {"moved, a change under its old place", 200, 150, {295, 195, 330, 240}},
      {"moved, a change under its new place", 60, 400, {50, 390, 80, 420}},
      {"moved onto the change's edge", 81, 421, {50, 390, 80, 420}},
  };
  uint16_t shade = 0x0421;
  for (const Case& c : cases) {
    pointAt(c.x, c.y);
    for (int y = c.change.top; y < c.change.bottom; ++y) {
      for (int x = c.change.left; x < c.change.right; ++x) g_backBuffer[RingIndexOf(x, y)] = shade;
    }
    shade = static_cast<uint16_t>(shade + 0x0842);
    PresentFrameRects(&c.change, 1);
    const std::vector<uint16_t> partial = windowPixels();
    EXPECT_EQ(testsupport::WindowPixel555(c.x, c.y), m_picture.at(1, 1)) << c.name << ": the hot spot";
    PresentFrame();
    ASSERT_EQ(partial, windowPixels()) << c.name;
  }
}

TEST_F(CursorTest, TheCursorComposedOverAFiveSixFiveFrameIsRepacked) {
  const ExpectedPicture picture = PictureOfArt(kPeacePointerArt);
  g_cursorTimerId = 7;
  g_fullScreenActive = 1;
  g_gdiFullScreen = 0;
  g_surfaceIs565 = 1;  // a 565 display shows the 555 back buffer repacked
  PaintFrame();
  pointAt(40, 40);
  PresentFrame();
  ASSERT_EQ(m_presenter->layout(), platform::PixelLayout::Rgb565);
  const int xy[2] = {400, 300};
  platform::OverrideMouseClientPosition(xy);
  OnMouseTimer(7, 1);
  PresentPendingCursor();
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) ASSERT_EQ(m_presenter->pixel(x, y), Repack565(Pattern(x, y))) << x << ", " << y;
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint16_t p = picture.at(x, y);
      const uint16_t want = Repack565(p ? p : Pattern(399 + x, 299 + y));
      ASSERT_EQ(m_presenter->pixel(399 + x, 299 + y), want) << x << ", " << y;
    }
  }
  g_fullScreenActive = 0;
  g_surfaceIs565 = 0;
}

TEST_F(CursorTest, TheTimerDoesNothingWhenItShouldNot) {
  g_cursorTimerId = 7;
  PaintFrame();
  pointAt(50, 60);
  PresentFrame();
  const int xy[2] = {300, 200};
  platform::OverrideMouseClientPosition(xy);
  struct Case {
    const char* name;
    uint32_t id;
    uintptr_t userData;
    bool audioBusy;
  } cases[] = {
      {"another timer", 8, 1, false},
      {"other user data", 7, 0, false},
      {"audio busy", 7, 1, true},
  };
  for (const Case& c : cases) {
    if (c.audioBusy) BeginAudioBusy();
    OnMouseTimer(c.id, c.userData);
    if (c.audioBusy) EndAudioBusy();
    PresentPendingCursor();
    int hotX = 0, hotY = 0;
    GetCursorPosition(hotX, hotY);
    EXPECT_EQ(hotX, 50) << c.name;
    EXPECT_EQ(m_presenter->reshows(), 0) << c.name;
  }
  // A skipped run is not queued: the next run simply finds the move.
  OnMouseTimer(7, 1);
  PresentPendingCursor();
  EXPECT_EQ(m_presenter->reshows(), 1);
}

TEST_F(CursorTest, NothingIsComposedWhileTheMouseThreadIsOffOrTheWindowGoes) {
  g_cursorTimerId = 7;
  PaintFrame();
  pointAt(50, 60);
  PresentFrame();
  const std::vector<uint16_t> shown = m_presenter->pixels();
  const int xy[2] = {300, 200};
  platform::OverrideMouseClientPosition(xy);
  g_optMouseThread = 0;
  DrawCursor(true);
  g_optMouseThread = 1;
  g_suppressConnectionLost = true;
  DrawCursor(true);
  g_suppressConnectionLost = false;
  EnableCursorDrawing(0);
  OnMouseTimer(7, 1);
  DrawCursor(true);
  EXPECT_EQ(m_presenter->reshows(), 0);
  EXPECT_EQ(m_presenter->pixels(), shown);
  // Frames still carry the cursor with the thread off: it moves with each presented frame.
  EnableCursorDrawing(1);
  g_optMouseThread = 0;
  PresentFrame();
  const ExpectedPicture picture = PictureOfArt(kPeacePointerArt);
  ASSERT_NE(picture.at(2, 6), 0);
  EXPECT_EQ(m_presenter->pixel(299 + 2, 199 + 6), picture.at(2, 6));
  g_optMouseThread = 1;
}

// The real timer with the main loop's passes: while the pointer stays still the timer has nothing to
// do (and rests), yet each move after it is composed over the frame as the passes come, the cursor
// kind changing alone is shown too, and the timer ends when stopped while it rests.
std::atomic<int> g_cursorTicks{0};
void CountedMouseTimer(uint32_t id, uintptr_t userData) {
  ++g_cursorTicks;
  OnMouseTimer(id, userData);
}

TEST_F(CursorTest, AfterTheStillPointerEachMoveIsShownAsThePassesCome) {
  PaintFrame();
  pointAt(50, 60);
  PresentFrame();
  {
    std::lock_guard<std::recursive_mutex> hold(g_presentLock);
    g_cursorTimerId = platform::StartPeriodicTimer(25, CountedMouseTimer, 1);
  }
  // Passes of the main loop until the condition holds; false after a generous limit.
  auto passUntil = [](auto done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      PresentPendingCursor();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  const int seenTicks = g_cursorTicks.load();
  ASSERT_TRUE(passUntil([&] { return g_cursorTicks.load() > seenTicks; }));  // the still pointer's tick
  const int moves[][2] = {{300, 200}, {301, 200}, {20, 400}};
  for (const auto& move : moves) {
    const int reshows = m_presenter->reshows();
    platform::OverrideMouseClientPosition(move);
    ASSERT_TRUE(passUntil([&] { return m_presenter->reshows() > reshows; })) << move[0] << ", " << move[1];
    int hotX = 0, hotY = 0;
    GetCursorPosition(hotX, hotY);
    EXPECT_EQ(hotX, move[0]);
    EXPECT_EQ(hotY, move[1]);
    const ExpectedPicture picture = PictureOfArt(kPeacePointerArt);
    for (int y = move[1] - 1; y < move[1] - 1 + picture.height; ++y) {
      for (int x = move[0] - 1; x < move[0] - 1 + picture.width; ++x) {
        ASSERT_EQ(m_presenter->pixel(x, y), PatternWithPicture(picture, move[0] - 1, move[1] - 1, x, y));
      }
    }
    const int ticks = g_cursorTicks.load();
    ASSERT_TRUE(passUntil([&] { return g_cursorTicks.load() > ticks; }));
  }
  // The kind changes with the pointer still (the wait cursor): the new picture is composed.
  const int reshows = m_presenter->reshows();
  PushWaitCursor();
  ASSERT_TRUE(passUntil([&] { return m_presenter->reshows() > reshows; }));
  EXPECT_EQ(GetCursorPictureIndex(), kWaitCursorKind + kPeaceCursorOffset);
  PopWaitCursor();
  StopCursorTimer();
  EXPECT_EQ(g_cursorTimerId, 0u);
}

TEST_F(CursorTest, TheTimerAndPresentedFramesTogetherEndWithoutDeadlock) {
  PaintFrame();
  pointAt(10, 10);
  std::atomic<bool> finished{false};
  std::thread mainRole([&] {
    {
      std::lock_guard<std::recursive_mutex> hold(g_presentLock);
      g_cursorTimerId = platform::StartPeriodicTimer(1, OnMouseTimer, 1);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
      const int xy[2] = {(i * 37) % 700 - 30, (i * 53) % 540 - 30};
      platform::OverrideMouseClientPosition(xy);
      if (i % 3 == 0) PresentFrame();
      PresentPendingCursor();
      if (i % 7 == 0) {
        BeginAudioBusy();
        EndAudioBusy();
      }
    }
    StopCursorTimer();
    finished = true;
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!finished && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!finished) {
    std::fprintf(stderr, "the cursor timer and the frames deadlocked\n");
    std::abort();
  }
  mainRole.join();
  EXPECT_EQ(g_cursorTimerId, 0u);
  // The last frame and the back buffer agree once the cursor is taken out: the world is untouched.
  for (int y = 0; y < kScreenH; y += 7) {
    for (int x = 0; x < kScreenW; x += 5) ASSERT_EQ(g_backBuffer[RingIndexOf(x, y)], Pattern(x, y));
  }
}

}  // namespace
