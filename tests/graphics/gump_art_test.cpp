#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "datagen/button_words.h"
#include "datagen/contrast.h"
#include "datagen/gump_art.h"
#include "datagen/reading_glyphs.h"
#include "graphics/back_buffer.h"
#include "graphics/blit_canvas.h"
#include "graphics/gump_art.h"
#include "view/gump_art_source.h"

namespace {

using blittest::kBackground;
using blittest::kCanvasH;
using blittest::kCanvasW;
using datagen::AsciiArt;

constexpr uint32_t kPicture = 7, kStripe = 8, kTiny = 9, kZeroRun = 10, kBadRows = 11, kWide = 12, kEmpty = 13;

// One row of 30 pixels: wider than the canvas.
AsciiArt Stripe() {
  AsciiArt art{{std::string(30, 'x')}, {{'x', 0x0421}}};
  for (int i = 0; i < 30; ++i) art.rows[0][size_t(i)] = static_cast<char>('A' + i % 20);
  for (int i = 0; i < 20; ++i) art.legend[static_cast<char>('A' + i)] = static_cast<uint16_t>(0x100 + i);
  return art;
}

// 3x2: A B C / D E F.
AsciiArt Tiny() {
  return AsciiArt{{"ABC", "DEF"}, {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}, {'E', 5}, {'F', 6}}};
}

class GumpArtTest : public viewtest::ViewTest {
 protected:
  GumpArtTest()
      : m_source({{kPicture, datagen::GumpArtRecord(blittest::GappedRunsPicture())},
                  {kStripe, datagen::GumpArtRecord(Stripe())},
                  {kTiny, datagen::GumpArtRecord(Tiny())},
                  {kZeroRun, datagen::GumpWithZeroLengthRun(0x001F, 0x03E0)},
                  {kBadRows, datagen::GumpWithRowTablePastRecord()},
                  {kWide, datagen::GumpWiderThanRowBuffer()},
                  {kEmpty, datagen::IndexedRecord{std::vector<uint8_t>{}, datagen::GumpSizeExtra(4, 4)}}}) {}
  std::vector<uint16_t> canvas = std::vector<uint16_t>(kCanvasW * kCanvasH, kBackground);

 private:
  viewtest::GumpFilesSource m_source;
};

// What a transparent draw of the art at (x, y) clipped to the rectangle leaves on the canvas.
std::vector<uint16_t> ExpectedTransparentDraw(const AsciiArt& art, int x, int y, const Rect& clip) {
  std::vector<uint16_t> out(kCanvasW * kCanvasH, kBackground);
  std::vector<uint16_t> pixels = datagen::AsciiArtPixels(art);
  const int width = static_cast<int>(pixels.size() / art.rows.size());
  for (int row = 0; row < static_cast<int>(art.rows.size()); ++row) {
    for (int col = 0; col < width; ++col) {
      int cx = x + col, cy = y + row;
      bool inside = cx >= clip.left && cx < clip.right && cy >= clip.top && cy < clip.bottom && cx >= 0 &&
                    cy >= 0 && cx < kCanvasW && cy < kCanvasH;
      if (inside && pixels[size_t(row * width + col)] != 0) out[size_t(cy * kCanvasW + cx)] = pixels[size_t(row * width + col)];
    }
  }
  return out;
}

TEST_F(GumpArtTest, SizesComeFromTheIndexAndMissingArtHasNone) {
  struct Case {
    int32_t id;
    int w, h;
  } cases[] = {{int32_t(kPicture), 7, 5}, {int32_t(kTiny), 3, 2}, {int32_t(kEmpty), 0, 0}, {4, 0, 0},
               {5000, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    int w = -1, h = -1;
    GetGumpSize(c.id, w, h);
    EXPECT_EQ(w, c.w) << c.id;
    EXPECT_EQ(h, c.h) << c.id;
  }
}

TEST_F(GumpArtTest, DrawingInARectangleMatchesThePictureAtEveryPlacement) {
  const AsciiArt art = blittest::GappedRunsPicture();
  // The third clip reaches past every edge of the canvas: the canvas's own edges must cut.
  for (const Rect& clip : {Rect{4, 3, 15, 9}, Rect{0, 0, kCanvasW, kCanvasH}, Rect{-8, -8, 40, 40}}) {
    for (int y = -7; y <= 14; ++y) {
      for (int x = -9; x <= 22; ++x) {
        std::fill(canvas.begin(), canvas.end(), kBackground);
        DrawGumpInRect(CopySpanTransparent, kPicture, clip, x, y, canvas.data(), kCanvasW, kCanvasH);
        ASSERT_EQ(canvas, ExpectedTransparentDraw(art, x, y, clip)) << x << "," << y << " clip " << clip;
      }
    }
  }
}

TEST_F(GumpArtTest, DrawGumpClipsToTheDestination) {
  struct Case {
    int x, y;
    bool draws;
  } cases[] = {{-6, -4, true}, {14, 11, true}, {kCanvasW, 0, false}, {0, kCanvasH, false}, {-7, 0, false},
               {0, -5, false}, {3, 2, true}};
  for (const Case& c : cases) {
    std::fill(canvas.begin(), canvas.end(), kBackground);
    DrawGump(CopySpanTransparent, kPicture, c.x, c.y, canvas.data(), kCanvasW, kCanvasH);
    EXPECT_EQ(canvas, ExpectedTransparentDraw(blittest::GappedRunsPicture(), c.x, c.y, Rect{0, 0, kCanvasW, kCanvasH}))
        << c.x << "," << c.y;
    EXPECT_EQ(canvas != std::vector<uint16_t>(canvas.size(), kBackground), c.draws) << c.x << "," << c.y;
  }
}

TEST_F(GumpArtTest, AnImageOverBothSidesCoversTheWholeWidthOnly) {
  DrawGump(CopySpan, kStripe, -5, 4, canvas.data(), kCanvasW, kCanvasH);
  for (int x = 0; x < kCanvasW; ++x) EXPECT_EQ(canvas[size_t(4 * kCanvasW + x)], 0x100 + (x + 5) % 20) << x;
  EXPECT_EQ(canvas[size_t(3 * kCanvasW + kCanvasW - 1)], kBackground);
  EXPECT_EQ(canvas[size_t(5 * kCanvasW)], kBackground);
}

TEST_F(GumpArtTest, ARightEdgeOnTheClipsLeftDrawsNothing) {
  DrawGumpInRect(CopySpan, kPicture, Rect{10, 0, 20, 12}, 3, 2, canvas.data(), kCanvasW, kCanvasH);
  EXPECT_EQ(canvas, std::vector<uint16_t>(canvas.size(), kBackground));
}

TEST_F(GumpArtTest, PixelQueryFollowsTheRuns) {
  struct Case {
    uint32_t id;
    int column, row;
    uint16_t colour;
  } cases[] = {
      {kPicture, 2, 0, 0x7C00}, {kPicture, 3, 0, 0x03E0}, {kPicture, 4, 0, 0},   {kPicture, 6, 0, 0x001F},
      {kPicture, 7, 0, 0},      {kPicture, 0, 5, 0},      {kPicture, -1, 0, 0},   {kPicture, 0, -1, 0},
      {kPicture, 0, 4, 0x7C00}, {kPicture, 6, 4, 0x3456}, {kZeroRun, 1, 0, 0x001F}, {kZeroRun, 2, 0, 0x03E0},
      {kZeroRun, 3, 0, 0x03E0}, {kStripe, 29, 0, 0x100 + 9}, {kBadRows, 0, 0, 0},  {kWide, 0, 0, 0},
      {kEmpty, 0, 0, 0},        {4, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetGumpPixel(int32_t(c.id), c.column, c.row), c.colour) << c.id << " " << c.column;
}

TEST_F(GumpArtTest, AZeroLengthRunMidRowAdvancesNothing) {
  DrawGump(CopySpan, kZeroRun, 0, 0, canvas.data(), kCanvasW, kCanvasH);
  EXPECT_EQ(std::vector<uint16_t>(canvas.begin(), canvas.begin() + 5),
            (std::vector<uint16_t>{0x001F, 0x001F, 0x03E0, 0x03E0, kBackground}));
}

TEST_F(GumpArtTest, BadRecordsAreMissing) {
  for (uint32_t id : {kBadRows, kWide, kEmpty}) {
    int w = -1, h = -1;
    GetGumpSize(int32_t(id), w, h);
    EXPECT_EQ(w, 0) << id;
    DrawGump(CopySpan, int32_t(id), 0, 0, canvas.data(), kCanvasW, kCanvasH);
    DrawGumpRotated(CopySpan, int32_t(id), Rect{0, 0, kCanvasW, kCanvasH}, 0, 0, canvas.data(), kCanvasW, kCanvasH, 1);
    EXPECT_EQ(canvas, std::vector<uint16_t>(canvas.size(), kBackground)) << id;
  }
}

TEST_F(GumpArtTest, RepackingTo565TouchesOnlyPixelsUnderOpaqueSource) {
  g_use565 = 1;
  // The span leaves the destination as it is, so only the repacking changes it.
  DrawGump(NoOperation, kPicture, 0, 0, canvas.data(), kCanvasW, kCanvasH);
  EXPECT_EQ(canvas[2], Repack565(kBackground));   // under 'a'
  EXPECT_EQ(canvas[0], kBackground);              // under a transparent pixel
  EXPECT_EQ(canvas[kCanvasW], kBackground);       // under a black (0) run
  EXPECT_EQ(GetGumpPixel(kPicture, 2, 0), Repack565(0x7C00));
  // The turned drawing never repacks.
  std::fill(canvas.begin(), canvas.end(), kBackground);
  DrawGumpRotated(NoOperation, kPicture, Rect{0, 0, kCanvasW, kCanvasH}, 0, 0, canvas.data(), kCanvasW, kCanvasH, 0);
  EXPECT_EQ(canvas[2], kBackground);
}

// The turned picture as drawn with a copy span, read back as rows of pixels (bit 15 dropped).
std::vector<std::vector<uint16_t>> Turned(std::vector<uint16_t>& canvas, int w, int h) {
  std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(h), std::vector<uint16_t>(static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) rows[size_t(y)][size_t(x)] = canvas[size_t((y + 1) * kCanvasW + x + 1)] & 0x7FFF;
  }
  return rows;
}

TEST_F(GumpArtTest, TurnsMatchHandTurnedGrids) {
  struct Case {
    int turn;
    std::vector<std::vector<uint16_t>> grid;
  } cases[] = {
      {0, {{1, 2, 3}, {4, 5, 6}}},
      {1, {{3, 6}, {2, 5}, {1, 4}}},  // a quarter turn counter-clockwise
      {2, {{6, 5, 4}, {3, 2, 1}}},
      {3, {{4, 1}, {5, 2}, {6, 3}}},  // a quarter turn clockwise
  };
  const std::vector<uint16_t> tiny = datagen::AsciiArtPixels(Tiny());
  for (const Case& c : cases) {
    const int w = int(c.grid[0].size()), h = int(c.grid.size());
    std::fill(canvas.begin(), canvas.end(), 0);
    DrawGumpRotated(CopySpan, kTiny, Rect{0, 0, kCanvasW, kCanvasH}, 1, 1, canvas.data(), kCanvasW, kCanvasH, c.turn);
    EXPECT_EQ(Turned(canvas, w, h), c.grid) << "gump turn " << c.turn;
    EXPECT_EQ(canvas[size_t(kCanvasW + 1)] & 0x8000, 0x8000) << "opaque pixels carry bit 15";
    std::fill(canvas.begin(), canvas.end(), 0);
    BlitRawRotated(CopySpan, tiny.data(), Rect{0, 0, kCanvasW, kCanvasH}, 3, 2, 1, 1, canvas.data(), kCanvasW,
                   kCanvasH, c.turn);
    EXPECT_EQ(Turned(canvas, w, h), c.grid) << "raw turn " << c.turn;
  }
}

TEST_F(GumpArtTest, TurnedDrawingIsClippedOnTheDisplayedRectangle) {
  // Turn 1 at (-1, -1): displayed 2x3, only displayed (1, 1) and (1, 2) remain inside.
  std::fill(canvas.begin(), canvas.end(), 0);
  DrawGumpRotated(CopySpan, kTiny, Rect{0, 0, kCanvasW, kCanvasH}, -1, -1, canvas.data(), kCanvasW, kCanvasH, 1);
  EXPECT_EQ(canvas[0] & 0x7FFF, 5);
  EXPECT_EQ(canvas[size_t(kCanvasW)] & 0x7FFF, 4);
  EXPECT_EQ(canvas[1], 0);
  // Gump number 0 draws nothing.
  std::fill(canvas.begin(), canvas.end(), 0);
  DrawGumpRotated(CopySpan, 0, Rect{0, 0, kCanvasW, kCanvasH}, 0, 0, canvas.data(), kCanvasW, kCanvasH, 0);
  EXPECT_EQ(canvas, std::vector<uint16_t>(canvas.size(), 0));
}

TEST_F(GumpArtTest, RawCopiesAreClippedAtAllFourEdges) {
  const std::vector<uint16_t> tiny = datagen::AsciiArtPixels(Tiny());
  struct Case {
    int x, y;
    Rect clip;
  } cases[] = {{-1, -1, {0, 0, kCanvasW, kCanvasH}}, {kCanvasW - 2, kCanvasH - 1, {0, 0, kCanvasW, kCanvasH}},
               {-3, 0, {0, 0, kCanvasW, kCanvasH}},  {5, 5, {6, 0, 7, 12}},
               {-2, -1, {-10, -10, 50, 50}}};
  for (const Case& c : cases) {
    std::fill(canvas.begin(), canvas.end(), kBackground);
    BlitRect(CopySpan, tiny.data(), c.clip, 3, 2, c.x, c.y, canvas.data(), kCanvasW, kCanvasH);
    EXPECT_EQ(canvas, ExpectedTransparentDraw(Tiny(), c.x, c.y, c.clip)) << c.x << "," << c.y;
    if (c.clip == Rect{0, 0, kCanvasW, kCanvasH}) {
      std::fill(canvas.begin(), canvas.end(), kBackground);
      BlitRaw(CopySpan, tiny.data(), 3, 2, c.x, c.y, canvas.data(), kCanvasW, kCanvasH);
      EXPECT_EQ(canvas, ExpectedTransparentDraw(Tiny(), c.x, c.y, c.clip)) << "raw " << c.x << "," << c.y;
    }
  }
}

TEST_F(GumpArtTest, TheRotatedDrawingLeavesTheGumpHolderAlone) {
  const ArtRecordHolder* before = GetArtCache().fetchGump(kPicture);
  ASSERT_NE(before, nullptr);
  const uint8_t* data = before->data;
  DrawGumpRotated(CopySpan, kTiny, Rect{0, 0, kCanvasW, kCanvasH}, 0, 0, canvas.data(), kCanvasW, kCanvasH, 2);
  EXPECT_EQ(before->data, data);
}

}  // namespace

namespace {

// The data set's pictures: each number drawn by one family of pictures. A number two families draw
// is one picture over the other, and the window that wanted the loser shows the winner (the message
// window's frame once stood 270 pixels wide under the tips window's 336).
TEST(SampleGumpArtTest, NoPictureNumberIsWrittenTwice) {
  const std::map<uint32_t, std::vector<std::string>> writers = datagen::SampleGumpArtWriters();
  ASSERT_FALSE(writers.empty());
  std::string twice;
  for (const auto& [number, families] : writers) {
    if (families.size() == 1) continue;
    twice += "\n" + std::to_string(number) + " by";
    for (const std::string& family : families) twice += " " + family + ";";
  }
  EXPECT_TRUE(twice.empty()) << "pictures written twice:" << twice;
  EXPECT_EQ(datagen::SampleGumpArt().size(), writers.size());
}

}  // namespace

namespace {

// The data set's buttons as the client draws them: each picture read back through the client's own
// reader, pixel by pixel.
class SampleButtonWordsTest : public viewtest::ViewTest {
 protected:
  // A picture as the client reads it: its colours, none (0xFFFF) where it is see-through.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
  };
  static Picture Read(int id) {
    Picture p;
    GetGumpSize(id, p.width, p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint16_t c = GetGumpPixel(id, x, y);
        p.pixels.push_back(c != 0 ? static_cast<uint16_t>(c & 0x7FFF) : uint16_t{0xFFFF});
      }
    return p;
  }
  static datagen::ReadingTextSeen Find(const Picture& p, const std::string& word) {
    const auto pixel = [&p](int x, int y) -> uint16_t {
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0xFFFF;
      return p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    };
    return datagen::FindReadingText(pixel, 0, 0, p.width, p.height, word);
  }
  static uint16_t At(const Picture& p, int x, int y) {
    return p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
  }
  // The part of a picture from (left, top) to before (right, bottom).
  static Picture Part(const Picture& p, int left, int top, int right, int bottom) {
    Picture out;
    out.width = right - left, out.height = bottom - top;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) out.pixels.push_back(At(p, x, y));
    return out;
  }

 private:
  viewtest::GumpFilesSource m_source{datagen::SampleGumpArt()};
};

// A button's word reads in each of its pictures, the pressed and hover ones too (states a road
// rarely catches): at 4.5:1 or more against every colour beside its strokes.
TEST_F(SampleButtonWordsTest, EveryWordReadsInEachPictureOfItsButton) {
  ASSERT_FALSE(datagen::ButtonWords().empty());
  for (const auto& [id, word] : datagen::ButtonWords()) {
    const datagen::ReadingTextSeen seen = Find(Read(static_cast<int>(id)), word);
    EXPECT_TRUE(seen.found) << "picture " << id << " shows no \"" << word << "\"";
    if (seen.found) {
      EXPECT_GE(seen.contrast, 4.5) << "picture " << id << ": \"" << word << "\" in " << std::hex << seen.ink << " on "
                                    << seen.ground;
    }
  }
}

// A picture that windows give different meanings (the messenger's Reply is the party's Leave and the
// web browser's Back; the options window's current tab 5 is the folded property popup) shows none
// of the words any button carries.
TEST_F(SampleButtonWordsTest, APictureWindowsGiveDifferentMeaningsShowsNoWord) {
  std::map<uint32_t, std::set<std::string>> meanings;
  for (const datagen::PictureUse& use : datagen::PictureUses())
    for (uint32_t art = use.first; art <= use.last; ++art) meanings[art].insert(use.does);
  int several = 0;
  for (const auto& [id, does] : meanings) {
    if (does.size() < 2) continue;
    ++several;
    const Picture picture = Read(static_cast<int>(id));
    for (const std::string& word : datagen::ButtonVocabulary())
      EXPECT_FALSE(Find(picture, word).found) << "picture " << id << " shows \"" << word << "\"";
  }
  EXPECT_GT(several, 0);
}

// The words a player looks for on the pictures that stood wordless: the notice board's post region
// (where the board window takes the press that writes a new message), the property popup folded
// where every world entry puts it (and its icon, and the options window's tab of the info popups
// while that page shows, in the part its scroll bar leaves), the minimized journal of the default layout and the messenger's minimized bars.
// Each reads inside the part of its picture the window shows it in, at 4.5:1 or more.
TEST_F(SampleButtonWordsTest, TheWordsOfThePicturesThatStoodWordlessRead) {
  struct Case {
    int art;
    int left, top, right, bottom;  // right 0: the whole picture
    const char* word;
    const char* where;
  };
  const Case cases[] = {
      {2170, 21, 171, 93, 251, "Post", "the notice board's post region"},
      {225, 0, 0, 0, 0, "Info", "the folded property popup in Follow Mouse and its icon"},
      // The options window draws its right-hand tabs 57 pixels left of its right edge, under its
      // scroll bar from 27 pixels in.
      {225, 0, 0, 27, 60, "Info", "the options' tab 5 shown, left of the scroll bar"},
      {2096, 0, 0, 0, 0, "Journal", "the minimized journal"},
      {4001, 0, 0, 0, 0, "Messenger", "the messenger's minimized bar"},
      {4000, 0, 0, 0, 0, "New mail", "the messenger's minimized bar with new mail"},
  };
  for (const Case& c : cases) {
    const Picture whole = Read(c.art);
    ASSERT_GT(whole.width, 0) << c.where;
    const Picture part = c.right == 0 ? whole : Part(whole, c.left, c.top, c.right, c.bottom);
    const datagen::ReadingTextSeen seen = Find(part, c.word);
    EXPECT_TRUE(seen.found) << c.where << " (picture " << c.art << ") shows no \"" << c.word << "\"";
    if (seen.found) {
      EXPECT_GE(seen.contrast, 4.5) << c.where << ": \"" << c.word << "\"";
    }
  }
}

// The board's controls stand out from the board where the window places them, at 3:1 or more (a
// control's bounds): the post region and the two scroll regions, each arrow pointing the way its
// region scrolls (its rows widening downward for up, narrowing for down).
TEST_F(SampleButtonWordsTest, TheBoardShowsItsControlsWhereTheWindowTakesThem) {
  const Picture board = Read(2170);
  ASSERT_EQ(board.width, 400);
  const uint16_t ground = At(board, 200, 100);
  struct Region {
    const char* name;
    int left, top, right, bottom;  // inclusive, as the window gives them
    const char* way;
  };
  const Region regions[] = {
      {"post", 21, 171, 92, 250, "none"},
      {"scroll up", 356, 144, 374, 156, "up"},
      {"scroll down", 356, 320, 374, 334, "down"},
  };
  for (const Region& r : regions) {
    // The face: the commonest colour inside; it stands apart from the board.
    std::map<uint16_t, int> counts;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) ++counts[At(board, x, y)];
    uint16_t face = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
      if (count > most) face = colour, most = count;
    EXPECT_GE(datagen::Contrast555(face, ground), 3.0) << r.name << ": face " << std::hex << face << " on " << ground;
    // Its mark: the pixels at 3:1 or more from the face inside its edge, row by row.
    std::vector<int> widths;
    for (int y = r.top + 1; y < r.bottom; ++y) {
      int w = 0;
      for (int x = r.left + 1; x < r.right; ++x) w += datagen::Contrast555(At(board, x, y), face) >= 3.0 ? 1 : 0;
      if (w > 0) widths.push_back(w);
    }
    ASSERT_GE(widths.size(), 2u) << r.name << " shows no mark";
    if (std::string(r.way) == "none") continue;
    EXPECT_EQ(widths.front() < widths.back() ? "up" : widths.front() > widths.back() ? "down" : "none", std::string(r.way))
        << r.name;
  }
}

// A check box shows whether it is on: its two pictures are of one size, and the on one differs from
// the off one by a mark of pixels at 3:1 or more from what the off one shows there (a state a player
// chooses reads against its other state), while the off one is an empty box: one colour inside its
// edge.
TEST_F(SampleButtonWordsTest, TheCheckBoxsTwoStatesStandApart) {
  const Picture off = Read(210), on = Read(211);
  ASSERT_EQ(off.width, on.width);
  ASSERT_EQ(off.height, on.height);
  ASSERT_GT(off.width, 2);
  int marked = 0;
  std::set<uint16_t> inside;
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x) {
      const uint16_t a = At(off, x, y), b = At(on, x, y);
      if (a != 0xFFFF && b != 0xFFFF && datagen::Contrast555(a, b) >= 3.0) ++marked;
      if (x > 0 && y > 0 && x + 1 < off.width && y + 1 < off.height) inside.insert(a);
    }
  EXPECT_GE(marked, 12) << "the on picture's mark against the off picture";
  EXPECT_EQ(inside.size(), 1u) << "the off picture is not an empty box";
}

}  // namespace
