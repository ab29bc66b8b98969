// The vendor's shop and bill as a player meets them: the server's stock, prices and sell lists open
// the windows, double clicks put rows on the bill, the signature sends the offer, and the server's
// answer starts over or closes. What is checked is what the server receives and what stays open.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/cliloc.h"
#include "datagen/gump_art.h"
#include "datagen/fonts.h"
#include "graphics/art_cache.h"
#include "graphics/fonts.h"
#include "datagen/scene_graphics.h"
#include "graphics/system_text.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/html_document.h"
#include "l10n/cliloc.h"
#include "messages/player_messages.h"
#include "net/message_budget.h"
#include "platform/clock.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/features.h"
#include "settings/options.h"
#include "windows/item_prop_gump.h"
#include "windows/shop_gump.h"
#include "world/property_lists.h"
#include "world/world_fixture.h"
#include "support/held_keys.h"
#include "support/loopback_server.h"
#include "support/message_writer.h"
#include "support/read_cost.h"
#include "support/screen_text.h"
#include "support/user_hand.h"
#include "support/world_extras.h"
#include "view/view_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::B16;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::VariableMessage;
using testsupport::Cat;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

constexpr uint32_t kVendor = 0x00000E00;
constexpr uint32_t kStock = 0x40000E01;   // layer 26
constexpr uint32_t kResale = 0x40000E02;  // layer 27
constexpr uint32_t kApple = 0x40000E11;   // 1000 of them
constexpr uint32_t kBread = 0x40000E12;   // 20
constexpr uint32_t kSword = 0x40000E21;   // the one item of the resale box

struct Price {
  uint32_t price;
  std::string description;
};
Bytes BuyList(uint32_t container, const std::vector<Price>& prices) {
  Bytes body = Cat({B32(container), {uint8_t(prices.size())}});
  for (const Price& p : prices) {
    Bytes text(p.description.begin(), p.description.end());
    text.push_back(0);
    body = Cat({body, B32(p.price), {uint8_t(text.size())}, text});
  }
  return VariableMessage(0x74, body);
}

struct SellLine {
  uint32_t serial;
  uint16_t amount, price;
  std::string name;
};
Bytes SellList(uint32_t vendor, const std::vector<SellLine>& lines) {
  Bytes body = Cat({B32(vendor), B16(uint32_t(lines.size()))});
  for (const SellLine& l : lines) {
    body = Cat({body, B32(l.serial), B16(G::kPile), B16(0), B16(l.amount), B16(l.price), B16(uint32_t(l.name.size())),
                Bytes(l.name.begin(), l.name.end())});
  }
  return VariableMessage(0x9E, body);
}

std::vector<std::string> g_notices;

class ShopTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_notices.clear();
    g_showSystemMessageHook = [](int, int, const char* text) { g_notices.emplace_back(text); };
    testsupport::ReleaseModifiers();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    std::snprintf(g_characterName, sizeof g_characterName, "%s", "Loopling");
    handle(testsupport::MobileIncomingMessage({kVendor, 0x190, uint16_t(kPlayerX + 1), uint16_t(kPlayerY), 0, 2, 0, 0, 3},
                                              {{kStock, G::kVendorStock, 26, {}}, {kResale, G::kVendorStock, 27, {}}}));
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    if (m_artUsed) {
      SetArtRecordSource(nullptr);
      GetArtCache().clear();
    }
    if (m_waresNamed) {
      ResetPropertyLists();
      DestroyMegaCliloc();
    }
    g_inWorld = false;
    g_showSystemMessageHook = nullptr;
    testsupport::ReleaseModifiers();
    g_characterName[0] = '\0';
    FreeFonts();
    WorldTest::TearDown();
  }
  // The shop's art and a picture for every ware, as the screen shows them and the hand finds them.
  void useSampleArt() {
    m_gumpArt = datagen::SampleGumpArt();
    datagen::AsciiArt square;
    square.legend = {{'#', 0x4210}};
    square.rows.assign(16, std::string(16, '#'));
    m_ware = datagen::EncodeRleArt(square);
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump) {
        const auto found = m_gumpArt.find(entry);
        if (found == m_gumpArt.end() || !found->second.bytes) return nullptr;
        length = static_cast<uint32_t>(found->second.bytes->size());
        extra = found->second.extra;
        return found->second.bytes->data();
      }
      if (file != ArtFile::Art || entry < kStaticArtBase) return nullptr;
      length = static_cast<uint32_t>(m_ware.size());
      extra = 0;
      return m_ware.data();
    });
    GetArtCache().clear();
    m_artUsed = true;
  }
  // The wares' names as their property lists give them (the row reads "Name at PRICE gp").
  void nameWares(const std::vector<std::pair<uint32_t, std::u16string>>& names) {
    CreateMegaCliloc();
    const Bytes cliloc = datagen::ClilocBytes({{1042971, "~1_NOTHING~"}});
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
    for (const auto& [serial, name] : names) handle(testsupport::PropertyListMessage(serial, 1, {{1042971, name}}));
    m_waresNamed = true;
  }
  // A visit as the server plays it: the stock, its prices, then the vendor's shop art.
  ShopGump* openShop(uint32_t applePrice = 3) {
    handle(testsupport::ContainerContentMessage({{kApple, G::kPile, 0, 1000, 10, 0, kStock, 0},
                                                 {kBread, G::kPile, 0, 20, 20, 0, kStock, 0}}));
    handle(testsupport::ContainerContentMessage({{kSword, G::kPile, 0, 1, 10, 0, kResale, 0}}));
    handle(BuyList(kStock, {{applePrice, "apple"}, {7, "bread"}}));
    handle(BuyList(kResale, {{100, "a used sword"}}));
    handle(Cat({{0x24}, B32(kVendor), B16(48)}));
    return shop();
  }
  static ShopGump* shop() {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (g->isShopGump()) return static_cast<ShopGump*>(g);
    }
    return nullptr;
  }
  static int shopCount() {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isShopGump() ? 1 : 0;
    return n;
  }
  // A point inside a row of the list.
  static void pointOf(ShopGump* s, int row, int& x, int& y) {
    for (y = 0; y < 300; ++y) {
      if (s->rowAt(60, y) == row) {
        x = 60;
        return;
      }
    }
    FAIL() << "row " << row << " is not shown";
  }
  static void doubleClickRow(ShopGump* s, int row) {
    int x = 0, y = 0;
    pointOf(s, row, x, y);
    s->onMouseDown(x, y);
    s->onMouseUp(x, y);
    s->onMouseDown(x, y);
    s->onMouseUp(x, y);
  }
  // Presses and releases whatever stands at a point of a window (a button of it).
  static void clickAt(Gump* window, int localX, int localY) {
    int sx = localX, sy = localY;
    GetGumpAbsolutePosition(window, sx, sy);
    Gump* under = GumpUnderPoint(sx, sy, nullptr, true);
    ASSERT_NE(under, nullptr);
    int lx = sx, ly = sy;
    ToGumpLocalPosition(under, lx, ly);
    under->onMouseDown(lx, ly);
    under->onMouseUp(lx, ly);
  }
  // Accept on the bill, then frames until the signature is written and the offer goes.
  Bytes signAndSend(ShopGump* s) {
    sent.clear();
    clickAt(s->bill(), 40, 205);
    for (int frame = 0; frame < 60 && sent.empty(); ++frame) UpdateGumps();
    return sent.empty() ? Bytes{} : sent.back();
  }
  static Bytes BuyOffer(const std::vector<Bytes>& lines) {
    Bytes body = Cat({B32(kVendor), {2}});
    for (const Bytes& l : lines) body = Cat({body, l});
    return VariableMessage(0x3B, body);
  }
  static Bytes Line(uint8_t layer, uint32_t serial, uint16_t quantity) { return Cat({{layer}, B32(serial), B16(quantity)}); }

  std::map<uint32_t, datagen::IndexedRecord> m_gumpArt;
  std::vector<uint8_t> m_ware;
  bool m_artUsed = false;
  bool m_waresNamed = false;

  // The player's hand on the shop: double clicks on a row, then Accept on the bill and the frames
  // until the signature is written and the offer goes.
  static void doubleClickRowByHand(testsupport::UserHand& hand, ShopGump* s, int row) {
    int x = 0, y = 0;
    pointOf(s, row, x, y);
    for (int i = 0; i < 2; ++i) {
      hand.press(s->x + x, s->y + y);
      hand.release(s->x + x, s->y + y);
    }
  }
  Bytes acceptByHand(testsupport::UserHand& hand, ShopGump* s) {
    sent.clear();
    const int ax = s->bill()->x + 40, ay = s->bill()->y + 205;
    hand.press(ax, ay);
    hand.release(ax, ay);
    for (int frame = 0; frame < 60 && sent.empty(); ++frame) UpdateGumps();
    return sent.empty() ? Bytes{} : sent.back();
  }
  // A vendor's stock of 6,893 wares of one each (two contents messages of the most records a message
  // holds, the second one's first record into the resale box, which the message empties first), the
  // first 255 priced; a chest of 31,023 items on the ground; a crowd of 1,000 saying a line each, 1,000
  // texts over their heads; then the shop opened.
  static constexpr int kMostRecords = 3447, kStockCount = 2 * kMostRecords - 1;
  static constexpr uint32_t kWares = 0x40100000;
  ShopGump* openCrowdedShop() {
    handle(testsupport::ContainerContentMessage(wares(0, kMostRecords)));
    std::vector<testsupport::ContainedItem> more = {{kSword, G::kPile, 0, 1, 10, 0, kResale, 0}};
    for (const testsupport::ContainedItem& ware : wares(kMostRecords, kMostRecords - 1)) more.push_back(ware);
    handle(testsupport::ContainerContentMessage(more));
    constexpr uint32_t kChest = 0x40300000;
    groundItem(kChest, G::kChest, 1, 1);
    for (int k = 0; k < 9; ++k) {
      std::vector<testsupport::ContainedItem> items;
      for (int i = 0; i < kMostRecords; ++i)
        items.push_back({kChest + 0x10000 + uint32_t(k * 0x10000 + i), G::kPile, 0, 1, uint16_t(45 + i % 100), 70, kChest, 0});
      handle(testsupport::ContainerContentMessage(items));
    }
    for (int i = 0; i < 1000; ++i) {
      const uint32_t speaker = 0x00002000 + uint32_t(i);
      groundMobile(speaker, -16 + i % 32, -16 + i / 32);
      handle(testsupport::AsciiSpeech(speaker, 0x190, 0, 0x34, 3, "Crowd", "A line of the crowd " + std::to_string(i)));
    }
    int texts = 0;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) texts += g->isBarkGump() ? 1 : 0;
    EXPECT_GE(texts, 1000) << "the crowd's texts are up";
    std::vector<Price> prices;
    for (int i = 0; i < 255; ++i) prices.push_back({uint32_t(3 + i), "ware " + std::to_string(i)});
    handle(BuyList(kStock, prices));
    handle(Cat({{0x24}, B32(kVendor), B16(48)}));
    return shop();
  }
  static std::vector<testsupport::ContainedItem> wares(int first, int count) {
    std::vector<testsupport::ContainedItem> some;
    for (int i = first; i < first + count; ++i) some.push_back({kWares + uint32_t(i), G::kPile, 0, 1, uint16_t(i), 0, kStock, 0});
    return some;
  }
  // Whether a row of the shop shows its name (and price) whole (the shop's n-th row of one line).
  static bool rowShowsName(const testsupport::PresentedScreen& screen, const ShopGump* s, int row, const std::u16string& text,
                           uint16_t colour) {
    const int top = s->y + 68 + 62 * row;
    return screen.showsWhole(testsupport::HtmlTextPicture(text, 110, colour), Rect{s->x + 92, top, s->x + 202, top + 44});
  }
  // Whether the bill shows a line's text whole where its line stands (the bill's n-th line).
  static bool billShowsLine(const testsupport::PresentedScreen& screen, const BillGump* bill, int line,
                            const std::u16string& text) {
    const int top = bill->y + 68 + 35 * line;
    return screen.showsWhole(testsupport::HtmlTextPicture(text, 130, 13540),
                             Rect{bill->x + 54, top, bill->x + 184, top + 35});
  }
};

TEST_F(ShopTest, RepeatedDoubleClicksAddInGrowingSteps) {
  struct Case {
    int doubleClicks;
    uint16_t quantity;
  };
  const Case cases[] = {
      {1, 1},      {9, 9},  // nine ones
      {10, 11},    {12, 15},  // then twos
      {20, 34},    {50, 189},  // fives from the twentieth, tens from the fiftieth
      {140, 999},  // never past 999
  };
  for (const Case& c : cases) {
    ShopGump* s = openShop();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < c.doubleClicks; ++i) doubleClickRow(s, 0);
    EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kApple, c.quantity)})) << c.doubleClicks << " double clicks";
    handle(VariableMessage(0x3B, Cat({B32(kVendor), {0}})));
    EXPECT_EQ(shop(), nullptr);
  }
}

TEST_F(ShopTest, ShiftTakesTheWholeAmountAndAResoldItemIsListedOnce) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  testsupport::HoldModifiers({.shift = true});
  doubleClickRow(s, 1);  // bread: all 20
  testsupport::ReleaseModifiers();
  doubleClickRow(s, 2);  // the sword of the resale box
  doubleClickRow(s, 2);
  EXPECT_EQ(s->availableOf(s->rows()[2]), 0u) << "the resold row shows nothing left";
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kBread, 20), Line(27, kSword, 1)}));
}

// Resting the pointer on a row is a hover, whatever the popup's mode: the hover modes show the row's
// item (after their hover time), "Single Click" waits for a click.
TEST_F(ShopTest, RestingOnARowShowsItsPropertiesInTheHoverModesOnly) {
  struct Case {
    const char* mode;
    bool shown;
  };
  SetCharacterListFlags(0x20);
  for (const Case& c : {Case{"At Icon", true}, Case{"Always Up", true}, Case{"Follow Mouse", true},
                        Case{"Single Click", false}}) {
    SCOPED_TRACE(c.mode);
    StorePropertyList(kApple, 1, 1042971, u"apple");
    SetStringOption(WideString("ItemPropsMode"), WideString(c.mode));
    CreateItemPropGump();
    ShopGump* s = openShop();
    ASSERT_NE(s, nullptr);
    int x = 0, y = 0;
    pointOf(s, 0, x, y);
    for (int tick = 0; tick < 14; ++tick) {  // 33 ms apart: past the hover time
      worldtest::g_now += 33;
      s->onMouseOver(x, y);
      UpdateGumps();
    }
    const bool open = g_itemPropGump != nullptr && !g_itemPropGump->folded() && g_itemPropGump->active;
    EXPECT_EQ(open, c.shown);
    EXPECT_EQ(ShownItemPropertiesSerial(), c.shown ? kApple : 0u);
    DestroyAllGumps();
    FreeDeadGumps();
    ResetPropertyLists();
  }
  SetStringOption(WideString("ItemPropsMode"), WideString("Follow Mouse"));
  SetCharacterListFlags(0);
}

TEST_F(ShopTest, AnEmptyBillStillSignsAndSendsAnOfferWithoutLines) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(signAndSend(s), (Bytes{0x3B, 0x00, 0x08, 0x00, 0x00, 0x0E, 0x00, 0x02}));
  EXPECT_TRUE(s->offerSent());
}

TEST_F(ShopTest, NothingIsAddedWhileTheBillSigns) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  sent.clear();
  clickAt(s->bill(), 40, 205);
  doubleClickRow(s, 0);
  for (int frame = 0; frame < 60 && sent.empty(); ++frame) UpdateGumps();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), BuyOffer({Line(26, kApple, 1)}));
}

TEST_F(ShopTest, ScrollingMovesTheRowsAndAButtonStartsTheStepsAgain) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 12; ++i) doubleClickRow(s, 1);  // bread: 9 ones and three twos
  clickAt(s, 240, 198);                               // scroll down: bread is the first row shown
  int x = 0, y = 0;
  pointOf(s, 1, x, y);
  EXPECT_LT(y, 66 + 44) << "the second row stands where the first stood";
  doubleClickRow(s, 1);  // 15 + 1: the press restarted the steps
  clickAt(s, 240, 54);   // back up
  doubleClickRow(s, 0);
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kBread, 16), Line(26, kApple, 1)}));
}

TEST_F(ShopTest, TheBillsButtonsRaiseLowerAndClear) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  doubleClickRow(s, 1);
  BillGump* bill = s->bill();
  // The first line's raise button, pressed three times; the second line's lower button once.
  for (int i = 0; i < 3; ++i) clickAt(bill, 243 - 42 + 2, 66 + 2 + 8 + 2);
  clickAt(bill, 243 - 22 + 2, 66 + 2 + 35 + 8 + 2);
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kApple, 4)}));
  handle(VariableMessage(0x3B, Cat({B32(kVendor), {1}})));
  doubleClickRow(s, 1);
  clickAt(bill, 210, 205);  // clear
  EXPECT_EQ(signAndSend(s), BuyOffer({}));
}

TEST_F(ShopTest, TheServersAnswerStartsOverOrCloses) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  Gump* bill = s->bill();
  doubleClickRow(s, 0);
  signAndSend(s);
  handle(VariableMessage(0x3B, Cat({B32(kVendor), {1}})));
  ASSERT_EQ(shop(), s);
  EXPECT_FALSE(s->offerSent());
  EXPECT_EQ(signAndSend(s), BuyOffer({})) << "flag 1 empties the list";
  handle(VariableMessage(0x3B, Cat({B32(kVendor), {7}})));
  EXPECT_EQ(shop(), s) << "other flags do nothing";
  handle(VariableMessage(0x3B, Cat({B32(0x0000ABCD), {0}})));
  EXPECT_EQ(shop(), s) << "an unknown vendor closes nothing";
  handle(VariableMessage(0x3B, Cat({B32(kVendor), {0}})));
  EXPECT_EQ(shop(), nullptr);
  EXPECT_FALSE(KZ_IS_VALID(bill));
  EXPECT_EQ(find(kApple), nullptr) << "the stock is released with the shop, to be sent again";
}

TEST_F(ShopTest, AListedItemThatLeavesTheVendorLeavesTheBill) {
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  doubleClickRow(s, 1);
  handle(testsupport::DeleteObjectMessage(kApple));
  EXPECT_EQ(g_notices, std::vector<std::string>{"Item removed from shopping list."});
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kBread, 1)}));
}

// A restock that comes among other contents (a 0x3C whose first record fills a chest on the ground)
// while the shop is open: the list shows every new ware in the stock's order, as the shop drawn whole
// from the vendor's boxes shows it, and the bill keeps what it listed.
TEST_F(ShopTest, ARestockAmongOtherContentsShowsAsTheShopDrawnWhole) {
  viewtest::ResetView();
  testsupport::PresentedScreen screen;
  useSampleArt();
  constexpr uint32_t kGroundChest = 0x40000E50;
  groundItem(kGroundChest, G::kChest);
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 12; ++i) doubleClickRow(s, 0);  // 15 apples on the bill
  auto pixelsOf = [&screen](const Gump* window) {
    std::vector<uint16_t> pixels;
    for (int y = window->y; y < window->y + window->height; ++y) {
      for (int x = window->x; x < window->x + window->width; ++x) pixels.push_back(screen.at(x, y));
    }
    return pixels;
  };
  auto differing = [](const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  };
  screen.take();
  const std::vector<uint16_t> before = pixelsOf(s);
  std::vector<testsupport::ContainedItem> contents = {{kGroundChest + 1, G::kPile, 0, 1, 30, 30, kGroundChest, 0}};
  for (int i = 0; i < 6; ++i) {
    // Before, between and after the apples (x 10) and the bread (x 20).
    contents.push_back({0x40000E60 + uint32_t(i), G::kPile, 0, uint16_t(3 + i), uint16_t(5 + i * 5), 0, kStock,
                        uint16_t(2 + i * 3)});
  }
  handle(testsupport::ContainerContentMessage(contents));
  screen.take();
  const std::vector<uint16_t> shown = pixelsOf(s);
  EXPECT_GT(differing(shown, before), 0u) << "the new wares are listed";
  RebuildShopLists();
  screen.take();
  EXPECT_EQ(differing(pixelsOf(s), shown), 0u) << "the shop as drawn whole";
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kApple, 15)}));
}

// A vendor restocking sends his wares again while the player shops: each ware comes back as a new
// item of the same serial. The bill keeps the wares it listed, at the price the server now asks and
// at most the amount it now offers, and Accept buys them.
TEST_F(ShopTest, WaresSentAgainStayOnTheBill) {
  viewtest::ResetView();
  useSampleArt();
  testsupport::SampleUnicodeFonts fonts;
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  nameWares({{kApple, u"apple"}, {kBread, u"bread"}});
  constexpr uint32_t kGroundChest = 0x40000E50;
  groundItem(kGroundChest, G::kChest);
  // After the restock: the apples as before, two loaves of bread where the bill holds three.
  const std::vector<testsupport::ContainedItem> restock = {{kApple, G::kPile, 0, 1000, 10, 0, kStock, 0},
                                                           {kBread, G::kPile, 0, 2, 20, 0, kStock, 0}};
  struct Case {
    const char* name;
    std::function<void()> sendAgain;
  };
  const Case cases[] = {
      {"each ware in a message of its own",
       [&] {
         for (const testsupport::ContainedItem& ware : restock) handle(testsupport::ContainerItemMessage(ware));
       }},
      {"the wares among a chest's contents",
       [&] {
         std::vector<testsupport::ContainedItem> contents = {{kGroundChest + 1, G::kPile, 0, 1, 30, 30, kGroundChest, 0}};
         contents.insert(contents.end(), restock.begin(), restock.end());
         handle(testsupport::ContainerContentMessage(contents));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyAllGumps();
    FreeDeadGumps();
    ShopGump* s = openShop();
    ASSERT_NE(s, nullptr);
    doubleClickRowByHand(hand, s, 0);
    doubleClickRowByHand(hand, s, 0);
    for (int i = 0; i < 3; ++i) doubleClickRowByHand(hand, s, 1);
    g_notices.clear();
    c.sendAgain();
    handle(BuyList(kStock, {{4, "apple"}, {7, "bread"}}));
    ASSERT_EQ(shop(), s);
    EXPECT_EQ(g_notices, std::vector<std::string>{"Bread at 7 gp dropped to quantity (2)."});
    screen.take();
    EXPECT_TRUE(billShowsLine(screen, s->bill(), 0, u"Apple at 4 gp")) << "the apples at their new price";
    EXPECT_TRUE(billShowsLine(screen, s->bill(), 1, u"Bread at 7 gp"));
    EXPECT_EQ(acceptByHand(hand, s), BuyOffer({Line(26, kApple, 2), Line(26, kBread, 2)}));
  }
}

TEST_F(ShopTest, GoldAndTotalKeepTheirHighDigits) {
  ShopGump* s = openShop(4000000000u);
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  doubleClickRow(s, 0);
  EXPECT_EQ(s->total(), 8000000000ull);
  const uint32_t player = g_player->serial;
  handle(VariableMessage(0x11, Cat({B32(player), testsupport::Text("Loopling", 30), B16(50), B16(50), {0}, {1}, {1}, B16(10),
                              B16(10), B16(10), B16(40), B16(41), B16(30), B16(31), B32(123456), B16(12), B16(150)})));
  EXPECT_EQ(s->gold(), 123456u);
}

TEST_F(ShopTest, ASellListOpensASellShopAndSellsWhatIsChosen) {
  handle(SellList(kVendor, {{0x40000E31, 3, 12, "a hide"}, {0x40000E32, 40, 2, "feathers"}}));
  ShopGump* s = shop();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mode(), ShopGump::kSell);
  EXPECT_EQ(g_gumpListHead, s->bill()) << "the bill comes to the front";
  for (int i = 0; i < 5; ++i) doubleClickRow(s, 0);  // only 3 hides are offered
  doubleClickRow(s, 1);
  EXPECT_EQ(signAndSend(s), VariableMessage(0x9F, Cat({B32(kVendor), B16(2), B32(0x40000E31), B16(3), B32(0x40000E32), B16(1)})));
  handle(SellList(kVendor, {{0x40000E33, 1, 1, "a bone"}}));
  EXPECT_EQ(shopCount(), 1) << "a second sell list replaces the window";
  EXPECT_EQ(shop()->rows().size(), 1u);
}

TEST_F(ShopTest, BadVendorMessagesOpenAndPriceNothing) {
  handle(SellList(0x0000ABCD, {{0x40000E31, 3, 12, "a hide"}}));  // no such vendor
  handle(SellList(kVendor, {}));
  Bytes cut = SellList(kVendor, {{0x40000E31, 3, 12, "a hide"}});
  cut.resize(cut.size() - 3);  // the name runs past the end
  cut[2] = uint8_t(cut.size());
  handle(cut);
  EXPECT_EQ(shop(), nullptr);
  // Prices for more items than the box holds stop at its last item.
  handle(testsupport::ContainerContentMessage({{kApple, G::kPile, 0, 5, 10, 0, kStock, 0}}));
  handle(BuyList(kStock, {{3, "apple"}, {4, "pear"}, {5, "plum"}}));
  EXPECT_EQ(find(kApple)->vendorPrice, 3u);
  handle(BuyList(kStock, {{9, ""}}));
  EXPECT_EQ(find(kApple)->vendorPrice, 9u);
  EXPECT_EQ(find(kApple)->vendorName, "") << "an empty description clears it";
}

TEST_F(ShopTest, RowTextsFollowTheirSource) {
  CreateMegaCliloc();
  const Bytes cliloc = datagen::ClilocBytes({{1041234, "a sack of flour"}, {1050039, "~1_NUMBER~ ~2_ITEMNAME~"}});
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  StorePropertyList(0x40000E41, 1, 1041234, u"");
  StorePropertyList(0x40000E42, 1, 1050039, u"12\tblack pearls");
  struct Case {
    uint32_t serial;
    std::string description;
    uint32_t price;
    bool billSellLine;
    std::u16string text;
  };
  const Case cases[] = {
      {0x40000E41, "ignored", 12, false, u"A Sack Of Flour at 12 gp"},  // the property-list name
      {0x40000E42, "reagents", 2, false, u"Black Pearls at 2 gp"},       // its amount left to the row
      {0x40000E42, "reagents", 2, true, u"Black Pearls at 2 gp"},
      {0, "1041234", 5, false, u"a sack of flour at 5 gp"},              // a localised number
      {0, "01041234", 5, false, u"01041234 at 5gp"},                     // not printed back exactly
      {0, "apple", 3, false, u"apple at 3gp"},
      {0, "apple", 3, true, u"apple"},  // a bill's sell line
      {0, "apple", 4000000000u, false, u"apple at 4000000000gp"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShopRowText(c.serial, c.description, c.price, c.billSellLine), c.text) << c.description;
  DestroyMegaCliloc();
}

// A ware's row as the player reads it: the name and " at PRICE gp" word-wrapped in the name line, in
// the selected row's colour, every line whole.
TEST_F(ShopTest, ARowShowsTheWaresNameAndPriceWhole) {
  viewtest::ResetView();
  testsupport::SampleUnicodeFonts fonts;
  testsupport::PresentedScreen screen;
  CreateMegaCliloc();
  const Bytes cliloc = datagen::ClilocBytes({{1042971, "~1_NOTHING~"}});
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  handle(testsupport::PropertyListMessage(kApple, 1, {{1042971, u"black pearl : 50"}}));
  ShopGump* s = openShop(5);
  ASSERT_NE(s, nullptr);
  screen.take();
  // The name line of the first row: 62 pixels into the list, 10 below its top, 110 wide.
  const testsupport::TextPicture name = testsupport::HtmlTextPicture(u"Black Pearl : 50 at 5 gp", 110, 0x4800);
  EXPECT_GT(name.height, kHtmlLineHeight) << "the name and its price take two lines";
  EXPECT_TRUE(screen.showsWhole(name, Rect{s->x + 92, s->y + 68, s->x + 202, s->y + 236}));
  DestroyMegaCliloc();
}

// The shop the server opens near the top of the screen would stand under the menubar, which stays in
// front of it: it opens below the bar, and its bill, which the shop keeps beside it, goes along, so
// that the bill's Accept takes the press where the bill draws it.
TEST_F(ShopTest, TheShopOpensBelowTheMenuBarWithItsBillBesideIt) {
  viewtest::ResetView();
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  g_inWorld = true;
  ShopGump* s = openShop();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->bill(), nullptr);
  const int x = s->x, billX = s->bill()->x - s->x, billY = s->bill()->y - s->y;
  ASSERT_LT(s->y, kMenuBarHeight);
  screen.take();
  EXPECT_EQ(s->x, x);
  EXPECT_EQ(s->y, kMenuBarHeight);
  EXPECT_EQ(s->bill()->x - s->x, billX);
  EXPECT_EQ(s->bill()->y - s->y, billY);
  doubleClickRow(s, 0);
  sent.clear();
  // Accept, 40 and 205 into the bill beside the shop.
  const int ax = s->x + billX + 40, ay = s->y + billY + 205;
  hand.press(ax, ay);
  hand.release(ax, ay);
  for (int frame = 0; frame < 60 && sent.empty(); ++frame) UpdateGumps();
  EXPECT_EQ(sent.empty() ? Bytes{} : sent.back(), BuyOffer({Line(26, kApple, 1)}));
}

// A shop of 6,894 wares open among a crowd's 1,000 texts. What closes it lets every ware go (the server
// sends them again at the next visit): the player's right click on the bill, the player's death, the
// wares sent again. Each costs what the wares cost, not wares times the windows open: the input within
// an input's budget and each message within a message's (the test programs' checks fail either).
TEST_F(ShopTest, AShopOfThousandsOfWaresAmongACrowdsTextsClosesWithinTheBudget) {
  viewtest::ResetView();
  useSampleArt();
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  struct Case {
    const char* name;
    std::function<void(ShopGump*)> close;
  };
  const Case cases[] = {
      {"a right click on the bill",
       [&](ShopGump* s) { hand.rightClick(s->bill()->x + 60, s->bill()->y + 20); }},
      {"the player's death", [&](ShopGump*) { handle(Bytes{0x2C, 0}); }},
      {"the wares sent again", [&](ShopGump*) { handle(testsupport::ContainerContentMessage(wares(0, kMostRecords))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopGump* s = openCrowdedShop();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->rows().size(), size_t(kStockCount + 1));
    screen.take();
    const double start = platform::ThreadCpuMs();
    c.close(s);
    FreeDeadGumps();
    screen.take();
    const double cost = platform::ThreadCpuMs() - start;
    EXPECT_LE(cost, kMessageBudgetScaledMs) << "the close and the frame after it";
    EXPECT_EQ(shop(), nullptr);
    int bills = 0;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) bills += g->isBillGump() ? 1 : 0;
    EXPECT_EQ(bills, 0) << "the bill goes with its shop";
    g_deathFade = 0;
    g_deathFadeStep = 0;
    DestroyAllGumps();
    FreeDeadGumps();
  }
}

// A thousand of the open shop's 6,894 wares leaving in one read (0x1D each, the crowd's texts up): the shop
// and its bill show what they would drawn whole from what the vendor's boxes then hold (the wares that stay,
// the bill without the lines of the wares that left), and the read with its frame costs what the removals
// cost, within one message's budget: drawing the list, which walks every ware, once for each ware that
// left made it cost wares times removals.
TEST_F(ShopTest, AThousandWaresLeavingInOneReadShowAsTheShopDrawnWholeWithinTheBudget) {
  viewtest::ResetView();
  useSampleArt();
  testsupport::PresentedScreen screen;
  ShopGump* s = openCrowdedShop();
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  doubleClickRow(s, 1);
  ASSERT_EQ(s->shoppingList().size(), 2u);
  screen.take();
  auto pixelsOf = [&screen](const Gump* window) {
    std::vector<uint16_t> pixels;
    for (int y = window->y; y < window->y + window->height; ++y) {
      for (int x = window->x; x < window->x + window->width; ++x) pixels.push_back(screen.at(x, y));
    }
    return pixels;
  };
  const std::vector<uint16_t> before = pixelsOf(s);
  std::vector<Bytes> removals;
  for (int i = 0; i < 1000; ++i) removals.push_back(testsupport::DeleteObjectMessage(kWares + uint32_t(i)));
  g_notices.clear();
  {
    const testsupport::ReadCost read;
    for (const Bytes& removal : removals) handle(removal);
    const double frameStart = platform::ThreadCpuMs();
    screen.take();
    EXPECT_LE(read.ms() + platform::ThreadCpuMs() - frameStart, kMessageBudgetScaledMs)
        << "1,000 wares leaving in one read and the frame after them";
  }
  EXPECT_EQ(s->rows().size(), size_t(kStockCount + 1 - 1000));
  EXPECT_EQ(g_notices, std::vector<std::string>(2, "Item removed from shopping list.")) << "the bill's two wares left";
  const std::vector<uint16_t> shown = pixelsOf(s), billShown = pixelsOf(s->bill());
  EXPECT_NE(shown, before) << "the rows of the wares that left are gone";
  RebuildShopLists();
  screen.take();
  EXPECT_EQ(pixelsOf(s), shown) << "the shop as drawn whole";
  EXPECT_EQ(pixelsOf(s->bill()), billShown) << "the bill as drawn whole";
  EXPECT_TRUE(s->shoppingList().empty());
}

// The wares' property lists arriving while the shop is open, 2,000 in one read: the shop shows each
// ware's name from its list, drawn once for the frame that shows them, not once for each list (the
// read and its frame within one message's budget).
TEST_F(ShopTest, ManyPropertyListsInOneReadRedrawTheShopOnceForItsFrame) {
  viewtest::ResetView();
  useSampleArt();
  testsupport::SampleUnicodeFonts fonts;
  testsupport::PresentedScreen screen;
  CreateMegaCliloc();
  // A ware without its list is named by its picture's name.
  const Bytes cliloc = datagen::ClilocBytes({{1042971, "~1_NOTHING~"}, {1020000 + G::kPile, "reagent"}});
  GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
  m_waresNamed = true;
  ShopGump* s = openCrowdedShop();
  ASSERT_NE(s, nullptr);
  screen.take();
  EXPECT_TRUE(rowShowsName(screen, s, 1, u"Reagent at 4 gp", 13540));
  std::vector<Bytes> lists;
  for (int i = 0; i < 2000; ++i) lists.push_back(testsupport::PropertyListMessage(kWares + uint32_t(i), 1, {{1042971, u"pear"}}));
  {
    const testsupport::ReadCost read;
    for (const Bytes& list : lists) handle(list);
    const double frameStart = platform::ThreadCpuMs();
    screen.take();
    EXPECT_LE(read.ms() + platform::ThreadCpuMs() - frameStart, kMessageBudgetScaledMs)
        << "2,000 property lists in one read and the frame after them";
  }
  EXPECT_TRUE(rowShowsName(screen, s, 0, u"Pear at 3 gp", 0x4800)) << "the selected row";
  EXPECT_TRUE(rowShowsName(screen, s, 1, u"Pear at 4 gp", 13540));
}

// The vendor's stock box, its window open, keeps two wares sent beyond its item area at one place: the
// first that came stays first, and the prices the server gives in the box's order go to the wares in
// the order it sent them. The first row is priced as the first ware and buys it.
TEST_F(ShopTest, WaresKeptAtOnePlaceTakeThePricesInTheOrderTheyCame) {
  handle(Cat({{0x24}, B32(kStock), B16(71)}));
  handle(testsupport::ContainerContentMessage({{kApple, G::kPile, 0, 1000, 900, 0, kStock, 0},
                                               {kBread, G::kPile, 0, 20, 900, 0, kStock, 0}}));
  handle(BuyList(kStock, {{3, "apple"}, {7, "bread"}}));
  handle(Cat({{0x24}, B32(kVendor), B16(48)}));
  ShopGump* s = shop();
  ASSERT_NE(s, nullptr);
  doubleClickRow(s, 0);
  EXPECT_EQ(s->total(), 3u) << "the first row is priced as the first ware";
  EXPECT_EQ(signAndSend(s), BuyOffer({Line(26, kApple, 1)})) << "and buys it";
}

}  // namespace
