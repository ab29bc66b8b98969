// The world view's mouse: presses, releases, moves and ticks on a driven clock over an item drawn
// at a known place, seen as the requests the server gets and what the target cursor is handed.
#include <map>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "support/client_requests.h"
#include "support/held_keys.h"
#include "view/targeting.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "windows/target_recorder.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using targettest::g_targetCalls;
using targettest::g_targeted;
using targettest::RecordTarget;
using testsupport::Bytes;
using testsupport::Lift;
using testsupport::SerialMessage;
using worldtest::kDoubleClickMs;

constexpr uint32_t kClickedItem = 0x40000010;
// The item's picture covers game-window pixels 100..115 in x and y.
constexpr int kItemX = 108, kItemY = 108;

// The tests call the view's mouse handlers directly and move the clock by hand, so no real time
// passes. Tests with several cases call SetUp and TearDown themselves for each case, so the state
// a click depends on is set anew every time.
class WorldViewClicksTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    datagen::AsciiArt square;
    square.legend = {{'#', 0x7C00}};
    for (int y = 0; y < 16; ++y) square.rows.push_back(std::string(16, '#'));
    m_art = datagen::EncodeRleArt(square);
    // Every art entry from 0x4000 up gets the same solid 16 by 16 square, so a press on the item
    // does not fall on a transparent pixel. The lambda hands out a pointer into m_art, which is
    // why TearDown takes the source away before the fixture ends.
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Art || entry < 0x4000) return nullptr;
      length = static_cast<uint32_t>(m_art.size());
      extra = 0;
      return m_art.data();
    });
    GetArtCache().clear();
    g_viewOffset = {0, 0};
    platform::SetDoubleClickTimeMs(kDoubleClickMs);
    testsupport::ReleaseModifiers();
    g_shiftAtLeftRelease = false;
    g_mouseDownSerial = 0;
    g_optShiftForContext = 1;
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targeted = nullptr;
    g_targetCalls = 0;
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    g_targeting = false;
    g_targetCallback = nullptr;
    testsupport::ReleaseModifiers();
    WorldTest::TearDown();
  }
  // The pile of reagents, drawn at 100..115 (a light item: it can be lifted).
  Item* item() {
    Item* it = groundItem(kClickedItem, G::kPile);
    it->screenRect = {100, 100, 116, 116};
    return it;
  }

  // A step of a mouse sequence: 'p' press, 'r' release, 'm' move (drag), 't' tick after ms.
  struct Step {
    // 'l' is also taken and means the mouse leaving the view. For 't', a is the milliseconds to
    // pass; for presses, releases and moves, a and b are x and y.
    char kind;
    int a = 0, b = 0;
  };
  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case 'p':
          // Cleared first, so a press off the item does not keep the serial of the press before.
          // Only x is compared with the picture, so a press meant to miss the item needs an x
          // outside 100..115.
          g_mouseDownSerial = 0;
          if (FindObjectBySerial(kClickedItem) != nullptr && s.a >= 100 && s.a < 116) g_mouseDownSerial = kClickedItem;
          view->onMouseDown(s.a, s.b);
          break;
        case 'r': view->onMouseUp(s.a, s.b); break;
        case 'm': view->onMouseDrag(s.a, s.b); break;
        case 't':
          // The clock moves before the tick, so the tick already sees the new time: steps of 100
          // and then 401 put the second tick 501 ms after the release.
          worldtest::g_now += static_cast<uint32_t>(s.a);
          view->onMouseTick();
          break;
        case 'l': view->onMouseLeave(); break;
      }
    }
  }

  std::vector<uint8_t> m_art;
  WorldViewGump* view = nullptr;
};

TEST_F(WorldViewClicksTest, ClicksBecomeLooksUsesAndLifts) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Bytes> expected;
  };
  const int x = kItemX, y = kItemY;
  // The lift limit is 5 pixels along one axis, not a distance: 4 right and 4 up is about 5.7
  // pixels away and still counts as a click. A look is held back while a second press could still
  // make a double click, so a double click sends only its use. Leaving the view ends the wait
  // early, with a look if the button is up and a lift if it is held.
  const Case cases[] = {
      {"a click waits for the double-click time", {{'p', x, y}, {'r', x, y}, {'t', 100}}, {}},
      {"then looks", {{'p', x, y}, {'r', x, y}, {'t', 100}, {'t', 401}}, {SerialMessage(0x09, kClickedItem)}},
      {"a double click uses, with no look",
       {{'p', x, y}, {'r', x, y}, {'t', 100}, {'p', x, y}, {'r', x, y}, {'t', 1000}},
       {SerialMessage(0x06, kClickedItem)}},
      {"a press held past the double-click time lifts", {{'p', x, y}, {'t', 501}}, {Lift(kClickedItem, 1)}},
      {"moving 5 pixels lifts at once", {{'p', x, y}, {'m', x + 5, y}}, {Lift(kClickedItem, 1)}},
      {"moving 5 pixels up lifts at once", {{'p', x, y}, {'m', x, y - 5}}, {Lift(kClickedItem, 1)}},
      {"moving 4 pixels is still a click",
       {{'p', x, y}, {'m', x + 4, y - 4}, {'r', x + 4, y - 4}, {'t', 501}},
       {SerialMessage(0x09, kClickedItem)}},
      {"a lift makes no click at the release", {{'p', x, y}, {'m', x + 9, y}, {'r', x + 9, y}, {'t', 501}},
       {Lift(kClickedItem, 1)}},
      {"leaving with the button up clicks at once", {{'p', x, y}, {'r', x, y}, {'l'}}, {SerialMessage(0x09, kClickedItem)}},
      {"leaving with the button held lifts", {{'p', x, y}, {'l'}}, {Lift(kClickedItem, 1)}},
      {"a click on nothing sends nothing", {{'p', 300, 300}, {'r', 300, 300}, {'t', 501}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    item();
    run(c.steps);
    EXPECT_EQ(sent, c.expected);
    TearDown();
  }
  // The last case has already cleaned up, so this gives the framework's own TearDown a complete
  // fixture to take down.
  SetUp();
}

TEST_F(WorldViewClicksTest, WithTheTargetCursorUpOneClickTargetsAtOnce) {
  Item* pile = item();
  BeginTargeting();
  g_targetCallback = RecordTarget;
  // No tick follows the release: with the target cursor up there is no wait for a second click.
  run({{'p', kItemX, kItemY}, {'r', kItemX, kItemY}});
  EXPECT_EQ(g_targetCalls, 1);
  EXPECT_EQ(g_targeted, pile);
  EXPECT_TRUE(sent.empty());
}

TEST_F(WorldViewClicksTest, AContextMenuIsAskedForWithTheShiftStateTheOptionNames) {
  struct Case {
    int shiftForContext;
    bool shift;
    bool asks;
  };
  const Bytes menu = {0xBF, 0, 9, 0, 0x13, 0x40, 0, 0, 0x10};
  // The menu is asked for when the shift state equals the option: 0 wants shift up, 1 wants it
  // down. The look is sent in all four cases, after any menu request.
  for (const Case& c : {Case{0, false, true}, Case{0, true, false}, Case{1, false, false}, Case{1, true, true}}) {
    SCOPED_TRACE(testing::Message() << "option " << c.shiftForContext << " shift " << c.shift);
    SetUp();
    SetCharacterListFlags(0x08);
    item();
    g_optShiftForContext = static_cast<uint8_t>(c.shiftForContext);
    g_shiftAtLeftRelease = c.shift;
    run({{'p', kItemX, kItemY}, {'r', kItemX, kItemY}, {'t', 501}});
    std::vector<Bytes> expected;
    if (c.asks) expected.push_back(menu);
    expected.push_back(SerialMessage(0x09, kClickedItem));
    EXPECT_EQ(sent, expected);
    SetCharacterListFlags(0);
    TearDown();
  }
  SetUp();
}

TEST_F(WorldViewClicksTest, TheHighlightedItemIsDroppedWhenItGoes) {
  Item* pile = item();
  view->onMouseOver(kItemX, kItemY);
  EXPECT_EQ(view->highlightedItem(), pile);
  // A pointer kept past the release would dangle, so the view has to give it up without waiting
  // for another mouse event.
  pile->release();
  EXPECT_EQ(view->highlightedItem(), nullptr);
  view->onMouseLeave();
  EXPECT_EQ(view->highlightedItem(), nullptr);
}

TEST_F(WorldViewClicksTest, TheViewCoversTheGameWindow) {
  EXPECT_EQ(view->width, GetGameWindowWidth());
  EXPECT_EQ(view->height, GetGameWindowHeight());
  EXPECT_TRUE(view->hitTest(GetGameWindowWidth() - 1, GetGameWindowHeight() - 1));
  EXPECT_FALSE(view->hitTest(GetGameWindowWidth(), 0));
}

}  // namespace
