// Context menus: the request, the server's entries shown as a menu at the press, the choice sent
// back, and bodies that do not hold what they promise.
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/back_buffer.h"
#include "graphics/unicode_fonts.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "l10n/cliloc.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "view/gump_art_source.h"
#include "windows/context_menu.h"
#include "world_fixture.h"

namespace {

using testsupport::Bytes;

constexpr uint32_t kVendor = 0x00000222;

// One menu entry as the server sends it. The offset counts from text 3000000, so 15 names 3000015.
// The extras have to agree with the flags, since Menu writes them unchecked: 0x40 calls for one
// value, 0x20 for a colour after it, and 0x84 for one value.
struct Row {
  uint16_t tag, offset, flags;
  std::vector<uint16_t> extras = {};  // in wire order
};

// Builds the server's message with the high byte of each number first. A count of 0 or more
// replaces the real number of rows, so a test can promise 40 entries and send one. The length
// bytes start as zero and are filled in at the end, once the rows have fixed the size.
Bytes Menu(uint32_t serial, const std::vector<Row>& rows, int count = -1) {
  Bytes m{0xBF, 0, 0, 0, 0x14, 0, 1, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
          static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial),
          static_cast<uint8_t>(count < 0 ? rows.size() : static_cast<size_t>(count))};
  auto put = [&m](uint16_t v) {
    m.push_back(static_cast<uint8_t>(v >> 8));
    m.push_back(static_cast<uint8_t>(v));
  };
  for (const Row& r : rows) {
    put(r.tag);
    put(r.offset);
    put(r.flags);
    for (uint16_t e : r.extras) put(e);
  }
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  m[2] = static_cast<uint8_t>(m.size());
  return m;
}

Bytes Choice(uint32_t serial, uint16_t tag) {
  return {0xBF, 0, 11, 0, 0x15, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
          static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial), static_cast<uint8_t>(tag >> 8),
          static_cast<uint8_t>(tag)};
}

class ContextMenuTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // With these flags at 0 RequestContextMenu returns false and sends nothing, and open() would
    // fail.
    SetCharacterListFlags(0x08);
    DestroyMegaCliloc();
    CreateMegaCliloc();
    Bytes cliloc = datagen::ClilocBytes(datagen::SampleEnglishTexts());
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
    for (int font = 0; font < 3; ++font) {
      unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, unicode[font].data(), unicode[font].size());
    }
    arts = std::make_unique<viewtest::GumpFilesSource>(datagen::SampleGumpArt());
    g_gameWindowSize = {640, 480};
    InitGumpSystem();
    groundMobile(kVendor);
    // The menu opens at the position of the press, so the position checks expect 100, 120 unless a
    // test sets another press first.
    g_mouseDownPosition = {100, 120};
  }
  // The menu and the other gumps go before the gump system, art, fonts and texts they were built
  // with. The flags and the menu data are globals and are reset for the next test, and the base
  // fixture is torn down last.
  void TearDown() override {
    CloseContextMenu();
    DestroyAllGumps();
    ShutdownGumpSystem();
    arts.reset();
    FreeUnicodeFonts();
    DestroyMegaCliloc();
    SetCharacterListFlags(0);
    g_contextMenuData = {};
    WorldTest::TearDown();
  }
  // Null while no menu is open. Call it again after anything that may close or replace the menu
  // instead of keeping the old pointer.
  ContextMenuGump* menu() const {
    return IsContextMenuOpen() ? static_cast<ContextMenuGump*>(g_contextMenu.get()) : nullptr;
  }
  // Asks for the vendor's menu and hands the server's answer over.
  void open(const Bytes& answer) {
    ASSERT_TRUE(RequestContextMenu(kVendor));
    handle(answer);
  }
  // Needs an open menu and a position inside its first layer; neither is checked here.
  uint16_t pixel(int x, int y) const {
    const Bitmap16& b = *menu()->layers[0].bitmap;
    return b.pixels[static_cast<size_t>(y * b.width + x)];
  }
  // Rows are 18 pixels high and start at y 12, so row 1 covers y 30 to 47. One pixel of exactly
  // this colour is enough.
  bool rowHasColour(int row, uint16_t colour) const {
    for (int y = 12 + row * 18; y < 12 + (row + 1) * 18; ++y) {
      for (int x = 12; x < 12 + menu()->widest; ++x) {
        if (pixel(x, y) == colour) return true;
      }
    }
    return false;
  }

  std::vector<uint8_t> unicode[3];
  std::unique_ptr<viewtest::GumpFilesSource> arts;
};

TEST_F(ContextMenuTest, RequestsGoOnlyWhereMenusAreAllowed) {
  EXPECT_TRUE(RequestContextMenu(kVendor));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0xBF, 0, 9, 0, 0x13, 0, 0, 0x02, 0x22}));
  SetCharacterListFlags(0);
  EXPECT_FALSE(RequestContextMenu(kVendor));
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ContextMenuTest, EntriesAreReadWithTheirExtrasAndTheFirstDisplayLeavesSomeOut) {
  open(Menu(kVendor, {{1, 0x000F, 0}, {2, 14, 0x20 | 0x40, {0x0777, 0x7C00}}, {3, 13, 0x02}, {4, 12, 0x84, {9}},
                      {5, 9, 0x01}}));
  const std::vector<ContextMenuEntry>& e = g_contextMenuData.entries;
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].cliloc, 3000015u);
  EXPECT_EQ(e[1].extra40, 0x0777);  // the 0x40 value comes before the colour
  EXPECT_EQ(e[1].colour, 0x7C00);
  EXPECT_EQ(e[3].extra84, 9);
  ContextMenuGump* m = menu();
  ASSERT_NE(m, nullptr);
  // Tag 3 has flag 0x02, so it is stored but not shown at first. The rows below it move up: row 2
  // is tag 4, and row 3 is tag 5, whose flag 0x01 gives the disabled colour checked below.
  EXPECT_EQ(m->tags, (std::vector<uint16_t>{1, 2, 4, 5}));
  EXPECT_NE(m->firstChild, nullptr);  // the button for the rest
  EXPECT_EQ(m->x, 100);
  EXPECT_EQ(m->y, 120);
  // The frame shows through at odd x and y; the coloured and disabled rows carry their colours.
  EXPECT_EQ(pixel(1, 1), 0);
  EXPECT_NE(pixel(2, 2), 0);
  EXPECT_TRUE(rowHasColour(1, 0x7C00));
  EXPECT_TRUE(rowHasColour(3, 0xCA52));
  EXPECT_TRUE(rowHasColour(0, 0xFFFF));
  // The button opens every entry.
  static_cast<ButtonGump*>(m->firstChild)->callback(*m);
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->tags, (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(menu()->firstChild, nullptr);
}

TEST_F(ContextMenuTest, EveryEntryLeftOutShowsOnlyTheButton) {
  open(Menu(kVendor, {{1, 15, 0x02}, {2, 14, 0x02}}));
  ASSERT_NE(menu(), nullptr);
  EXPECT_TRUE(menu()->tags.empty());
  ASSERT_NE(menu()->firstChild, nullptr);
  // No row adds any height here, so the button sits at 24 - 5 = 19.
  EXPECT_EQ(menu()->firstChild->y, 24 - 5);
  EXPECT_EQ(menu()->height, 24 + menu()->firstChild->height + 12);
}

TEST_F(ContextMenuTest, AClickOnARowSendsItsTagAndAnythingElseOnlyCloses) {
  struct Case {
    const char* name;
    int x, y;  // local to the menu
    int tag;   // -1: nothing sent
  };
  // Two rows cover y 12 to 47. The second click, at y 35, is inside row 1, the third, at y 52, is
  // below both rows, and the last, at x 5, is left of the text, which starts at x 12.
  const Case cases[] = {
      {"first row", 14, 13, 1},
      {"second row", 20, 12 + 18 + 5, 2},
      {"the gap below the rows", 14, 12 + 2 * 18 + 4, -1},
      {"the left margin", 5, 13, -1},
  };
  for (const Case& c : cases) {
    sent.clear();
    open(Menu(kVendor, {{1, 15, 0}, {2, 14, 0}}));
    ASSERT_NE(menu(), nullptr) << c.name;
    menu()->onMouseUp(c.x, c.y);
    EXPECT_EQ(menu(), nullptr) << c.name;
    ASSERT_EQ(sent.size(), c.tag < 0 ? 1u : 2u) << c.name;  // the request, then the choice
    if (c.tag >= 0) {
      EXPECT_EQ(sent[1], Choice(kVendor, static_cast<uint16_t>(c.tag))) << c.name;
    }
  }
}

TEST_F(ContextMenuTest, HoverHighlightsTheRowUnderThePointer) {
  open(Menu(kVendor, {{1, 15, 0}, {2, 14, 0}}));
  ASSERT_NE(menu(), nullptr);
  EXPECT_FALSE(rowHasColour(1, 0xB18C));
  menu()->onMouseOver(14, 12 + 18 + 2);
  EXPECT_TRUE(rowHasColour(1, 0xB18C));
  EXPECT_FALSE(rowHasColour(0, 0xB18C));
  menu()->onMouseLeave();
  EXPECT_FALSE(rowHasColour(1, 0xB18C));
}

TEST_F(ContextMenuTest, ThePointerOnTheMenuHighlightsItsObjectInTheWorldUntilItLeavesOrCloses) {
  constexpr uint32_t kOther = 0x40000777;
  struct Case {
    const char* name;
    void (*end)(ContextMenuGump*);
  };
  const Case cases[] = {
      {"leave", [](ContextMenuGump* m) { m->onMouseLeave(); }},
      {"close", [](ContextMenuGump*) { CloseContextMenu(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(Menu(kVendor, {{1, 15, 0}}));
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(g_player->hoveredSerial, 0u);
    menu()->onMouseOver(14, 14);
    EXPECT_EQ(g_player->hoveredSerial, kVendor);  // the world draws it in the hover hue
    c.end(menu());
    EXPECT_EQ(g_player->hoveredSerial, 0u);
    // After the leave case the menu is still open and has to go before the next round opens its
    // own.
    CloseContextMenu();
  }
  // A highlight another window set afterwards is not the menu's to drop.
  open(Menu(kVendor, {{1, 15, 0}}));
  menu()->onMouseOver(14, 14);
  g_player->hoveredSerial = kOther;
  // The serial and the gump that set it now both belong to someone else, so closing the menu has
  // to leave kOther in place.
  g_player->highlightingGump = nullptr;
  CloseContextMenu();
  EXPECT_EQ(g_player->hoveredSerial, kOther);
  g_player->hoveredSerial = 0;
}

TEST_F(ContextMenuTest, MenusNearTheEdgesAreMovedInside) {
  // A press 5 pixels from both edges leaves no room for a menu, which is then placed 10 pixels
  // inside the window.
  g_mouseDownPosition = {635, 475};
  open(Menu(kVendor, {{1, 15, 0}}));
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->x, 640 - menu()->width - 10);
  EXPECT_EQ(menu()->y, 480 - menu()->height - 10);
}

TEST_F(ContextMenuTest, AnswersForAnotherSerialOrCutShortChangeNothing) {
  open(Menu(kVendor, {{1, 15, 0}}));
  ContextMenuGump* shown = menu();
  ASSERT_NE(shown, nullptr);
  struct Case {
    const char* name;
    Bytes message;
  };
  Bytes cut = Menu(kVendor, {{1, 15, 0x20, {0x1234}}});
  cut.resize(cut.size() - 1);
  // The shorter length is written back (20 bytes become 19), so the header agrees with the body
  // and only the missing half of the colour is wrong.
  cut[2] = static_cast<uint8_t>(cut.size());
  const Case cases[] = {
      {"another serial", Menu(kVendor + 1, {{7, 15, 0}})},
      {"a count past the body", Menu(kVendor, {{7, 15, 0}}, 40)},
      {"a colour cut off", cut},
  };
  for (const Case& c : cases) {
    handle(c.message);
    EXPECT_EQ(menu(), shown) << c.name;
    // The message that promises 40 entries does hold one readable entry, tag 7. Finding the old
    // entry here shows that nothing is stored until the whole body has been read.
    ASSERT_EQ(g_contextMenuData.entries.size(), 1u) << c.name;
    EXPECT_EQ(g_contextMenuData.entries[0].tag, 1) << c.name;
  }
}

}  // namespace
