// Name plates: the name the server sends cut to the plate, the plate leaving with its object, and
// clicks, double clicks and drags on a plate as the server sees them.
#include <algorithm>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/scene_graphics.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "gump/gump_manager.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "support/client_requests.h"
#include "support/gump_rects.h"
#include "windows/name_plate_gump.h"
#include "windows/status_gump.h"
#include "windows/target_recorder.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;

using targettest::g_targeted;
using targettest::RecordTarget;
using testsupport::SerialMessage;
using worldtest::kDoubleClickMs;

class NamePlatesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (int font = 0; font < 3; ++font) {
      m_fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_fonts[font].data(), m_fonts[font].size());
    }
    g_viewOffset = {0, 0};
    platform::SetDoubleClickTimeMs(kDoubleClickMs);
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targeted = nullptr;
    SetCharacterListFlags(1u << 3);  // the server serves context menus
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;
    sent.clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    g_targeting = false;
    g_targetCallback = nullptr;
    SetCharacterListFlags(0);
    FreeUnicodeFonts();
    WorldTest::TearDown();
  }
  // A plate over an object whose picture covers 100..140 x 200..260 of the world.
  NamePlateGump* plate(WorldObject* object) {
    object->screenRect = {100, 200, 140, 260};
    auto* p = new NamePlateGump(object);
    AddGump(p, nullptr);
    p->reposition();
    return p;
  }
  void click(NamePlateGump* p) {
    p->onMouseDown(5, 5);
    p->onMouseUp(5, 5);
  }

  testsupport::GumpRectArt arts{{{9400, {4, 4, 0x2108}},
                                 {9401, {4, 4, 0x2108}},
                                 {9402, {4, 4, 0x2108}},
                                 {9403, {4, 4, 0x2108}},
                                 {9404, {4, 4, 0x2108}},
                                 {9405, {4, 4, 0x2108}},
                                 {9406, {4, 4, 0x2108}},
                                 {9407, {4, 4, 0x2108}},
                                 {9408, {4, 4, 0x2108}},
                                 {2052, {150, 50, 0x2108}}}};
  std::vector<uint8_t> m_fonts[3];
  WorldViewGump* view = nullptr;
};

TEST_F(NamePlatesTest, AMobilesPlateAsksForTheNameAndShowsItCutToFit) {
  Mobile* m = groundMobile(0x200);
  NamePlateGump* p = plate(m);
  EXPECT_EQ(sent, (std::vector<Bytes>{SerialMessage({0x98, 0, 7}, 0x200)}));
  struct Case {
    std::string name;
    bool cut;
  };
  const Case cases[] = {{"Bob", false}, {"Wilhelmina Ravenholt-Brackenford of Thornwick", true}};
  for (const Case& c : cases) {
    Bytes answer = SerialMessage({0x98, 0, 37}, 0x200);
    answer.insert(answer.end(), c.name.begin(), c.name.end());
    answer.resize(37, 0);
    handle(answer);
    const std::u16string shown = p->shownName();
    SetUnicodeFont(1);
    EXPECT_LE(MeasureUnicodeText(shown.c_str()), NamePlateGump::kWidth - 5) << c.name;
    if (c.cut) {
      EXPECT_EQ(shown.substr(shown.size() - 3), u"...") << c.name;
      EXPECT_LT(shown.size(), c.name.size());
    } else {
      EXPECT_EQ(shown, u"Bob");
    }
  }
}

TEST_F(NamePlatesTest, APlateFollowsItsObjectAndGoesWhenItLeavesTheView) {
  Item* item = groundItem(0x40000100, 0x0E75);
  NamePlateGump* p = plate(item);
  // Centred over the object, its bottom at the object's top.
  EXPECT_EQ(p->x, 120 - NamePlateGump::kWidth / 2);
  EXPECT_EQ(p->y, 200 - NamePlateGump::kHeight);
  item->screenRect = {150, 220, 190, 280};
  EXPECT_TRUE(p->reposition());
  EXPECT_EQ(p->x, 170 - NamePlateGump::kWidth / 2);
  item->screenRect = {5000, 5000, 5040, 5060};
  EXPECT_FALSE(p->reposition());
  EXPECT_FALSE(IsValidObject(p, __FILE__, __LINE__));
  EXPECT_EQ(FindNamePlate(0x40000100), nullptr);
  // A plate whose object leaves the world goes with it.
  NamePlateGump* again = plate(item);
  item->release();
  EXPECT_FALSE(IsValidObject(again, __FILE__, __LINE__));
}

TEST_F(NamePlatesTest, ClicksTargetAskForTheMenuOrUseTheObject) {
  Item* item = groundItem(0x40000110, 0x0E75);
  NamePlateGump* p = plate(item);
  // With the target cursor up, a click targets the object at once.
  g_targeting = true;
  g_targetCallback = RecordTarget;
  click(p);
  EXPECT_EQ(g_targeted, item);
  g_targeting = false;
  g_targetCallback = nullptr;
  // Otherwise the single click (after the double-click time) asks for the context menu, never a look.
  sent.clear();
  click(p);
  EXPECT_TRUE(sent.empty());
  worldtest::g_now += kDoubleClickMs + 1;
  p->onMouseTick();
  EXPECT_EQ(sent, (std::vector<Bytes>{SerialMessage({0xBF, 0, 9, 0, 0x13}, 0x40000110)}));
  // A double click uses it.
  sent.clear();
  click(p);
  click(p);
  EXPECT_EQ(sent, (std::vector<Bytes>{SerialMessage(0x06, 0x40000110)}));
}

TEST_F(NamePlatesTest, DraggingAMobilesPlatePullsItsStatusBar) {
  Mobile* m = groundMobile(0x210);
  NamePlateGump* p = plate(m);
  sent.clear();
  p->onMouseDown(5, 5);
  p->onMouseDrag(9, 5);  // 4 pixels: still a click
  EXPECT_TRUE(sent.empty());
  p->onMouseDrag(10, 5);
  EXPECT_EQ(sent, (std::vector<Bytes>{SerialMessage({0x34, 0xED, 0xED, 0xED, 0xED, 4}, 0x210)}));
  StatusGump* bar = FindStatusGumpBySerial(0x210);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->compact());
  EXPECT_EQ(g_mouseCaptureGump, bar);
}

// Ctrl and Shift over the world itself: a plate for each mobile and each movable item or container
// lying in the view; none for hidden items, items inside a container, pictures never drawn or
// objects out of the view. Letting go takes them all away.
TEST_F(NamePlatesTest, ThePlatesStandOverTheWorldsMobilesAndLooseItems) {
  using G = datagen::SceneGraphics;
  SetNamePlateSource(nullptr);
  ShowNamePlates(false);
  groundMobile(0x220);
  groundMobile(0x221);
  groundItem(0x40000220, G::kShirt);
  CreateOrUpdateObject(0x40000221, G::kShirt, 0, 1, worldtest::kPlayerX + 1, worldtest::kPlayerY, 0, 0, 0, 0x80);
  groundItem(0x40000222, G::kContainer, 0, 1);
  AddItemToContainer(0x40000223, G::kShirt, 0, 1, 10, 10, 0x40000222, 0);
  groundItem(0x40000224, 1, 1, 1);
  for (uint32_t serial : {0x220u, 0x221u, 0x40000220u, 0x40000221u, 0x40000222u, 0x40000223u, 0x40000224u}) {
    ASSERT_NE(find(serial), nullptr) << serial;
    find(serial)->screenRect = {100, 200, 140, 260};
  }
  g_player->screenRect = {300, 200, 340, 260};
  find(0x221)->screenRect = {2000, 200, 2040, 260};  // beyond the view's right edge
  sent.clear();
  ShowNamePlates(true);
  std::vector<uint32_t> plated;
  for (const auto& [serial, p] : g_namePlates) plated.push_back(serial);
  EXPECT_EQ(plated, (std::vector<uint32_t>{g_player->serial, 0x220, 0x40000220, 0x40000222}));
  // Each mobile's name is asked for.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<Bytes>{SerialMessage({0x98, 0, 7}, g_player->serial), SerialMessage({0x98, 0, 7}, 0x220)}));
  ShowNamePlates(false);
  FreeDeadGumps();
  EXPECT_TRUE(g_namePlates.empty());
}

}  // namespace
