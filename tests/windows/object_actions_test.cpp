// The actions of the mouse on one world object: the double click, the target cursor with its
// notoriety query, the confirmation boxes and the look request, seen as the bytes the server gets.
#include <functional>
#include <string>

#include "datagen/gump_art.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "gump/gump.h"
#include "messages/target_request.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "view/targeting.h"
#include "support/client_requests.h"
#include "windows/object_actions.h"
#include "windows/target_recorder.h"
#include "world/player_state.h"
#include "world/property_lists.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::SerialMessage;
using targettest::g_targetCalls;
using targettest::g_targeted;
using targettest::RecordTarget;

// Item serials used here start at 0x40000000 and the mobile's lies far below; the same number is
// written into the expected request bytes.
constexpr uint32_t kGroundItem = 0x40000010;
constexpr uint32_t kOtherMobile = 0x00000042;

// The button of the open question box at x (OK stands at 100, Cancel at 37), pressed and released.
void PressBoxButton(int buttonX) {
  // A failed ASSERT leaves only this helper, so the calling test runs on and its later checks
  // report too.
  ASSERT_NE(g_modalGump, nullptr);
  for (Gump* child = g_modalGump->firstChild; child != nullptr; child = child->next) {
    if (child->x == buttonX) {
      child->onMouseDown(2, 2);
      child->onMouseUp(2, 2);
      // The click closes the box, so the walk stops here and never reads `child->next` of a button
      // whose window is gone.
      return;
    }
  }
  FAIL() << "no button at " << buttonX;
}
constexpr int kOk = 100, kCancel = 37;

// Sets up a world in which the notoriety question is armed, with the target callback replaced by a
// recorder. The table tests call SetUp and TearDown themselves for each row, so both must work
// repeatedly on one fixture object, and whatever a row changes has to be restored by one or the
// other.
class ObjectActionsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    // Every window picture is a 20 x 20 square, so that the question box's buttons take clicks.
    datagen::AsciiArt square;
    square.legend = {{'#', 0x7C00}};
    for (int y = 0; y < 20; ++y) square.rows.push_back(std::string(20, '#'));
    m_gumpArt = datagen::EncodeGumpArt(square);
    // The source hands out a pointer into `m_gumpArt` and captures `this`, so the vector must not
    // change while the source is installed, and TearDown must remove the source before the fixture
    // dies.
    SetArtRecordSource([this](ArtFile file, uint32_t, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump) return nullptr;
      length = static_cast<uint32_t>(m_gumpArt.size());
      // The size travels beside the record, not in it, and has to agree with the 20 x 20 square
      // encoded above.
      extra = datagen::GumpSizeExtra(20, 20);
      return m_gumpArt.data();
    });
    // Pictures cached from an earlier source would otherwise be used in place of the square.
    GetArtCache().clear();
    g_optNotorietyQuery = 1;
    g_currentFacet = 0;  // a facet that asks before criminal acts
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetRequest = {};
    g_targeted = nullptr;
    g_targetCalls = 0;
    SetCharacterListFlags(0);
    g_editServerAddress = 0;
  }
  void TearDown() override {
    DestroyAllGumps();
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetRequest = {};
    // SetUp leaves these player fields alone, so a row that sets war mode, a mount or a notoriety
    // would leak into the next one without this reset.
    g_player->warMode = 0;
    g_player->mounted = 0;
    g_player->notoriety = 0;
    SetCharacterListFlags(0);
    g_itemPropsMode = 0;
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    // The base goes last because the lines above still write through `g_player`.
    WorldTest::TearDown();
  }

 public:
  // Public because the case tables' lambdas reach these helpers through an `ObjectActionsTest&`,
  // which protected access from the derived test class would not allow.
  Mobile* other(int notoriety) {
    Mobile* m = groundMobile(kOtherMobile);
    m->notoriety = notoriety;
    return m;
  }
  void raiseTarget(int flag) {
    BeginTargeting();
    g_targetCallback = RecordTarget;
    // Four different bytes, so that a cancel answer shows both that the id came back and in which
    // byte order.
    g_targetRequest.cursorId = 0x11223344;
    g_targetRequest.cursorFlags = static_cast<uint8_t>(flag);
  }
  std::vector<uint8_t> m_gumpArt;
};

// `setUp` runs after the fixture's own SetUp and returns the object to click; `expected` is the
// complete list of messages, so an empty one means that nothing may be sent.
struct DoubleClickCase {
  const char* name;
  std::function<WorldObject*(ObjectActionsTest&)> setUp;
  std::vector<Bytes> expected;
  bool asks;
};

TEST_F(ObjectActionsTest, DoubleClickSendsWhatTheObjectCallsFor) {
  // Reads `g_player` when the row runs, not when the table is built, since each row sets the world
  // up anew.
  auto self = [](ObjectActionsTest&) -> WorldObject* { return g_player; };
  const DoubleClickCase cases[] = {
      {"absent", [](ObjectActionsTest&) -> WorldObject* { return nullptr; }, {}, false},
      {"a target cursor is up",
       [](ObjectActionsTest& t) -> WorldObject* {
         t.raiseTarget(0);
         return worldtest::WorldTest::groundItem(kGroundItem, G::kPile);
       },
       {},
       false},
      {"the player on foot", self, {SerialMessage(0x06, testsupport::kTestPlayerSerial | 0x80000000u)}, false},
      {"the player mounted",
       [](ObjectActionsTest&) -> WorldObject* {
         // Mounted, the request carries the player's plain serial; on foot the same 0x06 request
         // has bit 0x80000000 set in it.
         g_player->mounted = 1;
         return g_player;
       },
       {SerialMessage(0x06, testsupport::kTestPlayerSerial)},
       false},
      {"another mobile in peace", [](ObjectActionsTest& t) -> WorldObject* { return t.other(1); }, {SerialMessage(0x06, kOtherMobile)}, false},
      {"an innocent in war",
       [](ObjectActionsTest& t) -> WorldObject* {
         // War mode turns the use (0x06) into an attack (0x05). The attack is held back for the
         // question only if the target is innocent, the option is on and the facet is 0; the rows
         // below each take away one of these conditions.
         g_player->warMode = 1;
         return t.other(1);
       },
       {},
       true},
      {"an innocent in war with the query off",
       [](ObjectActionsTest& t) -> WorldObject* {
         g_player->warMode = 1;
         g_optNotorietyQuery = 0;
         return t.other(1);
       },
       {SerialMessage(0x05, kOtherMobile)},
       false},
      {"an innocent in war on a facet without the query",
       [](ObjectActionsTest& t) -> WorldObject* {
         g_player->warMode = 1;
         g_currentFacet = 1;
         return t.other(1);
       },
       {SerialMessage(0x05, kOtherMobile)},
       false},
      {"a criminal in war",
       [](ObjectActionsTest& t) -> WorldObject* {
         g_player->warMode = 1;
         return t.other(4);
       },
       {SerialMessage(0x05, kOtherMobile)},
       false},
      {"an item", [](ObjectActionsTest&) -> WorldObject* { return worldtest::WorldTest::groundItem(kGroundItem, G::kPile); },
       {SerialMessage(0x06, kGroundItem)}, false},
  };
  for (const DoubleClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once, so the first row sets up twice.
    SetUp();
    WorldObject* object = c.setUp(*this);
    DoubleClickObject(object);
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(g_modalGump != nullptr, c.asks);
    TearDown();
  }
  // Gives the framework's closing TearDown a live world to take down, as the last row has already
  // removed its own.
  SetUp();
}

TEST_F(ObjectActionsTest, StackedCorpsesAreUsedTogether) {
  CreateOrUpdateObject(0x40000101, 0x2006, 0, 1, worldtest::kPlayerX + 1, worldtest::kPlayerY, 0, 0, 0, 0);
  CreateOrUpdateObject(0x40000102, 0x2006, 0, 1, worldtest::kPlayerX + 1, worldtest::kPlayerY, 0, 0, 0, 0);
  // This corpse shares the tile but differs in the argument after x and y (5, not 0), and the next
  // lies one tile further; neither may be used along with the clicked one.
  CreateOrUpdateObject(0x40000103, 0x2006, 0, 1, worldtest::kPlayerX + 1, worldtest::kPlayerY, 5, 0, 0, 0);
  CreateOrUpdateObject(0x40000104, 0x2006, 0, 1, worldtest::kPlayerX + 2, worldtest::kPlayerY, 0, 0, 0, 0);
  ASSERT_TRUE(find(0x40000101)->isCorpse());
  DoubleClickObject(find(0x40000102));
  ASSERT_EQ(sent.size(), 2u);
  std::vector<Bytes> expected = {SerialMessage(0x06, 0x40000101), SerialMessage(0x06, 0x40000102)};
  // The order of the two requests is left open; sorting puts serial ...101 before ...102, as in
  // `expected`.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, expected);
}

TEST_F(ObjectActionsTest, TheAttackOnAnInnocentGoesOutOnlyAfterOk) {
  g_player->warMode = 1;
  other(1);
  DoubleClickObject(mobile(kOtherMobile));
  EXPECT_TRUE(sent.empty());
  PressBoxButton(kCancel);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_modalGump, nullptr);
  // The cancelled question must not be remembered: the second double click has to ask again before
  // OK can send the attack.
  DoubleClickObject(mobile(kOtherMobile));
  PressBoxButton(kOk);
  EXPECT_EQ(sent, std::vector<Bytes>{SerialMessage(0x05, kOtherMobile)});
  EXPECT_EQ(g_modalGump, nullptr);
}

struct TargetCase {
  const char* name;
  int cursorFlag;
  int notoriety;       // of the targeted mobile
  int playerNotoriety;
  bool query;
  bool asks;
};

// In the rows, 1 is innocent, 4 criminal, 6 murderer and 7 enemy. A harmful cursor (1) asks about
// an innocent unless the player is a criminal; a beneficial one (2) asks about 4 and 6, but not 1
// or 7.
TEST_F(ObjectActionsTest, TargetingAMobileAsksWhenItsNotorietyForbidsTheAct) {
  const TargetCase cases[] = {
      {"neutral cursor on an innocent", 0, 1, 0, true, false},
      {"harmful on an innocent", 1, 1, 0, true, true},
      {"harmful on an innocent by a criminal player", 1, 1, 4, true, false},
      {"harmful on an innocent, query off", 1, 1, 0, false, false},
      {"harmful on a criminal", 1, 4, 0, true, false},
      {"beneficial on a criminal", 2, 4, 0, true, true},
      {"beneficial on a murderer", 2, 6, 0, true, true},
      {"beneficial on an innocent", 2, 1, 0, true, false},
      {"beneficial on an enemy", 2, 7, 0, true, false},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Has to follow SetUp, which switches the query back on.
    g_optNotorietyQuery = c.query ? 1 : 0;
    g_player->notoriety = c.playerNotoriety;
    Mobile* m = other(c.notoriety);
    raiseTarget(c.cursorFlag);
    TargetObject(m);
    EXPECT_EQ(g_modalGump != nullptr, c.asks);
    // A question postpones the callback and takes the target cursor down while the box is open;
    // without one, the callback runs once, straight away.
    EXPECT_EQ(g_targetCalls, c.asks ? 0 : 1);
    EXPECT_EQ(g_targeting, !c.asks);
    if (!c.asks) {
      EXPECT_EQ(g_targeted, m);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(ObjectActionsTest, ConfirmedTargetGoesToTheObjectOrIsCancelledWhenItWent) {
  // OK with the mobile still there: the target is answered with it.
  raiseTarget(1);
  TargetObject(other(1));
  PressBoxButton(kOk);
  EXPECT_EQ(g_targeted, mobile(kOtherMobile));
  EXPECT_TRUE(sent.empty());
  // OK once the mobile went: nothing is targeted.
  g_targetCalls = 0;
  raiseTarget(1);
  TargetObject(mobile(kOtherMobile));
  // The mobile goes while the question is open, so OK has to notice that its object no longer
  // exists and still close the box.
  mobile(kOtherMobile)->release();
  PressBoxButton(kOk);
  EXPECT_EQ(g_targetCalls, 0);
  EXPECT_EQ(g_modalGump, nullptr);
  // Cancel answers the request with "no target".
  raiseTarget(1);
  // The mobile was released above, so it is created again.
  TargetObject(other(1));
  PressBoxButton(kCancel);
  // The cursor id follows as 11 22 33 44, the high byte first; the object's serial is 0 and both
  // coordinates are 0xFFFF.
  const Bytes cancel = {0x6C, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(sent, std::vector<Bytes>{cancel});
  EXPECT_FALSE(g_targeting);
}

TEST_F(ObjectActionsTest, TargetingNothingCallsTheCallbackWithNoObject) {
  raiseTarget(1);
  g_targetCalls = 0;
  TargetObject(nullptr);
  // `g_targeted` is null from SetUp already, so only the count proves that the callback ran.
  EXPECT_EQ(g_targetCalls, 1);
  EXPECT_EQ(g_targeted, nullptr);
}

struct LookCase {
  const char* name;
  uint32_t characterListFlags;
  bool cachedList;
  bool sendsLook;
};

TEST_F(ObjectActionsTest, TheLookRequestGivesWayToPropertyLists) {
  const LookCase cases[] = {
      {"no property lists", 0, false, true},
      {"property lists, nothing cached", 0x20, false, false},
      {"property lists, a cached list", 0x20, true, false},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetCharacterListFlags(c.characterListFlags);
    // The same in all rows, which leaves the character list flags to decide: with 0x20 the look is
    // dropped whether or not a list is cached.
    g_itemPropsMode = 3;
    Item* item = groundItem(kGroundItem, G::kPile);
    if (c.cachedList) StorePropertyList(kGroundItem, 1, 1050039, u"a\tpile");
    SendLookRequest(item);
    EXPECT_EQ(sent, c.sendsLook ? std::vector<Bytes>{SerialMessage(0x09, kGroundItem)} : std::vector<Bytes>{});
    TearDown();
  }
  SetUp();
}

}  // namespace
