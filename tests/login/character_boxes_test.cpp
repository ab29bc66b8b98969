// The character list's two boxes as the player meets them: where they stand and what they show,
// clicks on their buttons through the gump tree, dragging, and the list hidden while they are up.
#include <span>
#include <string>
#include <vector>

#include "datagen/screen_art.h"
#include "gump/gump.h"
#include "gump/input_control.h"
#include "login/character_boxes.h"
#include "login/login_screens.h"
#include "net/connection.h"
#include "login/login_messages.h"
#include "login/screen_fixture.h"
#include "settings/client_core.h"
#include "base/text_field.h"

namespace logintest {
namespace {

class CharacterBoxesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearLoginTables();
    g_defaultCharSlot = 0;
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    list = new CharacterSelectGump();
    list->addCharacter("Ann", 0);
    list->addCharacter("Bob", 1);
    ShowCharacterSelect(list);
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    ClearLoginTables();
    ScreenTest::TearDown();
  }
  static Gump* topLevel(const char* type) {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (IsValidObject(g, __FILE__, __LINE__) && std::string(g->typeName()) == type) return g;
    }
    return nullptr;
  }
  // A press and release at a screen point, on whatever gump the tree finds there.
  static void click(int x, int y) {
    Gump* target = GumpUnderPoint(x, y, nullptr, true);
    ASSERT_NE(target, nullptr);
    int lx = x, ly = y;
    ToGumpLocalPosition(target, lx, ly);
    target->onMouseDown(lx, ly);
    if (IsValidObject(target, __FILE__, __LINE__)) target->onMouseUp(lx, ly);
  }
  CharacterSelectGump* list = nullptr;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(CharacterBoxesTest, TheDeleteBoxIsCentredAndItsOkSendsTheRequest) {
  list->onChildPressed(list->rowGumps[1]);
  AskDeleteCharacter(list);
  Gump* box = topLevel("DeleteChar gump");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->x + box->width / 2, 320);
  EXPECT_EQ(box->y + box->height / 2, 240);
  step();
  // The frame's top edge, and the list hidden under the box.
  ASSERT_NE(GetGumpPixel(2601, 0, 2), 0);
  EXPECT_EQ(pixel(320, box->y + 2), GetGumpPixel(2601, 0, 2));
  EXPECT_FALSE(list->active);
  EXPECT_TRUE(sent.empty());
  // OK stands left of Cancel on the box's bottom band.
  int32_t c = 0, d = 0;
  GetGumpSize(1150, c, d);
  const int x0 = box->x + (box->width - 4 * c) / 2, y0 = box->y + box->height - 2 * d;
  click(x0 + 3, y0 + 3);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0x83);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 31, sent[0].begin() + 35), (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
}

TEST_F(CharacterBoxesTest, ThePasswordBoxStandsAtItsPlaceIsDraggedAndCancelledByClicks) {
  CopyToField(g_characterSlots[0].password, sizeof g_characterSlots[0].password, "pw");
  list->onKey(13);
  auto* box = static_cast<PlayCharGump*>(topLevel("PlayChar gump"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->x, 121);
  EXPECT_EQ(box->y, 102);
  step();
  EXPECT_EQ(pixel(125, 106), datagen::kBoxColour);
  // The entry is highlighted and holds the keys; typed characters show as stars.
  EXPECT_EQ(g_keyboardFocusGump, box->passwordEntry);
  type("ab");
  EXPECT_EQ(box->passwordEntry->text(), "ab");
  box->onMouseDown(10, 10);
  box->onMouseDrag(30, 25);
  box->onMouseUp(30, 25);
  EXPECT_EQ(box->x, 141);
  EXPECT_EQ(box->y, 117);
  // Cancel at (204, 190) closes the box; nothing is played.
  click(box->x + 204 + 3, box->y + 190 + 3);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(list->active);
  step();
  EXPECT_NE(pixel(125, 106), datagen::kBoxColour);
}

}  // namespace
}  // namespace logintest
