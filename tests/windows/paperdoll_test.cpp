// The paperdoll window: opened by 0x88, drawn from the worn items' arts, and what the mouse on it
// sends to the server.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datagen/gump_art.h"
#include "datagen/paperdoll_arts.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "gump/tooltip.h"
#include "graphics/unicode_fonts.h"
#include "l10n/language.h"
#include "platform/mouse.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "support/base_dir.h"
#include "support/screen_text.h"
#include "support/world_messages.h"
#include "datagen/dataset.h"
#include "text/bark_gump.h"
#include "view/gump_art_source.h"
#include "windows/drag_gump.h"
#include "windows/menu_bar.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_gump.h"
#include "windows/status_gump.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::kTestPlayerSerial;

constexpr uint32_t kShirt = 0x40000501, kHelm = 0x40000502;
constexpr uint32_t kOther = 0x00000077, kOtherShirt = 0x40000601;
// Paperdoll arts of the scene's shirt (animation 463) and helm (475).
constexpr int kShirtArt = 50463, kHelmArt = 50475;

constexpr uint16_t kBackgroundColour = 0x2108, kFigureColour = 0x7C00, kShirtColour = 0x03E0, kHelmColour = 0x001F;
constexpr uint16_t kSlotColour = 0x4210, kButtonColour = 0x5294;

struct Art {
  int width, height;
  uint16_t colour;
  Rect hole;  // transparent inside
};

class PaperdollTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    g_backBufferSize = {640, 480};
    m_arts = {
        {2000, {240, 290, kBackgroundColour, {}}},  {2001, {240, 290, kBackgroundColour, {}}},
        {2030, {40, 20, kBackgroundColour, {}}},    {12, {80, 200, kFigureColour, {}}},
        {kShirtArt, {60, 60, kShirtColour, {20, 20, 30, 30}}}, {kHelmArt, {20, 20, kHelmColour, {}}},
        {9028, {20, 20, kSlotColour, {2, 2, 18, 18}}}, {9274, {10, 10, kSlotColour, {}}},
        {2002, {10, 10, kButtonColour, {}}},       {113, {10, 10, kButtonColour, {}}},
    };
    for (int art : {2027, 2021, 2024, 22453, 2015, 22450, 2006, 2031, 2009}) m_arts[art] = {16, 16, kButtonColour, {}};
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump) return nullptr;
      auto it = m_arts.find(static_cast<int>(entry));
      if (it == m_arts.end()) return nullptr;
      std::vector<uint8_t>& encoded = m_encoded[it->first];
      if (encoded.empty()) {
        const Art& a = it->second;
        datagen::AsciiArt art;
        art.legend = {{'#', a.colour}};
        for (int y = 0; y < a.height; ++y) {
          std::string row;
          for (int x = 0; x < a.width; ++x) {
            const bool hole = x >= a.hole.left && x < a.hole.right && y >= a.hole.top && y < a.hole.bottom;
            row += hole ? '.' : '#';
          }
          art.rows.push_back(row);
        }
        encoded = datagen::EncodeGumpArt(art);
      }
      length = static_cast<uint32_t>(encoded.size());
      extra = datagen::GumpSizeExtra(it->second.width, it->second.height);
      return encoded.data();
    });
    GetArtCache().clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    WorldTest::TearDown();
  }

  void wear(uint32_t item, uint16_t graphic, int layer, uint32_t wearer, uint16_t hue = 0) {
    handle(testsupport::EquipItemMessage(item, graphic, 0, static_cast<uint8_t>(layer), wearer, hue));
  }
  PaperdollGump* open(uint32_t serial, uint8_t flags = 0, const char* title = "Loopling") {
    Bytes m(66, 0);
    m[0] = 0x88;
    m[1] = uint8_t(serial >> 24), m[2] = uint8_t(serial >> 16), m[3] = uint8_t(serial >> 8), m[4] = uint8_t(serial);
    std::memcpy(&m[5], title, std::strlen(title));
    m[65] = flags;
    handle(m);
    return FindPaperdollOf(serial);
  }
  static uint16_t pixel(PaperdollGump* p, int x, int y) {
    p->rebuildImage();
    const Bitmap16& b = *p->layers[0].bitmap;
    return b.pixels[static_cast<size_t>(y) * b.width + x];
  }
  static void press(Gump* g, int x, int y) {
    g->onMouseDown(x, y);
    g->onMouseUp(x, y);
  }
  static void doubleClick(Gump* g, int x, int y) {
    press(g, x, y);
    press(g, x, y);
  }
  static Gump* buttonAt(PaperdollGump* p, int x, int y) {
    for (Gump* c = p->firstChild; c; c = c->next) {
      if (c->x == x && c->y == y) return c;
    }
    return nullptr;
  }
  std::vector<Bytes> sentWithId(uint8_t id) const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent) {
      if (!m.empty() && m[0] == id) out.push_back(m);
    }
    return out;
  }

  std::map<int, Art> m_arts;
  std::map<int, std::vector<uint8_t>> m_encoded;
};

TEST_F(PaperdollTest, OpensAtTheTopRightAndDrawsTheDressedFigure) {
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  wear(kHelm, G::kHelm, 6, kTestPlayerSerial);
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(g_gumpListHead, p);
  EXPECT_EQ(p->x, 640 - 240);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->title, "Loopling");
  struct Case {
    const char* what;
    int x, y;
    uint16_t colour;
  };
  const Case cases[] = {
      {"background", 230, 5, kBackgroundColour},
      {"figure", 8 + 70, 19 + 190, kFigureColour},
      {"shirt over the figure", 8 + 40, 19 + 5, kShirtColour},
      {"figure through the shirt's hole", 8 + 25, 19 + 25, kFigureColour},
      {"helm in front of the shirt", 8 + 10, 19 + 10, kHelmColour},
      {"the helm's slot frame", 2 + 1, 75 + 1, kSlotColour},
  };
  for (const Case& c : cases) EXPECT_EQ(pixel(p, c.x, c.y), c.colour) << c.what;
}

TEST_F(PaperdollTest, ASecondOpenRaisesTheSameWindowAndTheFlagMakesItemsLiftable) {
  Mobile* other = groundMobile(kOther);
  ASSERT_NE(other, nullptr);
  PaperdollGump* p = open(kOther);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->itemsLiftable());
  open(kTestPlayerSerial);
  EXPECT_NE(g_gumpListHead, p);
  EXPECT_EQ(open(kOther, 2), p);
  EXPECT_EQ(g_gumpListHead, p);
  EXPECT_TRUE(p->itemsLiftable());
  // A clear bit leaves the state as it was.
  open(kOther, 0);
  EXPECT_TRUE(p->itemsLiftable());
  // Another's paperdoll has the status button only.
  int buttons = 0;
  for (Gump* c = p->firstChild; c; c = c->next) ++buttons;
  EXPECT_EQ(buttons, 1);
  // An unknown serial opens nothing.
  EXPECT_EQ(open(0x00000999), nullptr);
}

TEST_F(PaperdollTest, LayerAtFindsTheFrontmostOpaqueItem) {
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  wear(kHelm, G::kHelm, 6, kTestPlayerSerial);
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  struct Case {
    int x, y;
    int layer;
  };
  const Case cases[] = {
      {8 + 40, 19 + 40, 5},   // the shirt alone
      {8 + 10, 19 + 10, 6},   // the helm in front of the shirt
      {8 + 25, 19 + 25, -1},  // the shirt's hole: nothing worn there
      {7, 30, -1},            // left of the figure
      {2 + 5, 75 + 5, 6},     // the helm's slot
      {2 + 5, 96 + 5, -1},    // layer 18's slot, empty
  };
  for (const Case& c : cases) EXPECT_EQ(p->layerAt(c.x, c.y, false), c.layer) << c.x << ", " << c.y;
  MinimizeGump(p);
  EXPECT_EQ(p->layerAt(8 + 40, 19 + 40, false), -1);
}

TEST_F(PaperdollTest, ACloakedRobeHidesTheLayersItCovers) {
  // A shroud (8270) on layer 22 shows no other equipment; the shirt's art stays undrawn.
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  wear(0x40000510, 8270, 22, kTestPlayerSerial);
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pixel(p, 8 + 5, 19 + 5), kFigureColour);
  // No slots are drawn either.
  EXPECT_EQ(pixel(p, 2 + 1, 75 + 1), kBackgroundColour);
}

TEST_F(PaperdollTest, ButtonsSendTheirRequests) {
  g_player->warMode = 0;
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  const Bytes player = B32(kTestPlayerSerial);
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  struct Case {
    const char* what;
    int y;
    Bytes expected;
  };
  const Case cases[] = {
      {"guild", 179, cat({{0xD7, 0x00, 0x0A}, player, {0x00, 0x28, 0x0A}})},
      {"quest log", 124, cat({{0xD7, 0x00, 0x0A}, player, {0x00, 0x32, 0x0A}})},
      {"skills", 151, cat({{0x34, 0xED, 0xED, 0xED, 0xED, 0x05}, player})},
      {"status", 233, cat({{0x34, 0xED, 0xED, 0xED, 0xED, 0x04}, player})},
  };
  for (const Case& c : cases) {
    sent.clear();
    Gump* button = buttonAt(p, 185, c.y);
    ASSERT_NE(button, nullptr) << c.what;
    press(button, 2, 2);
    ASSERT_FALSE(sent.empty()) << c.what;
    EXPECT_EQ(sent.back(), c.expected) << c.what;
  }
  // The war button asks for war (0x72 with mode 1) while the player is at peace.
  sent.clear();
  press(buttonAt(p, 185, 205), 2, 2);
  ASSERT_EQ(sentWithId(0x72).size(), 1u);
  EXPECT_EQ(sentWithId(0x72)[0][1], 1);
}

TEST_F(PaperdollTest, TheStatusButtonBringsBackTheOpenStatusWindow) {
  const Bytes statusRequest = {0x34, 0xED, 0xED, 0xED, 0xED, 0x04};
  auto request = [&](uint32_t serial) {
    Bytes b = statusRequest;
    const Bytes s = B32(serial);
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  PaperdollGump* own = open(kTestPlayerSerial);
  ASSERT_NE(own, nullptr);
  press(buttonAt(own, 185, 233), 2, 2);
  StatusGump* status = FindStatusGumpBySerial(kTestPlayerSerial);
  ASSERT_NE(status, nullptr) << "without one, the button opens the status window";
  EXPECT_FALSE(status->compact());
  EXPECT_EQ(sent.back(), request(kTestPlayerSerial));

  // The player's own, made compact and put behind, comes back whole and in front.
  status->x = 120, status->y = 140;
  status->setCompact(true);
  ASSERT_TRUE(status->compact());
  own->bringToFront(0);
  sent.clear();
  press(buttonAt(own, 185, 233), 2, 2);
  EXPECT_FALSE(status->compact());
  EXPECT_EQ(status->x, 120);
  EXPECT_EQ(status->y, 140);
  EXPECT_EQ(g_gumpListHead, status);
  EXPECT_EQ(FindStatusGumpBySerial(kTestPlayerSerial), status);
  EXPECT_EQ(sent, std::vector<Bytes>{request(kTestPlayerSerial)});

  // Another's compact bar comes forward as a bar.
  Mobile* other = groundMobile(kOther);
  ASSERT_NE(other, nullptr);
  PaperdollGump* theirs = open(kOther);
  ASSERT_NE(theirs, nullptr);
  press(buttonAt(theirs, 185, 233), 2, 2);
  StatusGump* bar = FindStatusGumpBySerial(kOther);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->compact()) << "another's status opens as its bar";
  theirs->bringToFront(0);
  sent.clear();
  press(buttonAt(theirs, 185, 233), 2, 2);
  EXPECT_TRUE(bar->compact());
  EXPECT_EQ(g_gumpListHead, bar);
  EXPECT_EQ(sent, std::vector<Bytes>{request(kOther)});
}

TEST_F(PaperdollTest, TheVirtueSpotAsksForTheVirtueWindow) {
  groundMobile(kOther);
  PaperdollGump* p = open(kOther);
  ASSERT_NE(p, nullptr);
  doubleClick(p, 90, 10);
  Bytes expected = {0xB1, 0x00, 0x17};
  for (uint32_t v : {kTestPlayerSerial, 461u, 1u, 1u, kOther}) {
    const Bytes b = B32(v);
    expected.insert(expected.end(), b.begin(), b.end());
  }
  EXPECT_EQ(sent, std::vector<Bytes>{expected});
}

TEST_F(PaperdollTest, TheProfileAndPartySpotsOpenTheirWindows) {
  PaperdollGump* own = open(kTestPlayerSerial);
  ASSERT_NE(own, nullptr);
  doubleClick(own, 40, 200);  // the party spot of the own paperdoll
  ASSERT_NE(g_partyGump, nullptr);
  EXPECT_TRUE(IsValidObject(g_partyGump, __FILE__, __LINE__));
  EXPECT_TRUE(sent.empty());
  DestroyAllGumps();
  g_partyGump = nullptr;

  groundMobile(kOther);
  PaperdollGump* other = open(kOther);
  ASSERT_NE(other, nullptr);
  doubleClick(other, 40, 200);  // another's paperdoll has no party spot
  EXPECT_EQ(g_partyGump, nullptr);
  doubleClick(other, 25, 200);  // the profile spot asks for the profile (0xB8)
  EXPECT_EQ(sentWithId(0xB8).size(), 1u);
}

TEST_F(PaperdollTest, AWearableCarriedOverAnEmptyLayerIsPreviewedAndWornOnRelease) {
  const WorldHooks saved = g_worldHooks;
  g_worldHooks.createDragGump = []() -> Gump* { return new DragGump(); };
  g_worldHooks.destroyGump = [](Gump* g) {
    if (KZ_IS_VALID(g)) DestroyGump(g);
  };
  for (bool layerTaken : {false, true}) {
    SCOPED_TRACE(layerTaken);
    groundMobile(kOther);
    if (layerTaken) wear(kOtherShirt, G::kShirt, 5, kOther);
    PaperdollGump* p = open(kOther);
    ASSERT_NE(p, nullptr);
    PickUpItem(groundItem(0x40000700, G::kShirt), 0);
    auto* drag = static_cast<DragGump*>(g_liftedItem.dragGump.get());
    ASSERT_NE(drag, nullptr);
    sent.clear();
    // The pointer over the figure, where the shirt's art covers it.
    const int sx = p->x + 8 + 40, sy = p->y + 19 + 40;
    drag->onMouseDrag(sx - drag->x, sy - drag->y);
    const uint16_t shown = pixel(p, 8 + 10, 19 + 10);
    if (layerTaken) {
      EXPECT_EQ(shown, kShirtColour);  // the worn shirt, nothing previewed over it
    } else {
      EXPECT_NE(shown, kFigureColour);  // the carried shirt, translucent over the figure
      EXPECT_NE(shown, kShirtColour);
      EXPECT_NE(shown, 0);
    }
    drag->onMouseUp(sx - drag->x, sy - drag->y);
    if (layerTaken) {
      EXPECT_TRUE(sentWithId(0x13).empty());
    } else {
      Bytes wear = {0x13};
      for (uint32_t v : {0x40000700u}) {
        const Bytes b = B32(v);
        wear.insert(wear.end(), b.begin(), b.end());
      }
      wear.push_back(5);
      const Bytes m = B32(kOther);
      wear.insert(wear.end(), m.begin(), m.end());
      EXPECT_EQ(sentWithId(0x13), std::vector<Bytes>{wear});
      EXPECT_EQ(pixel(p, 8 + 10, 19 + 10), kFigureColour);  // the preview is withdrawn
    }
    DestroyAllGumps();
    FreeDeadGumps();
    g_itemHeld = 0;
    g_liftedItem = {};
  }
  g_worldHooks = saved;
}

TEST_F(PaperdollTest, ADoubleClickUsesAWornItemUnlessThePlayerIsDead) {
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  doubleClick(p, 8 + 40, 19 + 40);
  Bytes use = {0x06};
  const Bytes s = B32(kShirt);
  use.insert(use.end(), s.begin(), s.end());
  EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{use});

  sent.clear();
  g_player->setDead(true);
  doubleClick(p, 8 + 40, 19 + 40);
  EXPECT_TRUE(sentWithId(0x06).empty());
  bool told = false;
  for (BarkGump* text : ShownBarkGumps()) told |= text->text() == "I am dead and cannot do that.";
  EXPECT_TRUE(told);
  g_player->setDead(false);
}

// A click on a worn item, resolved after the double-click time, asks for the item's context menu as
// a click in the world does, then looks at it.
TEST_F(PaperdollTest, AClickOnAWornItemAsksForItsMenuAndLooks) {
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  PaperdollGump* p = open(kTestPlayerSerial);
  ASSERT_NE(p, nullptr);
  SetCharacterListFlags(0x08);
  g_optShiftForContext = 0;
  g_shiftAtLeftRelease = false;
  platform::SetDoubleClickTimeMs(500);
  press(p, 8 + 40, 19 + 40);
  worldtest::g_now += 501;
  p->onMouseTick();
  const Bytes shirt = B32(kShirt);
  Bytes menu = {0xBF, 0, 9, 0, 0x13}, look = {0x09};
  menu.insert(menu.end(), shirt.begin(), shirt.end());
  look.insert(look.end(), shirt.begin(), shirt.end());
  EXPECT_EQ(sentWithId(0xBF), std::vector<Bytes>{menu});
  EXPECT_EQ(sentWithId(0x09), std::vector<Bytes>{look});
  SetCharacterListFlags(0);
}

TEST_F(PaperdollTest, AnothersItemsLiftOnlyWithTheServersFlag) {
  groundMobile(kOther);
  wear(kOtherShirt, G::kShirt, 5, kOther);
  for (uint8_t flags : {uint8_t{0}, uint8_t{2}}) {
    SCOPED_TRACE(flags);
    sent.clear();
    PaperdollGump* p = open(kOther, flags);
    ASSERT_NE(p, nullptr);
    p->onMouseDown(8 + 40, 19 + 40);
    p->onMouseDrag(8 + 50, 19 + 40);
    p->onMouseUp(8 + 50, 19 + 40);
    EXPECT_EQ(sentWithId(0x07).size(), flags ? 1u : 0u);
    p->destroy();
    FreeDeadGumps();
  }
}

// What a mobile puts on and takes off shows in its open paperdoll the next time it is drawn, and in
// no other: the player's paperdoll and another's stand open side by side.
TEST_F(PaperdollTest, WhatAMobilePutsOnOrTakesOffShowsInItsOwnPaperdoll) {
  groundMobile(kOther);
  wear(kShirt, G::kShirt, 5, kTestPlayerSerial);
  wear(kOtherShirt, G::kShirt, 5, kOther);
  PaperdollGump* mine = open(kTestPlayerSerial);
  PaperdollGump* theirs = open(kOther);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  std::vector<uint16_t> screen(640 * 480);
  // The helm's place on the figure, as the paperdoll's picture shows it once drawn.
  auto helmSpot = [&](PaperdollGump* p) {
    SetBlitTarget(screen.data(), 640);
    p->draw(Rect{0, 0, 640, 480});
    SetBlitTarget(nullptr, 0);
    const Bitmap16& b = *p->layers[0].bitmap;
    return b.pixels[static_cast<size_t>(19 + 10) * b.width + 8 + 10];
  };
  EXPECT_EQ(helmSpot(theirs), kShirtColour);
  EXPECT_EQ(helmSpot(mine), kShirtColour);
  wear(kHelm, G::kHelm, 6, kOther);
  EXPECT_EQ(helmSpot(theirs), kHelmColour) << "put on";
  EXPECT_EQ(helmSpot(mine), kShirtColour);
  handle(testsupport::DeleteObjectMessage(kHelm));
  EXPECT_EQ(helmSpot(theirs), kShirtColour) << "taken off";
}

}  // namespace

namespace {

// With the data set's pictures each spot of the paperdoll answers a double click where it is drawn:
// on the own paperdoll the party spot opens the party manifest and the ability book's spot (with
// property lists served) the combat ability book; on another's the profile spot asks for the profile.
TEST_F(PaperdollTest, WithTheDataSetsPicturesEachSpotAnswersWhereItIsDrawn) {
  using P = datagen::PaperdollArts;
  const viewtest::GumpFilesSource arts(datagen::SampleGumpArt());
  GetArtCache().clear();
  SetCharacterListFlags(1u << 5);
  struct Spot {
    const char* what;
    int x, y, w, h;  // where the spot's picture is drawn
  };
  const Spot party{"party", 37, 196, P::kProfileSpotWidth, P::kProfileSpotHeight};
  const Spot ability{"ability book", 156, 198, P::kAbilityBookSpotSize, P::kAbilityBookSpotSize};
  const Spot profile{"profile", 23, 196, P::kProfileSpotWidth, P::kProfileSpotHeight};
  auto centreOf = [](const Spot& s) { return std::pair{s.x + s.w / 2, s.y + s.h / 2}; };

  PaperdollGump* own = open(kTestPlayerSerial);
  ASSERT_NE(own, nullptr);
  for (const Spot& s : {party, ability}) {
    const auto [x, y] = centreOf(s);
    EXPECT_NE(pixel(own, x, y), P::kBackground) << s.what << "'s spot is not drawn";
  }
  auto [px, py] = centreOf(party);
  doubleClick(own, px, py);
  EXPECT_NE(g_partyGump, nullptr) << "the party spot opened nothing";
  auto [ax, ay] = centreOf(ability);
  doubleClick(own, ax, ay);
  int books = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) books += g->isCombatAbilityBookGump() ? 1 : 0;
  EXPECT_EQ(books, 1) << "the ability book's spot opened nothing";
  DestroyAllGumps();
  g_partyGump = nullptr;

  groundMobile(kOther);
  PaperdollGump* other = open(kOther);
  ASSERT_NE(other, nullptr);
  const auto [fx, fy] = centreOf(profile);
  EXPECT_NE(pixel(other, fx, fy), uint16_t{0x2108}) << "the profile spot is not drawn";
  doubleClick(other, fx, fy);
  EXPECT_EQ(sentWithId(0xB8).size(), 1u) << "the profile spot asked for no profile";
  SetCharacterListFlags(0);
}


// Resting the pointer on a spot of a paperdoll (the mouse-over tick and the gump layer's passes) shows,
// after the tooltip delay, what its spots do: the spots are painted on the window's picture and have
// no tooltip of their own, so the picture's tooltip names what each opens. The same over every spot
// of the player's own paperdoll and of another's. Read as the tooltip's glyphs on the screen beside
// the pointer.
TEST_F(PaperdollTest, RestingOnASpotShowsWhatThePaperdollsSpotsDo) {
  using P = datagen::PaperdollArts;
  const viewtest::GumpFilesSource arts(datagen::SampleGumpArt());
  GetArtCache().clear();
  testsupport::TempDir data;
  ASSERT_TRUE(datagen::WriteDataSet(data.path()));
  testsupport::UseBaseDirectory(data.path());
  ShutdownLanguage();
  InitLanguage();
  LoadUnicodeFonts();
  SetCharacterListFlags(1u << 5);  // property lists: the own paperdoll shows its ability book
  g_optUseToolTips = 1;
  g_gameWindowSize = {640, 480};
  g_gameAreaPosition = {0, 0};
  FreeBackBuffer();
  RecreateBackBuffer();
  groundMobile(kOther);
  const std::u16string says =
      u"Double-click the scroll for the profile, the ring for the virtues; on your own, the second scroll for your "
      u"party, the book for your abilities";
  struct Spot {
    const char* what;
    bool own;
    int x, y;  // paperdoll-local
  };
  const Spot spots[] = {
      {"own profile spot", true, 23 + P::kProfileSpotWidth / 2, 196 + P::kProfileSpotHeight / 2},
      {"own party spot", true, 37 + P::kProfileSpotWidth / 2, 196 + P::kProfileSpotHeight / 2},
      {"own virtue spot", true, 96, 20},
      {"own ability book spot", true, 156 + P::kAbilityBookSpotSize / 2, 198 + P::kAbilityBookSpotSize / 2},
      {"another's profile spot", false, 23 + P::kProfileSpotWidth / 2, 196 + P::kProfileSpotHeight / 2},
      {"another's virtue spot", false, 96, 20},
  };
  testsupport::PresentedScreen screen;
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    DestroyAllGumps();
    PaperdollGump* doll = open(s.own ? kTestPlayerSerial : kOther);
    ASSERT_NE(doll, nullptr);
    int pointer[2] = {doll->x + s.x, doll->y + s.y};
    platform::OverrideMouseClientPosition(pointer);
    auto rest = [&](uint32_t ms) {
      testsupport::g_now += ms;
      UpdateHover();
      UpdateGumps();
      screen.take();
    };
    rest(33);
    // Beside the pointer: the paperdoll stands right of the middle, so the tooltip ends at the
    // pointer and starts at its height, as wide as its words need. (Laid out at one of the widths a
    // tooltip tries, its lines centred in a width of either parity.)
    const Rect beside{0, pointer[1], pointer[0], pointer[1] + 120};
    auto shown = [&] {
      for (int trial = 65; trial <= 640; trial += 16)
        for (int width : {trial, trial + 1})
          if (screen.showsWhole(testsupport::HtmlTextPicture(TooltipHtml(says, GetToolTipFont()), width,
                                                             static_cast<uint16_t>(g_optToolTipTextColor)),
                                beside))
            return true;
      return false;
    };
    if (&s == &spots[0]) {
      EXPECT_FALSE(shown()) << "not before the delay";
    }
    rest(static_cast<uint32_t>(g_optToolTipPreDelay) + 1);
    EXPECT_TRUE(shown());
  }
  platform::OverrideMouseClientPosition(nullptr);
  SetCharacterListFlags(0);
  FreeUnicodeFonts();
  ShutdownLanguage();
  FreeBackBuffer();
  testsupport::UseBaseDirectory(m_dir.path());
}

}  // namespace
