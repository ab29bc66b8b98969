// The order of one cell's list while objects of every kind come and go at scrambled heights: land,
// items of each key rule, flat and standing pieces of a multi, figures filed by the sorted insertion
// (some from a neighbouring cell by their cell offset), corpses, and the bands of tall creatures.
// The cell grows past a few hundred objects and shrinks again, with and without land under it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/tiny_world.h"
#include "world/world_fixture.h"

namespace viewtest {
namespace {

using worldtest::kCreature;
using worldtest::kHuman;

constexpr uint16_t kCoin = 0x200;     // height 0
constexpr uint16_t kFloor = 0x201;    // tile flag 0x1 (behind what shares its height)
constexpr uint16_t kCrate = 0x202;    // height 5
constexpr uint16_t kSlab = 0x203;     // height 1: lies flat as a multi's piece
constexpr int kCellX = kPlayerX + 6, kCellY = kPlayerY + 4;

enum class Kind { Land, Coin, Floor, Crate, FlatPiece, LowFlatPiece, StandingPiece, Figure, ShiftedFigure, Corpse, Band };
constexpr Kind kKinds[] = {Kind::Land,          Kind::Coin,   Kind::Floor,         Kind::Crate,
                           Kind::FlatPiece,     Kind::LowFlatPiece, Kind::StandingPiece, Kind::Figure,
                           Kind::ShiftedFigure, Kind::Corpse, Kind::Band};

// One object of the cell as the insertion rule sees it.
struct Entry {
  WorldObject* object;  // what lies in the cell
  WorldObject* placed;  // what the test moves or takes away: the object, or a band's owner
  Kind kind;
  int key;
};

// The cell as the rule says it must be. General insertion: walk from the head, remembering the last
// object passed; a band stops at the first land and takes its key; a flat piece steps over the objects
// of its key; the others stop at the first higher key, land also at a non-land object of its own key.
// Sorted insertion (figures and corpses): after every object whose key is not larger.
class ExpectedCell {
 public:
  void insert(const Entry& entry) {
    Entry e = entry;
    size_t at = 0;
    if (e.kind == Kind::Band) {
      at = m_entries.size();
      for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == Kind::Land) {
          e.key = m_entries[i].key;
          at = i;
          break;
        }
      }
    } else if (e.kind == Kind::Figure || e.kind == Kind::ShiftedFigure || e.kind == Kind::Corpse) {
      while (at < m_entries.size() && m_entries[at].key <= e.key) ++at;
    } else {
      const bool flat = e.kind == Kind::FlatPiece || e.kind == Kind::LowFlatPiece;
      const bool land = e.kind == Kind::Land;
      for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& s = m_entries[i];
        if (flat && s.key == e.key) continue;
        if (e.key < s.key) break;
        if (e.key == s.key && land && s.kind != Kind::Land) break;
        at = i + 1;
      }
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), e);
  }
  void erase(size_t i) { m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i)); }
  const std::vector<Entry>& entries() const { return m_entries; }
  size_t lands() const {
    size_t n = 0;
    for (const Entry& e : m_entries) n += e.kind == Kind::Land ? 1 : 0;
    return n;
  }

 private:
  std::vector<Entry> m_entries;
};

// The key the rule gives an object of the kind at height z (the items' tile heights are the
// fixture's, figures are 15 high): land and background items one below, items and figures taller
// than 0 one above, corpses one above; a band takes its owner's (or the land's, which the rule's list
// gives it).
int KeyOf(Kind kind, int z) {
  switch (kind) {
    case Kind::Land:
    case Kind::Floor:
      return z - 1;
    case Kind::Coin:
    case Kind::LowFlatPiece:
      return z;
    default:
      return z + 1;
  }
}

class CellOrderTest : public TinyWorldTest {
 protected:
  void SetUp() override {
    TinyWorldTest::SetUp();
    loadTiles({{kCoin, 0},
               {kFloor, kTileBackground},
               {kCrate, 0, 5},
               {kSlab, 0, 1}});
    placePlayer(0, -3, -3);
  }

  // Puts a new object of the kind at height z into the cell, the way the world model does; returns
  // it as the cell holds it and the key the rule gives it.
  Entry place(Kind kind, int z) {
    switch (kind) {
      case Kind::Land: {
        auto* land = new LandTile();
        land->init(3, kCellX, kCellY, z);
        land->addToCell();
        return {land, land, kind, KeyOf(kind, z)};
      }
      case Kind::Coin:
      case Kind::Floor:
      case Kind::Crate:
      case Kind::FlatPiece:
      case Kind::LowFlatPiece:
      case Kind::StandingPiece: {
        auto* item = new StaticItem();
        const uint16_t graphic = kind == Kind::Coin || kind == Kind::LowFlatPiece ? kCoin
                                 : kind == Kind::Floor                            ? kFloor
                                 : kind == Kind::FlatPiece                        ? kSlab
                                                                                  : kCrate;
        item->graphic = item->displayGraphic = graphic;
        if (kind == Kind::FlatPiece || kind == Kind::LowFlatPiece || kind == Kind::StandingPiece)
          item->markMultiComponent();
        item->enterWorld(kCellX, kCellY, z);
        return {item, item, kind, KeyOf(kind, z)};
      }
      case Kind::Figure:
      case Kind::ShiftedFigure: {
        auto* figure = new Mobile(m_serial++, kHuman, 0);
        // A shifted figure stands one or two cells down-left and is filed in this cell by its offset.
        const int offset = kind == Kind::ShiftedFigure ? 1 + (m_serial & 1) : 0;
        figure->cellOffset = offset;
        figure->enterWorld(kCellX - offset, kCellY + offset, z);
        return {figure, figure, kind, KeyOf(kind, z)};
      }
      case Kind::Corpse: {
        auto* corpse = new ::Corpse(0x40000000 | m_serial++, 0x2006);
        corpse->x = kCellX;
        corpse->y = kCellY;
        corpse->z = static_cast<int16_t>(z);
        corpse->addToCell();
        return {corpse, corpse, kind, KeyOf(kind, z)};
      }
      case Kind::Band: {
        // A creature standing one cell up the screen reaches into this cell with one band.
        auto* creature = new TallMobile(m_serial++, kCreature, 0);
        creature->layOut(kBase + 30);
        creature->enterWorld(kCellX - 1, kCellY - 1, z);
        return {creature->bands, creature, kind, KeyOf(kind, z)};
      }
    }
    return {};
  }

  // Moves what the entry placed to height z: out of its cell and in again.
  static Entry move(const Entry& entry, int z) {
    Entry moved = entry;
    entry.placed->z = static_cast<int16_t>(z);
    entry.placed->addToCell();
    moved.key = KeyOf(entry.kind, z);
    if (entry.kind == Kind::Band) moved.object = static_cast<ContainerItem*>(entry.placed)->bands;
    return moved;
  }

  static std::vector<WorldObject*> listed() {
    std::vector<WorldObject*> objects;
    for (WorldObject* o = g_worldGrid.head(kCellX, kCellY); o != nullptr; o = o->cellNext) objects.push_back(o);
    return objects;
  }

  // The cell from its head and from its tail back, against the rule's list, keys included.
  static void expectCell(const ExpectedCell& expected, const std::string& step) {
    const std::vector<WorldObject*> objects = listed();
    const std::vector<Entry>& entries = expected.entries();
    ASSERT_EQ(objects.size(), entries.size()) << step;
    for (size_t i = 0; i < objects.size(); ++i) {
      ASSERT_EQ(objects[i], entries[i].object) << step << ": position " << i << " of " << objects.size();
      ASSERT_EQ(objects[i]->sortZ, entries[i].key) << step << ": position " << i;
    }
    size_t back = objects.size();
    for (WorldObject* o = objects.empty() ? nullptr : objects.back(); o != nullptr; o = o->cellPrev) {
      ASSERT_GT(back, 0u) << step;
      ASSERT_EQ(o, objects[--back]) << step;
    }
    ASSERT_EQ(back, 0u) << step;
  }

  uint32_t m_serial = 0x600;
};

TEST_F(CellOrderTest, ObjectsOfEveryKindAtScrambledHeightsKeepTheOrderTheRuleGives) {
  struct Run {
    unsigned seed;
    size_t largest;  // the cell fills to this many objects, empties to a few, and fills again
  };
  for (const Run& run : {Run{1, 300}, Run{7, 120}, Run{53, 700}}) {
    SCOPED_TRACE("seed " + std::to_string(run.seed));
    std::mt19937 random(run.seed);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto height = [&] { return static_cast<int>(below(12)) - 4; };
    ExpectedCell expected;
    bool filling = true;
    int fills = 0;
    for (int step = 0; step < 4000; ++step) {
      const size_t size = expected.entries().size();
      if (size >= run.largest) filling = false;
      if (size <= 3 && !filling) {
        filling = true;
        ++fills;
      }
      const size_t roll = below(10);
      std::string what;
      // Filling: seven placements, two moves and one removal in ten; emptying: one, three and six.
      if (size == 0 || roll < (filling ? 7u : 1u)) {
        Kind kind = kKinds[below(std::size(kKinds))];
        // Every other filling puts no land in the cell; the others up to three, often at one key.
        const bool landless = fills % 2 == 1;
        if (kind == Kind::Land && (landless || expected.lands() >= 3)) kind = Kind::Coin;
        const Entry entry = place(kind, kind == Kind::Land ? static_cast<int>(below(2)) : height());
        expected.insert(entry);
        what = "placed kind " + std::to_string(static_cast<int>(kind));
      } else if (roll < (filling ? 9u : 4u)) {
        const size_t i = below(size);
        const Entry entry = expected.entries()[i];
        expected.erase(i);
        expected.insert(move(entry, height()));
        what = "moved kind " + std::to_string(static_cast<int>(entry.kind));
      } else {
        const size_t i = below(size);
        WorldObject* placed = expected.entries()[i].placed;
        expected.erase(i);
        placed->release();
        what = "took away";
      }
      expectCell(expected, "step " + std::to_string(step) + ", " + what);
      if (HasFatalFailure()) return;
    }
    for (const Entry& e : std::vector<Entry>(expected.entries())) e.placed->release();
    EXPECT_TRUE(listed().empty());
  }
}

}  // namespace
}  // namespace viewtest
