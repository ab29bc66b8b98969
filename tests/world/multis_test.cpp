// Multis: components built from the multi data and placed around their item, the cache of custom
// designs with its file, and the house revision message that decides whether a design is asked for.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "settings/login_servers.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "support/multi_data.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/terrain.h"
#include "world/top_surface.h"
#include "datagen/scene_graphics.h"
#include "world_fixture.h"

namespace {

using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// In decimal this is 1073742080, the form in which the cache file tests show it. In packets it
// appears as the bytes 40 00 01 00.
constexpr uint32_t kHouse = 0x40000100;

// Opens the sample multi data for each test and starts with an empty design cache. The cache and
// its size limit are global, so both are put back afterwards.
class MultisTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), datagen::SampleMultis());
    ASSERT_TRUE(data->ok);
    // Several tests overwrite the limit, so it is remembered before they run.
    savedCacheSize = g_optHouseCacheSize;
    g_multiCache.clear();
  }
  void TearDown() override {
    g_multiCache.clear();
    g_optHouseCacheSize = savedCacheSize;
    data.reset();
    WorldTest::TearDown();
  }
  // Multi ids are passed as graphics from 0x4000 upwards. Calling this again with the same serial
  // moves the existing item instead of making a second one.
  static Item* house(int multi, int x, int y, int z = 0, uint32_t serial = kHouse) {
    CreateOrUpdateObject(serial, 0x4000 + static_cast<uint32_t>(multi), 0, 1, static_cast<uint32_t>(x),
                         static_cast<uint32_t>(y), static_cast<uint32_t>(z), 0, 0, 0);
    return find(serial);
  }
  // What stands in the world at a cell: the graphics, the house item's included.
  static std::multiset<uint16_t> graphicsAt(int x, int y, int z) {
    std::multiset<uint16_t> found;
    // Walks the whole world list instead of one cell, so pieces left behind at an old position are
    // found too. The multiset keeps duplicates, which exposes a piece that was placed twice.
    for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
      if (s->x == x && s->y == y && s->z == z && s != g_player) found.insert(s->graphic);
    }
    return found;
  }
  // The serial comes first here, while the structure itself begins with the use count.
  static CustomHouseDesign design(uint32_t serial, int32_t revision, int x, int y, int z, int32_t uses,
                                  std::vector<DesignComponent> components) {
    return CustomHouseDesign{uses, serial, revision, x, y, z, std::move(components)};
  }

  std::unique_ptr<testsupport::OpenedMultiData> data;
  int32_t savedCacheSize = 300;
};

TEST_F(MultisTest, TheHutStandsAroundItsItemAndMovesWithIt) {
  Item* hut = house(datagen::kHutMulti, kPlayerX + 5, kPlayerY, 0);
  ASSERT_NE(hut, nullptr);
  // The item does not keep the graphic it was created with but takes one from the multi's records.
  EXPECT_EQ(hut->graphic, datagen::kMultiSign);
  EXPECT_FALSE(hut->isPickable());
  ASSERT_NE(hut->multiComponents, nullptr);
  EXPECT_EQ(hut->multiComponents->extent, 2);
  // These add up to 46, the number that the global component list must still hold after the move
  // below.
  EXPECT_EQ(hut->multiComponents->components.size(), 9u + 12u + 25u);
  struct Cell {
    int dx, dy, z;
    std::multiset<uint16_t> graphics;
  };
  // Offsets are relative to the item. The centre cell lists the sign as well because the item
  // itself is counted, and (3, 0) lies outside the extent of 2, so nothing stands there.
  const Cell cells[] = {
      {0, 0, 0, {datagen::kMultiSign, datagen::kHutFloor}},
      {0, 2, 0, {datagen::kHutDoor}},
      {-2, 0, 0, {datagen::kHutWall}},
      {2, 2, 20, {datagen::kHutRoof}},
      {3, 0, 0, {}},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(graphicsAt(kPlayerX + 5 + c.dx, kPlayerY + c.dy, c.z), c.graphics) << c.dx << "," << c.dy;
  }
  // Moved by the server: every piece goes along, nothing is left behind.
  house(datagen::kHutMulti, kPlayerX + 6, kPlayerY + 1, 5);
  // The door's offset is (0, 2), so an item at (+6, +1, 5) from the player puts it at (+6, +3, 5).
  EXPECT_EQ(graphicsAt(kPlayerX + 6, kPlayerY + 3, 5), std::multiset<uint16_t>{datagen::kHutDoor});
  EXPECT_TRUE(graphicsAt(kPlayerX + 5, kPlayerY + 2, 0).empty());
  // The count is the same as before the move, so the old pieces were not left in the list beside
  // new ones.
  EXPECT_EQ(g_multiComponentList.count, 46);
}

TEST_F(MultisTest, RecordsWithoutTheVisibleFlagAndIdsWithoutDataLeaveTheItemAlone) {
  struct Case {
    int multi;
    uint16_t graphic;
    bool hasList;
  };
  // A multi with records but no visible ones still gives the item a graphic and an empty list,
  // which makes it unpickable. An id without data gives no list, and the item stays pickable.
  for (const Case c : {Case{datagen::kHiddenMulti, datagen::kHutDoor, true}, Case{datagen::kEmptyMulti, 1, false}}) {
    Item* item = house(c.multi, kPlayerX + 3, kPlayerY, 0, kHouse + static_cast<uint32_t>(c.multi));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->graphic, c.graphic);
    EXPECT_EQ(item->multiComponents != nullptr, c.hasList);
    if (item->multiComponents) {
      EXPECT_TRUE(item->multiComponents->components.empty());
    }
    EXPECT_EQ(item->isPickable(), !c.hasList);
    EXPECT_EQ(item->x, kPlayerX + 3);
    EXPECT_EQ(g_multiComponentList.count, 0);
    // Both cases use the same cell, so the item is released before the next one is made.
    item->release();
  }
}

TEST_F(MultisTest, TheBaseBoundsAreTheRecordsExtremes) {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  ASSERT_TRUE(GetMultiBaseBounds(datagen::kTowerMulti, minX, minY, maxX, maxY));
  EXPECT_EQ(std::vector<int>({minX, minY, maxX, maxY}), std::vector<int>({-3, -3, 3, 3}));
  // An id without data and an id such as 999 are both reported by the return value, so callers
  // must check it before using the bounds.
  EXPECT_FALSE(GetMultiBaseBounds(datagen::kEmptyMulti, minX, minY, maxX, maxY));
  EXPECT_FALSE(GetMultiBaseBounds(999, minX, minY, maxX, maxY));
}

TEST_F(MultisTest, PatchRecordsAreReadInNetworkOrder) {
  // A record takes 12 bytes, high byte first: graphic, x, y and z with two bytes each, then four
  // bytes of flags. The 26 bytes here hold two records and two left over. The coordinates are
  // signed, so FF FB reads as -5.
  const Bytes wire{0x00, 0x64, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                   0x12, 0x34, 0xFF, 0xFF, 0x00, 0x03, 0xFF, 0xFB, 0x80, 0x00, 0x00, 0x00,
                   0xAA, 0xBB};  // a cut record at the end is no record
  std::vector<MultiRecord> r = ConvertMultiRecords(wire.data(), static_cast<int>(wire.size()));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].graphic, 0x64);
  EXPECT_EQ(r[0].x, 2);
  EXPECT_EQ(r[0].flags, 1u);
  EXPECT_EQ(r[1].graphic, 0x1234);
  EXPECT_EQ(r[1].x, -1);
  EXPECT_EQ(r[1].y, 3);
  EXPECT_EQ(r[1].z, -5);
  EXPECT_EQ(r[1].flags, 0x80000000u);
}

TEST_F(MultisTest, ADesignIsFoundOnlyWhereTheHouseStoodAndUsesStopAtFifty) {
  house(datagen::kHutMulti, kPlayerX + 5, kPlayerY, 0);
  house(datagen::kHutMulti, kPlayerX - 5, kPlayerY, 0, kHouse + 1);
  // Starting at 48 lets three lookups show both the counting and the cap: 49, 50 and 50 again. The
  // second design is inserted later and so stands in front until the first lookup moves this one
  // ahead.
  g_multiCache.insert(design(kHouse, 7, kPlayerX + 5, kPlayerY, 0, 48, {{0x10, 0, 0, 0, 0}}));
  g_multiCache.insert(design(kHouse + 1, 3, kPlayerX - 5, kPlayerY, 0, 1, {{0x10, 0, 0, 0, 0}}));
  // No design for a serial that is cached under another house: none, never the front one.
  EXPECT_EQ(g_multiCache.find(kHouse + 2), nullptr);
  for (int32_t expected : {49, 50, 50}) {
    CustomHouseDesign* d = g_multiCache.find(kHouse);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->serial, kHouse);
    EXPECT_EQ(d->useCount, expected);
    EXPECT_EQ(g_multiCache.designs().front().serial, kHouse);  // moved to the front
  }
  // The design was stored for kPlayerX + 5. The lookup compares that with where the house stands
  // now, so a matching serial is not enough.
  house(datagen::kHutMulti, kPlayerX + 6, kPlayerY, 0);  // the house moved
  EXPECT_EQ(g_multiCache.find(kHouse), nullptr);
}

TEST_F(MultisTest, EvictionKeepsTheProtectedFrontAndTakesTheLeastUsedOlderOne) {
  struct Case {
    int32_t limit;
    std::vector<int32_t> uses;  // front first; serials are 1, 2, ... in that order
    std::vector<uint32_t> kept;
  };
  // The protected part at the front is a tenth of the limit but at least one design: two for 20,
  // one for 3. Past it, the lowest use count goes first.
  const Case cases[] = {
      {3, {1, 5, 2, 2}, {1, 2, 3}},                 // ties: the later (older) one goes
      {3, {9, 1, 5, 7}, {1, 3, 4}},                 // the least used past the front
      {3, {0, 9, 9, 9}, {1, 2, 3}},                 // the front design is protected
      {20, std::vector<int32_t>(21, 4), {}},         // two protected; the last goes
      {0, {3, 1}, {1}},                             // a size of 0 counts as 1
      {1, {5}, {1}},
  };
  for (const Case& c : cases) {
    g_multiCache.clear();
    // A high limit while filling keeps insert from evicting anything before the whole list is in
    // place.
    g_optHouseCacheSize = 10000;
    // Each insert goes to the front, so filling from the back leaves serial 1 first and the use
    // counts in the order they are written above.
    for (size_t i = c.uses.size(); i-- > 0;) {
      g_multiCache.insert(design(static_cast<uint32_t>(i + 1), 0, 0, 0, 0, c.uses[i], {{1, 0, 0, 0, 0}}));
    }
    g_optHouseCacheSize = c.limit;
    g_multiCache.trim();
    std::vector<uint32_t> kept;
    for (const CustomHouseDesign& d : g_multiCache.designs()) kept.push_back(d.serial);
    std::vector<uint32_t> expected = c.kept;
    // An empty list stands for serials 1 to 20, which is what remains when only the last of 21
    // goes.
    if (expected.empty()) {
      for (uint32_t s = 1; s <= 20; ++s) expected.push_back(s);
    }
    EXPECT_EQ(kept, expected) << "limit " << c.limit;
  }
}

TEST_F(MultisTest, TheFileHoldsEveryDesignAndEachSaveAgesTheUseCounts) {
  // Inserted first, so it is written second, as the file follows the cache's order from the front.
  g_multiCache.insert(design(0x40000200, 4, 1500, 1600, -5, 1, {{0x1F6, 0, 0, 0, 0}, {0x64, 0x21, -1, 2, 7}}));
  g_multiCache.insert(design(0x40000100, 12, 1000, 1001, 0, 3, {{0x1F5, 0, 0, 0, 0}}));
  const std::string first = g_multiCache.save();
  // A header line holds serial, revision, number of pieces, x, y, z and use count. Each piece line
  // holds graphic, hue, x, y and z. The use counts 3 and 1 are written as 2 and 0.
  EXPECT_EQ(first,
            " ver 5\n"
            "1073742080\t12\t1\t1000\t1001\t0\t2\n"
            "501\t0\t0\t0\t0\n"
            "1073742336\t4\t2\t1500\t1600\t-5\t0\n"
            "502\t0\t0\t0\t0\n"
            "100\t33\t-1\t2\t7\n");
  // Saving lowers the counts in memory too, not just in the text.
  EXPECT_EQ(g_multiCache.designs().front().useCount, 2);
  // Read back, the cache writes the same designs (aged once more).
  MultiCache copy;
  copy.load(first);
  // The second save lowers 2 to 1 and 0 to -1, so ageing does not stop at zero.
  std::string second = copy.save();
  EXPECT_EQ(second.substr(second.find("1073742080")), std::string("1073742080\t12\t1\t1000\t1001\t0\t1\n"
                                                                    "501\t0\t0\t0\t0\n"
                                                                    "1073742336\t4\t2\t1500\t1600\t-5\t-1\n"
                                                                    "502\t0\t0\t0\t0\n"
                                                                    "100\t33\t-1\t2\t7\n"));
}

TEST_F(MultisTest, ReadingSkipsWhatDoesNotParseAndStopsAtAnOlderVersion) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> serials;
    std::vector<size_t> counts;
  };
  // A header's count tells how many piece lines belong to it, and lines that do not parse are
  // skipped without being counted. A design whose count is 0 or far too large is dropped, and so
  // is one that the text ends before completing. An older version line stops the reading but keeps
  // the designs read before it.
  const Case cases[] = {
      {"no version line", "7\t1\t1\t0\t0\t0\t1\n5\t0\t0\t0\t0\n", {7}, {1}},
      {"older version", "8\t1\t1\t0\t0\t0\t1\n5\t0\t0\t0\t0\n ver 4\n7\t1\t1\t0\t0\t0\t1\n5\t0\t0\t0\t0\n", {8}, {1}},
      {"blank and bad lines", " ver 5\n\r\n\nbad\n7\t1\t2\t0\t0\t0\t1\nx\n5\t0\t0\t0\t0\n\n6\t0\t1\t1\t1\n", {7}, {2}},
      {"count of zero", " ver 5\n7\t1\t0\t0\t0\t0\t1\n9\t1\t1\t0\t0\t0\n5\t0\t0\t0\t0\n", {9}, {1}},
      {"count too large", " ver 5\n7\t1\t99999999\t0\t0\t0\t1\n9\t1\t1\t0\t0\t0\n5\t0\t0\t0\t0\n", {9}, {1}},
      {"unfinished at the end", " ver 5\n9\t1\t1\t0\t0\t0\n5\t0\t0\t0\t0\n7\t1\t3\t0\t0\t0\t1\n5\t0\t0\t0\t0\n", {9}, {1}},
      {"spaces between fields", " ver 5\n9 1 1 0 0 0 4\n5 0 0 0 0\n", {9}, {1}},
      // More pieces than the largest house holds: the first are kept, the rest read past.
      {"longer than any house",
       [] {
         // All 6000 piece lines must be read, though only 5556 are kept. Otherwise the surplus
         // lines would be taken for headers and design 9 would not be found correctly.
         std::string text = " ver 5\n7\t1\t6000\t0\t0\t0\t1\n";
         for (int i = 0; i < 6000; ++i) text += "5\t0\t1\t1\t" + std::to_string(i % 90) + "\n";
         return text + "9\t1\t1\t0\t0\t0\n5\t0\t0\t0\t0\n";
       }(),
       {7, 9},
       {5556, 1}},
  };
  for (const Case& c : cases) {
    MultiCache cache;
    cache.load(c.text);
    std::vector<uint32_t> serials;
    std::vector<size_t> counts;
    for (const CustomHouseDesign& d : cache.designs()) {
      serials.push_back(d.serial);
      counts.push_back(d.components.size());
    }
    EXPECT_EQ(serials, c.serials) << c.name;
    EXPECT_EQ(counts, c.counts) << c.name;
  }
  // Fields missing from a header keep 0, the use count 1.
  MultiCache cache;
  // The header has only serial, revision and piece count, so the position and the use count must
  // come from the defaults.
  cache.load("9\t2\t1\n5\t6\t7\t8\t9\n");
  ASSERT_EQ(cache.designs().size(), 1u);
  const CustomHouseDesign& d = cache.designs().front();
  EXPECT_EQ(d.useCount, 1);
  EXPECT_EQ(d.revision, 2);
  EXPECT_EQ(d.components[0].hue, 6);
  EXPECT_EQ(d.components[0].z, 9);
}

TEST_F(MultisTest, LoadingMoreDesignsThanTheLimitKeepsTheFirstTenth) {
  g_optHouseCacheSize = 20;
  std::string text = " ver 5\n";
  // The use counts run through 0 to 4. Design 1 has a count of 1, and 20 of the 40 must go
  // although only 15 others have a count of 0 or 1. It stays in front of better used ones only
  // because a tenth of 20, two designs, is protected.
  for (int i = 1; i <= 40; ++i) text += std::to_string(i) + "\t0\t1\t0\t0\t0\t" + std::to_string(i % 5) + "\n1\t0\t0\t0\t0\n";
  MultiCache cache;
  cache.load(text);
  ASSERT_EQ(cache.designs().size(), 20u);
  auto it = cache.designs().begin();
  EXPECT_EQ(it->serial, 1u);
  EXPECT_EQ((++it)->serial, 2u);
}

TEST_F(MultisTest, TheCacheFileLivesInThePlayersPathSafeFolder) {
  // The folder is built from the account, shard and character names, so all three globals have to
  // be set. A name that had to be altered ends in an underscore: "Sha/rd" becomes "Sha_rd_".
  std::snprintf(g_accountName, sizeof g_accountName, "%s", "acct");
  g_chosenShardName = "Sha/rd";
  struct Case {
    const char* character;
    const char* folder;
  };
  // Ordinary names give the desktop's own folder; separators and dots never leave it.
  for (const Case& c : {Case{"Hero", "Desktop/acct/Sha_rd_/Hero"}, Case{"../Hero", "Desktop/acct/Sha_rd_/Hero_"}}) {
    std::snprintf(g_characterName, sizeof g_characterName, "%s", c.character);
    // The folder is made before saving, so the test depends on the path and not on who creates it.
    std::filesystem::create_directories(m_dir.file(c.folder));
    g_multiCache.clear();
    g_multiCache.insert(design(77, 1, 2, 3, 4, 5, {{9, 0, 0, 0, 0}}));
    SaveMultiCache();
    // Binary mode keeps line ends as they were written, so the comparison is exact to the byte.
    std::ifstream in(m_dir.file(std::string(c.folder) + "/Multicache.dat"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), " ver 5\n77\t1\t1\t2\t3\t4\t4\n9\t0\t0\t0\t0\n") << c.character;
    g_multiCache.clear();
    LoadMultiCache();
    ASSERT_EQ(g_multiCache.designs().size(), 1u);
    // The count went from 5 to 4 on saving, and loading leaves it as it is.
    EXPECT_EQ(g_multiCache.designs().front().useCount, 4);
    // Removing the folder keeps the next character's case from finding this file.
    std::filesystem::remove_all(m_dir.file("Desktop"));
  }
  // The names are globals that the fixture does not reset.
  g_chosenShardName.clear();
  g_characterName[0] = '\0';
  g_accountName[0] = '\0';
}

TEST_F(MultisTest, AHouseRevisionAsksForTheDesignOnlyWhenTheCachedOneIsStale) {
  Item* hut = house(datagen::kHutMulti, kPlayerX + 5, kPlayerY, 0);
  g_multiCache.insert(design(kHouse, 7, kPlayerX + 5, kPlayerY, 0, 1,
                             {{0x1F5, 0, 0, 0, 0}, {0x64, 0x21, 1, 1, 0}, {0x65, 0, 0, 1, 7}}));
  // The cached revision matches, so the house is rebuilt from the cache and no request is sent.
  // The first piece at the centre becomes the item's own graphic, which is why three records give
  // two components.
  HandleHouseRevision(kHouse, 7);
  EXPECT_TRUE(sent.empty());
  // Rebuilt from the design: its two pieces and the item's own graphic.
  EXPECT_EQ(hut->graphic, 0x1F5);
  ASSERT_EQ(hut->multiComponents->components.size(), 2u);
  EXPECT_EQ(graphicsAt(kPlayerX + 6, kPlayerY + 1, 0), std::multiset<uint16_t>{0x64});
  EXPECT_EQ(graphicsAt(kPlayerX + 5, kPlayerY + 1, 7), std::multiset<uint16_t>{0x65});
  EXPECT_EQ(g_multiComponentList.count, 2);

  // Revision 8 differs from the cached 7, so the old design is removed and a new one requested.
  HandleHouseRevision(kHouse, 8);
  ASSERT_EQ(sent.size(), 1u);
  // The request is nine bytes long, as its second and third bytes say, and ends with the house's
  // serial, high byte first.
  EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x1E, 0x40, 0x00, 0x01, 0x00}));
  EXPECT_TRUE(g_multiCache.designs().empty());
  // A house the cache never held is asked for as well.
  HandleHouseRevision(kHouse + 5, 1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x1E, 0x40, 0x00, 0x01, 0x05}));
}

TEST_F(MultisTest, EditsChangeTheDesignAndItsRevision) {
  house(datagen::kHutMulti, kPlayerX + 5, kPlayerY, 0);
  g_multiCache.insert(design(kHouse, 7, kPlayerX + 5, kPlayerY, 0, 1, {{0x1F5, 0, 0, 0, 0}, {0x64, 0, 1, 1, 0}}));
  // Adding and removing each raise the revision by one, from 7 to 8 to 9. The removal that finds
  // nothing leaves it at 9.
  g_multiCache.addComponent(kHouse, {0x66, 0, 2, 2, 0});
  g_multiCache.removeComponent(kHouse, {0x64, 0, 1, 1, 0});
  g_multiCache.removeComponent(kHouse, {0x99, 0, 1, 1, 0});  // not held: nothing changes
  const CustomHouseDesign& d = g_multiCache.designs().front();
  EXPECT_EQ(d.revision, 9);
  ASSERT_EQ(d.components.size(), 2u);
  // The new piece was appended third and moved up to index 1 when 0x64 was taken out.
  EXPECT_EQ(d.components[1].graphic, 0x66);
}

}  // namespace

namespace {

using G = datagen::SceneGraphics;

class TopSurfaceTest : public worldtest::WorldTest {};

TEST_F(TopSurfaceTest, TheHighestVisibleObjectTopsTheCell) {
  // No map is open: the land's corners are all 0.
  const int x = kPlayerX + 4, y = kPlayerY;
  EXPECT_EQ(GetTopSurfaceZ(x, y), 0);
  // The item stands four cells east of the player, which is the cell being measured.
  groundItem(0x40000301, G::kHeavy, 4, 0);  // height 5 at z 0
  EXPECT_EQ(GetTopSurfaceZ(x, y), 5);
  CreateOrUpdateObject(0x40000302, G::kContainer, 0, 1, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 7, 0, 0, 0);
  EXPECT_EQ(GetTopSurfaceZ(x, y), 11);  // height 4 at z 7
  // The object still exists in the world but no longer counts once it is out of its cell, so the
  // top falls back to the item below, 0 + 5.
  find(0x40000302)->removeFromCell();  // hidden: not in its cell
  EXPECT_EQ(GetTopSurfaceZ(x, y), 5);
  // The neighbouring cell still shows the bare land, so objects raise only the cell they stand in.
  EXPECT_EQ(GetTopSurfaceZ(x + 1, y), 0);
}

}  // namespace
