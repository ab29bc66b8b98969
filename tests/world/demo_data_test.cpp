// The generated data set against what the demo server shows a player (testsupport::
// CollectDemoObjects): every item it shows has a name, so has every graphic of the map, its statics
// and the multis' pieces, in every language the data set writes; and every figure it places is drawn
// in every action the client plays for it, its clothes and its mount with it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/random.h"
#include "datagen/dataset.h"
#include "datagen/multi_data.h"
#include "datagen/terrain_area.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "l10n/cliloc.h"
#include "l10n/language.h"
#include "support/base_dir.h"
#include "support/demo_objects.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/anim_blitters.h"
#include "world/anim_records.h"
#include "world/animated_mobiles.h"
#include "world/body_conversion.h"
#include "world/mobile_steps.h"
#include "world/multi_components.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_fixture.h"
#include "world/world_objects.h"

namespace {

constexpr int kSceneW = 96, kSceneH = 96;
constexpr uint16_t kSceneBackground = 0x7FFF;
constexpr int kBackpackLayer = 21;  // never drawn on a figure in the world

class DemoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    testsupport::UseBaseDirectory(m_dir.path());
    OpenDataFiles();
    LoadTileData();
    ASSERT_TRUE(LoadMobileTypeTable());
    testsupport::ResetWorldModel();
    g_getTickCount = worldtest::FakeTick;
    SetBlitTarget(m_pixels.data(), kSceneW);
    g_viewOffset = {0, 0};
    for (int h = 0; h < kHueCount; ++h)
      for (int c = 0; c < 32; ++c) g_hueTable[h].colors[c] = static_cast<uint16_t>(0x0400 + h);
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    ClearAnimRecords();
    FreeTileData();
    CloseDataFiles();
    g_mobileTypes.clear();
    SetBlitTarget(nullptr, 0);
    for (HueEntry& e : g_hueTable) e = HueEntry{};
  }

  testsupport::TempDir m_dir;
  std::vector<uint16_t> m_pixels = std::vector<uint16_t>(kSceneW * kSceneH, kSceneBackground);
};

// The plate over an item shows its tile data name; a shop row and a property popup without the
// server's list show the localised name 1020000 + graphic.
TEST_F(DemoDataTest, EveryItemTheDemoShowsHasANameOnItsPlateAndInItsRows) {
  const testsupport::DemoObjects demo = testsupport::CollectDemoObjects();
  ASSERT_GT(demo.itemGraphics.size(), 10u);
  ShutdownLanguage();  // the texts of this data set, whatever an earlier test loaded
  InitLanguage();
  for (uint16_t graphic : demo.itemGraphics) {
    EXPECT_STRNE(FormatTileName(graphic, false), "") << "graphic " << graphic << " has no tile data name";
    WideString name;
    EXPECT_GT(GetCliloc(name, static_cast<int32_t>(1020000 + graphic), true).length(), 0)
        << "graphic " << graphic << " has no localised name";
  }
  ShutdownLanguage();
}

// The graphics the map shows: its land tiles and the items among its statics, with the diff files
// read and without (a server may send either), and every piece of every multi.
struct MapGraphics {
  std::set<uint16_t> land, items;
};

MapGraphics GraphicsOfTheMapAndTheMultis() {
  MapGraphics found;
  InitTerrain();
  const int32_t blocks = g_terrain.blocksAcross * g_terrain.blocksDown;
  for (const int diffs : {0, 1}) {
    SetDiffCounts(0, diffs, diffs);
    LoadDiffLists();
    for (int32_t block = 0; block < blocks; ++block) {
      if (const uint8_t* cells = GetMapBlock(block)) {
        for (int cell = 0; cell < 64; ++cell) found.land.insert(static_cast<uint16_t>(cells[4 + 3 * cell] | cells[5 + 3 * cell] << 8));
      }
      uint32_t length = 0;
      const uint8_t* statics = GetStaticsBlock(block, &length, nullptr);
      for (uint32_t at = 0; statics != nullptr && at + 7 <= length; at += 7)
        found.items.insert(static_cast<uint16_t>(statics[at] | statics[at + 1] << 8));
    }
  }
  SetDiffCounts(0, 0, 0);
  LoadDiffLists();
  for (int multi = 0; multi < 0x4000; ++multi) {
    for (const MultiRecord& piece : GetMultiData(multi)) found.items.insert(piece.graphic);
  }
  return found;
}

bool HasDigit(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

// A click on a static shows its localised name over it and in the journal; a name plate and the
// tile data name the land and the items (a multi's first piece names its building's own item).
// Each language file is read alone, as the client reads it over the English one.
TEST_F(DemoDataTest, EveryGraphicOfTheMapItsStaticsAndTheMultisIsNamedInEveryLanguage) {
  const MapGraphics map = GraphicsOfTheMapAndTheMultis();
  // The building's walls and the hut's pieces are among them.
  ASSERT_TRUE(map.items.count(datagen::area::kWall));
  ASSERT_TRUE(map.items.count(datagen::kHutFloor));
  ASSERT_TRUE(map.land.count(datagen::area::kGrass));
  for (uint16_t tile : map.land) {
    const std::string name(GetLandTileData(tile).name, strnlen(GetLandTileData(tile).name, kTileNameSize));
    EXPECT_NE(name, "") << "land tile " << tile << " has no tile data name";
    EXPECT_FALSE(HasDigit(name)) << "land tile " << tile << ": " << name;
  }
  for (const char* language : {"enu", "deu"}) {
    SCOPED_TRACE(language);
    MegaCliloc names;
    names.load((std::string("cliloc.") + language).c_str());
    ASSERT_GT(names.size(), 0u);
    for (uint16_t graphic : map.items) {
      const std::string tileName = FormatTileName(graphic, false);
      EXPECT_NE(tileName, "") << "graphic " << graphic << " has no tile data name";
      EXPECT_FALSE(HasDigit(tileName)) << "graphic " << graphic << ": " << tileName;
      const WideString name = names.lookup(static_cast<int32_t>(1020000 + graphic), true);
      EXPECT_GT(name.length(), 0) << "graphic " << graphic << " has no localised name";
      const std::u16string text(name.c_str(), static_cast<size_t>(name.length()));
      EXPECT_EQ(text.find_first_of(u"0123456789"), std::u16string::npos) << "graphic " << graphic;
    }
  }
}

// What a figure shows, drawn into a clean buffer.
struct Drawn {
  std::vector<uint16_t> pixels;
  bool operator==(const Drawn&) const = default;
};

// A figure of the demo as the client keeps it: its body, its clothes and its mount.
class DemoFigure {
 public:
  DemoFigure(const testsupport::DemoMobile& demo, uint32_t serial) {
    m_mobile = new Mobile(serial, demo.body, 0);
    m_mobile->direction = 3;
    m_mobile->columnKey = 2;  // x0 = 45
    m_mobile->rowKey = 2;     // base line = 64
    for (const auto& [layer, graphic] : demo.worn) wear(layer, graphic);
  }
  // The mobile releases what it wears.
  ~DemoFigure() { m_mobile->release(); }
  DemoFigure(const DemoFigure&) = delete;
  DemoFigure& operator=(const DemoFigure&) = delete;
  Mobile& mobile() { return *m_mobile; }

  // The picture with every piece worn, and with one layer left off.
  Drawn draw(std::vector<uint16_t>& buffer, int leftOff = -1) {
    Item* kept = nullptr;
    if (leftOff >= 0) std::swap(kept, m_mobile->layers[leftOff]);
    m_mobile->mounted = KZ_IS_VALID(m_mobile->layers[kMountLayer]) ? 1 : 0;
    std::fill(buffer.begin(), buffer.end(), kSceneBackground);
    m_mobile->draw({0, 0, kSceneW, kSceneH});
    if (leftOff >= 0) std::swap(kept, m_mobile->layers[leftOff]);
    return {buffer};
  }

 private:
  void wear(uint8_t layer, uint16_t graphic) {
    if (layer > kMountLayer) return;  // a vendor's stock and the like are not drawn
    auto* item = new Item();
    item->graphic = graphic;
    m_mobile->layers[layer] = item;
  }
  Mobile* m_mobile = nullptr;
};

// What the client plays on a figure: a state it shows (standing, walking, running, in peace or war)
// or an action (an idle one, a death, one the server asks for), with the frames it draws.
struct Play {
  std::string name;
  bool standing = true, running = false, war = false;
  int action = -1;  // -1: the state's own cycle
  int frames = 9;   // the step counter's values the cycle shows (walking cycles of ten frames show nine)
};

// The idle actions the client chooses for a figure: the random draw tried from many seeds.
std::vector<Play> IdleActionsOf(Mobile& mobile) {
  std::map<int, int> found;  // action: frames
  mobile.standing = 1;
  for (unsigned seed = 0; seed < 4000 && found.size() < 2; ++seed) {
    KzSrand(seed);
    mobile.lastMoveTime = worldtest::g_now - 60000;
    MaybePlayIdleAction(&mobile);
    if (!mobile.actionPlaying) continue;
    found[mobile.action] = mobile.actionFrameCount;
    RemoveAnimatedObject(&mobile, 0);
  }
  std::vector<Play> plays;
  for (const auto& [action, frames] : found) plays.push_back({"idle " + std::to_string(action), true, false, false, action, frames});
  return plays;
}

TEST_F(DemoDataTest, EveryFigureTheDemoPlacesIsDrawnInEveryActionTheClientPlays) {
  const testsupport::DemoObjects demo = testsupport::CollectDemoObjects();
  const std::vector<Play> states = {
      {"standing", true, false, false},       {"walking", false, false, false},
      {"running", false, true, false},        {"standing in war", true, false, true},
      {"walking in war", false, false, true}, {"running in war", false, true, true},
  };
  int figures = 0;
  uint32_t serial = 0x700;
  for (const testsupport::DemoMobile& placed : demo.mobiles) {
    if (placed.body == 0) continue;
    ++figures;
    DemoFigure figure(placed, serial++);
    Mobile& m = figure.mobile();
    std::vector<Play> plays = states;
    // A rider plays no idle action.
    if (!KZ_IS_VALID(m.layers[kMountLayer])) {
      const std::vector<Play> idle = IdleActionsOf(m);
      EXPECT_FALSE(idle.empty()) << "body " << placed.body << " never plays an idle action";
      plays.insert(plays.end(), idle.begin(), idle.end());
    }
    // The death the server starts on a mobile: falling forwards and backwards.
    for (int fall : {0, 1}) {
      m.startDeath(0, fall);
      plays.push_back({"death " + std::to_string(fall), true, false, false, m.action, m.actionFrameCount});
      // Ended here without the release that ends a death.
      m.deathStarted = 0;
      RemoveAnimatedObject(&m, 0);
    }
    for (const testsupport::DemoObjects::Action& a : demo.actions)
      if (a.serial == placed.serial) plays.push_back({"server action " + std::to_string(a.action), true, false, false, a.action, a.frames});

    for (const Play& play : plays) {
      m.standing = play.standing ? 1 : 0;
      m.running = play.running ? 1 : 0;
      m.warMode = play.war ? 1 : 0;
      for (int frame = 0; frame < play.frames; ++frame) {
        m.actionPlaying = play.action >= 0 ? 1 : 0;
        m.action = static_cast<uint16_t>(std::max(play.action, 0));
        m.actionFrame = static_cast<uint16_t>(frame);
        m.stepCounter = frame;
        const std::string what = "body " + std::to_string(placed.body) + " " + play.name + " frame " + std::to_string(frame);
        const Drawn whole = figure.draw(m_pixels);
        EXPECT_NE(whole, Drawn{std::vector<uint16_t>(kSceneW * kSceneH, kSceneBackground)})
            << what << ": nothing drawn";
        // Each piece worn shows: leaving it off changes the picture.
        for (const auto& [layer, graphic] : placed.worn) {
          if (layer > kMountLayer || layer == kBackpackLayer) continue;
          EXPECT_NE(figure.draw(m_pixels, layer), whole) << what << ": the piece on layer " << int(layer) << " (graphic "
                                                          << graphic << ") is not drawn";
        }
      }
    }
    m.actionPlaying = 0;
  }
  EXPECT_GE(figures, 5);
}

}  // namespace
