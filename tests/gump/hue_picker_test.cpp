/*
 * Checks hue choosing in two gumps: HueControlGump, a grid of cells that turns a press into a hue,
 * and HuePickerGump, a palette with a shade slider that can also answer the server. The tests call
 * the mouse handlers directly with points local to the gump, then read back hue, shade and
 * position. The fixture supplies generated hue records and a 260 x 170 background, and collects
 * outgoing messages in sent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "gump/thumb_gump.h"
#include "gump/gump_fixture.h"
#include "net/connection.h"
#include "view/gump_art_source.h"
#include "gump/hue_picker.h"
#include "graphics/hues.h"

namespace {

class HueTest : public gumptest::GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    std::vector<datagen::HueRecord> hues;
    for (int i = 0; i < kHueCount; ++i) hues.push_back(datagen::RampHue(static_cast<uint16_t>(i + 1), "h"));
    LoadHuesFrom(datagen::EncodeHues(hues));
    std::map<uint32_t, datagen::IndexedRecord> records;
    datagen::AsciiArt back{std::vector<std::string>(170, std::string(260, '#')), {{'#', 0x0421}}};
    records[2310] = datagen::GumpArtRecord(back);
    source = std::make_unique<viewtest::GumpFilesSource>(records);
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    // The sink's lambda captures this, so it is dropped before the fixture goes.
    SetGameMessageSink(nullptr);
    LoadHuesFrom({});
    GumpTest::TearDown();
    source.reset();
  }
  std::unique_ptr<viewtest::GumpFilesSource> source;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(HueTest, AWideControlLaysOutFiftyRows) {
  auto* control = new HueControlGump(0, 0, 125, 280, 3, nullptr, 0, 0);
  EXPECT_EQ(control->cellWidth, 6);
  EXPECT_EQ(control->cellHeight, 5);
  EXPECT_EQ(control->marginX, 2);
  EXPECT_EQ(control->marginY, 15);
  EXPECT_EQ(control->grid[0][0], 201);
  EXPECT_EQ(control->grid[3][0], 102);
  EXPECT_EQ(control->grid[49][0], 413);
  // Column (20 - 2) / 6 = 3 and row (261 - 15) / 5 = 49. Row 49 starts at 413 and column 3 adds
  // 15; the pick also clears active.
  control->onMouseDown(2 + 6 * 3, 15 + 5 * 49 + 1);
  EXPECT_EQ(control->selectedHue, 413 + 15);
  EXPECT_FALSE(control->active);
  auto* skin = new HueControlGump(0, 0, 80, 80, 0, nullptr, 0, 0);
  EXPECT_EQ(skin->grid[7][7], 1057);
  EXPECT_EQ(skin->grid[1][1], 1010);
  auto* elf = new HueControlGump(0, 0, 40, 80, 6, nullptr, 0, 0);
  EXPECT_EQ(elf->selectedHue, 904);
  // A control narrower than its grid has cells of no width: a pick does nothing.
  auto* narrow = new HueControlGump(0, 0, 10, 280, 3, nullptr, 0, 0);
  narrow->onMouseDown(5, 100);
  EXPECT_TRUE(narrow->active);
  narrow->onMouseOver(5, 100);
  EXPECT_EQ(narrow->selectedRow, 0);
}

TEST_F(HueTest, ThePaletteCornerAndTheShadeEnds) {
  auto* picker = new HuePickerGump(100, 100, 120, 1, u"", 1001);
  EXPECT_EQ(picker->shade, 4);
  picker->onMouseDown(193, 113);
  EXPECT_EQ(picker->hue, 1001);
  picker->shadeUp();
  EXPECT_EQ(picker->hue, 1001);
  // From shade 4, four steps down take hue 1001 to 997; a fifth is held at shade 0.
  for (int i = 0; i < 4; ++i) picker->shadeDown();
  EXPECT_EQ(picker->shade, 0);
  EXPECT_EQ(picker->hue, 997);
  picker->shadeDown();
  EXPECT_EQ(picker->hue, 997);
  picker->onThumbMove(148, 148, picker->shadeThumb);
  EXPECT_EQ(picker->shade, 4);
  EXPECT_EQ(picker->hue, 1001);
  picker->onThumbMove(10, 0, picker->shadeThumb);  // no track: nothing changes
  EXPECT_EQ(picker->hue, 1001);
}

TEST_F(HueTest, LowHuesGiveANonNegativeShadeAndStayInTheBitmap) {
  for (int initial : {0, 1, 2, 3000, 65535}) {
    auto* picker = new HuePickerGump(0, 0, 120, 1, u"", initial);
    EXPECT_LE(picker->shade, 4) << initial;
    picker->renderPalette();
    picker->destroy();
  }
  auto* zero = new HuePickerGump(0, 0, 120, 1, u"", 0);
  // Shades repeat every 5 hues counted from 2, so hue 0 gives -2, which has to wrap to 3 rather
  // than stay negative.
  EXPECT_EQ(zero->shade, 3);
}

TEST_F(HueTest, DraggingInsideChoosesAndOutsideMoves) {
  auto* picker = new HuePickerGump(100, 100, 120, 1, u"", 2);
  picker->onMouseDown(40, 40);
  picker->onMouseDrag(60, 50);
  EXPECT_EQ(picker->x, 100);
  // Row 2 gives 200, column 3 gives 15, shade 0 adds nothing and the hues start at 2: 217.
  EXPECT_EQ(picker->hue, 200 + 15 + 0 + 2);
  picker->onMouseDrag(250, 160);  // outside the palette while picking: nothing
  EXPECT_EQ(picker->hue, 217);
  picker->onMouseUp(250, 160);
  picker->onMouseDown(5, 5);
  // A press off the palette drags the window by the pointer's travel: (25 - 5, 15 - 5) takes it
  // from (100, 100) to (120, 110).
  picker->onMouseDrag(25, 15);
  EXPECT_EQ(picker->x, 120);
  EXPECT_EQ(picker->y, 110);
  EXPECT_EQ(picker->hue, 217);
}

TEST_F(HueTest, TheServerFormAnswersOnCloseAndIgnoresARightClick) {
  auto* picker = new HuePickerGump(0x01020304, 0x0506, 0x0EED);
  EXPECT_EQ(picker->hue, 3);
  EXPECT_EQ(picker->x, (640 - 260) / 2);
  picker->onRightMouseUp(1, 1);
  EXPECT_TRUE(KZ_IS_VALID(picker));
  picker->destroy();
  ASSERT_EQ(sent.size(), 1u);
  // One message for the picker's whole life: 0x95, the four bytes of 0x01020304, the two of
  // 0x0506, then hue 3 in two bytes, high byte first.
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x95, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x03}));
  auto* options = new HuePickerGump(0, 0, 120, 1, u"", 50);
  options->reportsOption = 1;
  options->onRightMouseUp(1, 1);
  EXPECT_FALSE(KZ_IS_VALID(options));
  EXPECT_EQ(g_huePickerCancelled, 0);
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
