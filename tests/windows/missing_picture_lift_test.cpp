// Lifting an item whose picture the data lacks, through the user's hand: the picture that hangs at
// the pointer is the data's first static picture (static art 0) at its own size, whichever window the
// item is lifted from, and the lift costs no more than any other. A picture whose header claims more
// than a screen makes a picture no larger than the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "datagen/art.h"
#include "datagen/dataset.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/installation.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/art_cache.h"
#include "graphics/fonts.h"
#include "graphics/rle_art.h"
#include "gump/gump.h"
#include "hand_fixture.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "support/base_dir.h"
#include "support/heap_in_use.h"
#include "support/screen_text.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "view/view_fixture.h"
#include "windows/container_gump.h"
#include "windows/paperdoll_gump.h"
#include "world/object_gumps.h"
#include "world/tile_data.h"

namespace {

using G = datagen::SceneGraphics;
using namespace handtest;
using testsupport::B16;

// Gold: the picture of one coin, of a few and of a pile.
constexpr uint16_t kGold = 0x0EED;
constexpr uint32_t kWornShirt = 0x40000801, kPack = 0x40000802, kCoins = 0x40000803;
constexpr uint32_t kPlayer = testsupport::kTestPlayerSerial;
// What one input may make the client hold.
constexpr size_t kInputHeapBound = size_t{64} << 20;

// Coins as a window shows a few of them or a pile.
datagen::AsciiArt Coins(int width, int height) {
  datagen::AsciiArt art;
  art.legend = {{'y', 0x6A40}};
  art.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'y'));
  return art;
}

// A static picture whose header claims `width` columns and `height` rows, every row an empty run list
// (one end marker all the rows share): a few bytes that pass every check of the format.
std::vector<uint8_t> ClaimingRleArt(uint16_t width, uint16_t height) {
  std::vector<uint8_t> record;
  datagen::PutU32(record, 0);
  datagen::PutU16(record, width);
  datagen::PutU16(record, height);
  for (int row = 0; row < height; ++row) datagen::PutU16(record, 0);
  datagen::PutU16(record, 0);
  datagen::PutU16(record, 0);
  return record;
}

// The data set in the test's base directory with what a case changes of its art, the data set's gump
// art, and its tile data with gold a pile that lifts part by part.
class MissingPictureLiftTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    viewtest::ResetView();
    screen = std::make_unique<testsupport::PresentedScreen>();
    // The amount chooser writes the amount.
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  }
  void TearDown() override {
    DestroyDragGump(g_liftedItem.dragGump);
    DestroyAllGumps();
    FreeDeadGumps();
    g_liftedItem = {};
    g_itemHeld = 0;
    screen.reset();
    FreeFonts();
    CloseDataFiles();
    GetArtCache().clear();
    HandTest::TearDown();
    viewtest::ResetView();
  }

  void writeData(const std::function<void(datagen::ArtFiles&)>& change) {
    const std::string folder = m_dir.path();
    ASSERT_TRUE(datagen::WriteMinimalInstallation(folder));
    datagen::ArtFiles art = datagen::SampleArtFiles();
    change(art);
    ASSERT_TRUE(datagen::WriteArtFiles(folder, art));
    ASSERT_TRUE(datagen::WriteGumpFiles(folder, datagen::SampleGumpArt()));
    datagen::TileDataFile tiles;
    for (const datagen::TileDataItemEntry& e : datagen::DataSetItemTiles()) tiles.setItem(e);
    for (const datagen::TileDataLandEntry& e : datagen::DataSetLandTiles()) tiles.setLand(e);
    tiles.setItem({kGold, kTileStackable, 0, 0, 0, 0, 0, 0, 0, "gold coin"});
    ASSERT_TRUE(datagen::WriteFile(folder, "tiledata.mul", tiles.encode()));
    testsupport::UseBaseDirectory(folder);
    LoadTileData();
    OpenDataFiles();
    GetArtCache().clear();
  }

  // A point of the screen where the mouse finds the window and `on` holds for the window's point.
  static bool pointOn(Gump* window, const std::function<bool(int, int)>& on, int& x, int& y) {
    int left = 0, top = 0;
    GetGumpAbsolutePosition(window, left, top);
    for (int ly = 0; ly < window->height; ++ly) {
      for (int lx = 0; lx < window->width; ++lx) {
        x = left + lx;
        y = top + ly;
        if (x >= 0 && y >= 0 && x < 640 && y < 480 && GumpUnderPoint(x, y, nullptr, true) == window && on(lx, ly))
          return true;
      }
    }
    return false;
  }
  void type(int code) { MainWndProc(platform::WindowMessage{platform::Msg::Char, static_cast<uint32_t>(code), 1, 0, 0}); }

  // The player's own paperdoll wearing a shirt; a press on the shirt, then a move: the shirt is lifted.
  void liftFromPaperdoll() {
    handle(testsupport::EquipItemMessage(kWornShirt, G::kShirt, 0, 5, kPlayer, 0));
    Bytes open(66, 0);
    open[0] = 0x88;
    open[4] = static_cast<uint8_t>(kPlayer);
    handle(open);
    PaperdollGump* paperdoll = FindPaperdollOf(kPlayer);
    ASSERT_NE(paperdoll, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(paperdoll, [&](int lx, int ly) { return paperdoll->layerAt(lx, ly, false) == 5; }, x, y))
        << "the shirt is drawn on the paperdoll";
    press(x, y);
    lift([&] { moveTo(pointer.x = x + 10, pointer.y = y + 10); });
  }

  // A backpack's window holding a pile of six coins; a press on the pile and a move open the amount
  // chooser, in which the user types 1 and Enter: one coin is lifted.
  void liftFromContainer() {
    groundItem(kPack, G::kContainer);
    handle(Cat({{0x24}, B32(kPack), B16(60)}));
    handle(testsupport::ContainerItemMessage({kCoins, kGold, 0, 6, 60, 60, kPack, 0}));
    Gump* window = FindGumpForObject(FindObjectBySerial(kPack), false, false, g_gumpListHead, false);
    ASSERT_TRUE(window != nullptr && window->isContainerGump()) << "the backpack's window opened";
    auto* box = static_cast<ContainerGump*>(window);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(window, [&](int lx, int ly) { return box->itemAt(lx, ly) == find(kCoins); }, x, y))
        << "the pile is drawn in the window";
    press(x, y);
    moveTo(x + 10, y + 10);
    release(x + 10, y + 10);
    Gump* chooser = find(kCoins)->amountGump.get();
    ASSERT_NE(chooser, nullptr) << "the amount chooser opened";
    ASSERT_TRUE(pointOn(chooser, [](int lx, int ly) { return lx < 20 && ly > 30; }, x, y));
    press(x, y);
    release(x, y);
    pointer = {x, y};
    type('1');
    lift([&] { type(13); });
  }

  // The input that lifts, with what it made the client hold.
  void lift(const std::function<void()>& input) {
    const size_t before = testsupport::HeapInUse();
    input();
    grown = testsupport::HeapInUse() - std::min(before, testsupport::HeapInUse());
  }

  // The frame with the carried picture against the same frame without it: the pixels it changes.
  struct Shown {
    Rect box{0, 0, 0, 0};       // around every changed pixel
    std::vector<uint16_t> at;   // the frame with the picture
  };
  Shown carriedPicture() {
    Shown shown;
    Gump* drag = g_liftedItem.dragGump.get();
    if (drag == nullptr) return shown;
    screen->take();
    std::vector<uint16_t> without(640 * 480);
    shown.at.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) shown.at[size_t(y) * 640 + x] = screen->at(x, y);
    drag->active = false;
    screen->take();
    drag->active = true;
    Rect& b = shown.box;
    b = {640, 480, 0, 0};
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen->at(x, y) == shown.at[size_t(y) * 640 + x]) continue;
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
      }
    }
    if (b.left >= b.right) b = {0, 0, 0, 0};
    return shown;
  }

  std::unique_ptr<testsupport::PresentedScreen> screen;
  Point pointer{0, 0};
  size_t grown = 0;
};

// The shirt without its picture lifted from the paperdoll, and one coin without its picture lifted out of
// a pile in a backpack's window: static art 0 hangs at the pointer, centred on it, pixel for pixel.
TEST_F(MissingPictureLiftTest, AnItemWithoutAPictureHangsAtThePointerAsStaticArtZero) {
  struct Case {
    const char* name;
    std::function<void(datagen::ArtFiles&)> art;
    std::function<void()> lift;
    Bytes request;
  };
  const Case cases[] = {
      {"a worn shirt from the paperdoll", [](datagen::ArtFiles& a) { a.records.erase(0x4000 + G::kShirt); },
       [this] { liftFromPaperdoll(); }, Lift(kWornShirt, 0)},
      {"one coin of a pile in a backpack's window",
       [](datagen::ArtFiles& a) {
         a.records[0x4000 + kGold + 1] = datagen::EncodeRleArt(Coins(8, 6));
         a.records[0x4000 + kGold + 2] = datagen::EncodeRleArt(Coins(14, 10));
       },
       [this] { liftFromContainer(); }, Lift(kCoins, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeData(c.art);
    sent.clear();
    c.lift();
    if (HasFatalFailure()) return;
    EXPECT_EQ(sent, std::vector<Bytes>{c.request});
    EXPECT_LT(grown, kInputHeapBound) << "bytes the lift made the client hold";
    const uint16_t* fallback = GetArtImage(kStaticArtBase);
    ASSERT_NE(fallback, nullptr) << "the data set has static art 0";
    const int w = RleArtWidth(fallback), h = RleArtHeight(fallback);
    const Rect picture{pointer.x - w / 2, pointer.y - h / 2, pointer.x - w / 2 + w, pointer.y - h / 2 + h};
    const Shown shown = carriedPicture();
    EXPECT_TRUE(shown.box.left >= picture.left && shown.box.top >= picture.top && shown.box.right <= picture.right &&
                shown.box.bottom <= picture.bottom && !shown.box.isEmpty())
        << "the carried picture changes " << shown.box << ", static art 0 at the pointer covers " << picture;
    for (int y = 0; y < h && !shown.at.empty(); ++y) {
      for (int x = 0; x < w; ++x) {
        const uint16_t ink = GetRleImagePixel(fallback, x, y);
        if (ink != 0) {
          EXPECT_EQ(shown.at[size_t(picture.top + y) * 640 + picture.left + x], ink) << x << "," << y;
        }
      }
    }
    TearDown();
    SetUp();
  }
}

// Static art 0 itself claiming more columns than any screen, with no more bytes than a row table: the
// picture at the pointer is no wider than the screen, and the lift holds no more than an input may.
TEST_F(MissingPictureLiftTest, AFallbackClaimingMoreThanAScreenMakesAPictureNoLargerThanTheScreen) {
  writeData([](datagen::ArtFiles& a) {
    a.records.erase(0x4000 + G::kShirt);
    a.records[0x4000] = ClaimingRleArt(0xFFFF, 2000);
  });
  liftFromPaperdoll();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(sent, std::vector<Bytes>{Lift(kWornShirt, 0)});
  EXPECT_LT(grown, kInputHeapBound) << "bytes the lift made the client hold";
  Gump* drag = g_liftedItem.dragGump.get();
  ASSERT_NE(drag, nullptr);
  EXPECT_TRUE(drag->width <= 640 && drag->height <= 480)
      << "the carried picture is " << drag->width << " x " << drag->height;
}

}  // namespace
