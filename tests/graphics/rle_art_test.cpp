/*
 * Checks run-length encoded pictures from their raw words up to the art cache. Pictures drawn as
 * text are encoded into records, blitted onto a small canvas, and compared with a canvas painted
 * pixel by pixel from the same text. Hand-built records then test what the encoder would not
 * produce, above all the bounds checks of the validator. The two fixtures add the surroundings:
 * one writes art files and fetches from them, the other replaces the patch sink to see which
 * writes get through.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "datagen/art.h"
#include "datagen/dataset.h"
#include "graphics/art_cache.h"
#include "graphics/blit_canvas.h"
#include "graphics/rle_art.h"
#include "support/temp_dir.h"
#include "view/art_source.h"

namespace {

using blittest::kBackground;
using blittest::kCanvasH;
using blittest::kCanvasW;

// Word-aligned copy of a record.
std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
  // Rounding up gives an odd trailing byte a word of its own, whose other byte stays 0.
  std::vector<uint16_t> words((bytes.size() + 1) / 2);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

// What a copy blit of the picture at (x, y) clipped to the rectangle leaves on the canvas.
std::vector<uint16_t> ExpectedCopy(const datagen::AsciiArt& art, int x, int y, const Rect& clip) {
  // The clip must lie within the canvas, as it is the only bound on the writes. The picture needs
  // at least one row, because its width is the pixel count divided by the rows.
  std::vector<uint16_t> canvas(kCanvasW * kCanvasH, kBackground);
  std::vector<uint16_t> pixels = datagen::AsciiArtPixels(art);
  const int width = static_cast<int>(pixels.size() / art.rows.size());
  for (int row = 0; row < static_cast<int>(art.rows.size()); ++row) {
    for (int col = 0; col < static_cast<int>(art.rows[row].size()); ++col) {
      int cx = x + col, cy = y + row;
      bool inside = cx >= clip.left && cx < clip.right && cy >= clip.top && cy < clip.bottom;
      if (art.rows[row][col] != '.' && inside) canvas[cy * kCanvasW + cx] = pixels[row * width + col];
    }
  }
  return canvas;
}

TEST(RleArt, UnclippedBlitDrawsTheRunsOnly) {
  std::vector<uint16_t> record = Words(datagen::EncodeRleArt(blittest::GappedRunsPicture()));
  std::vector<uint16_t> canvas(kCanvasW * kCanvasH, kBackground);
  SetBlitTarget(canvas.data(), kCanvasW);
  BlitRleImage(CopySpan, record.data(), 3, 2);
  EXPECT_EQ(canvas, ExpectedCopy(blittest::GappedRunsPicture(), 3, 2, Rect{0, 0, kCanvasW, kCanvasH}));
  EXPECT_EQ(RleArtWidth(record.data()), 7);
  EXPECT_EQ(RleArtHeight(record.data()), 5);
}

TEST(RleArt, ClippedBlitAtEveryEdgeMatchesThePicture) {
  const datagen::AsciiArt art = blittest::GappedRunsPicture();
  std::vector<uint16_t> record = Words(datagen::EncodeRleArt(art));
  const Rect clip{4, 3, 15, 9};
  int drawn = 0;
  // The 7x5 picture moves from wholly above and left of the clip to wholly below and right of it:
  // at x = -9 it ends before column 4, at x = 17 it starts past column 15. Every partial overlap
  // lies in between.
  for (int y = -7; y <= 11; ++y) {
    for (int x = -9; x <= 17; ++x) {
      std::vector<uint16_t> canvas(kCanvasW * kCanvasH, kBackground);
      SetBlitTarget(canvas.data(), kCanvasW);
      BlitRleImageClipped(CopySpan, record.data(), clip, x, y);
      std::vector<uint16_t> want = ExpectedCopy(art, x, y, clip);
      ASSERT_EQ(canvas, want) << "at " << x << "," << y;
      drawn += canvas != std::vector<uint16_t>(kCanvasW * kCanvasH, kBackground);
    }
  }
  // Guards against the loop passing only because nothing was ever drawn.
  EXPECT_GT(drawn, 0);
}

TEST(RleArt, ClippedBlitCallsTheSpanWithTheVisiblePartOfARun) {
  // One row, one run of 10 pixels at columns 2..11; the clip keeps columns 5..8.
  datagen::AsciiArt art{{"..abcdefgabc"}, {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}, {'f', 6}, {'g', 7}}};
  std::vector<uint16_t> record = Words(datagen::EncodeRleArt(art));
  // The span is a plain function pointer, so the lambda can capture nothing and reaches its
  // results through statics. Clearing them keeps a repeated run in one process from seeing old
  // calls.
  static std::vector<std::pair<int, std::vector<uint16_t>>> calls;
  calls.clear();
  static uint16_t* base = nullptr;
  std::vector<uint16_t> canvas(64, 0);
  base = canvas.data();
  SetBlitTarget(canvas.data(), 64);
  BlitRleImageClipped(
      [](uint16_t* d, const uint16_t* s, int32_t n) -> int32_t {
        // Everything is on row 0, so the distance from the canvas start is the column.
        calls.emplace_back(static_cast<int>(d - base), std::vector<uint16_t>(s, s + n));
        return 0;
      },
      record.data(), Rect{5, 0, 9, 1}, 0, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 5);
  // Column 2 holds 'a' = 1, so columns 5 to 8 hold 4 to 7. The source pointer must advance by the
  // three clipped pixels along with the destination.
  EXPECT_EQ(calls[0].second, (std::vector<uint16_t>{4, 5, 6, 7}));
}

// Builds a record from words: header, line starts, run data.
std::vector<uint16_t> Record(uint16_t width, std::vector<uint16_t> lineStarts, std::vector<uint16_t> runs) {
  // Two leading words, width and height make the header; the height is the number of line starts.
  // A line start counts words from the end of the line start table. Each run is a gap since the
  // previous run, a pixel count, then the pixels, and a count of 0 ends the row.
  std::vector<uint16_t> words = {0, 0, width, static_cast<uint16_t>(lineStarts.size())};
  words.insert(words.end(), lineStarts.begin(), lineStarts.end());
  words.insert(words.end(), runs.begin(), runs.end());
  return words;
}

TEST(RleArt, RunsWithoutAGapAndRowsWithNoRun) {
  // Row 0: run {0, 2: 5, 6} then a run with x offset 0 {0, 1: 7}; row 1 ends at once.
  std::vector<uint16_t> record = Record(4, {0, 9}, {0, 2, 5, 6, 0, 1, 7, 0, 0, 3, 0});
  ASSERT_TRUE(IsValidRleArt(reinterpret_cast<const uint8_t*>(record.data()), record.size() * 2));
  std::vector<uint16_t> canvas(8, 9);
  SetBlitTarget(canvas.data(), 4);
  BlitRleImage(CopySpan, record.data(), 0, 0);
  EXPECT_EQ(canvas, (std::vector<uint16_t>{5, 6, 7, 9, 9, 9, 9, 9}));
}

TEST(RleArt, PixelTest) {
  std::vector<uint16_t> record = Words(datagen::EncodeRleArt(blittest::GappedRunsPicture()));
  struct Case {
    int x, y;
    uint16_t want;
  } cases[] = {{2, 0, 0x7C00}, {3, 0, 0x03E0}, {4, 0, 0}, {6, 0, 0x001F}, {0, 1, 0}, {3, 2, 0},
               {6, 3, 0x4210}, {6, 4, 0x3456}, {7, 0, 0}, {0, 5, 0}, {-1, 0, 0}, {0, -1, 0}, {7, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetRleImagePixel(record.data(), c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_EQ(GetRleImagePixel(nullptr, 0, 0), 0);
}

TEST(RleArt, ValidationRefusesRecordsThatLeaveTheirLength) {
  // Each refused record breaks one rule. For example, {3, 2, ...} in a width of 4 would end at
  // column 5, and {0, 3, 1, 2} promises three pixels but holds two. trimBytes shortens the stated
  // length only, so a record can end in the middle of a table or marker.
  struct Case {
    const char* name;
    std::vector<uint16_t> words;
    size_t trimBytes;
    bool valid;
  } cases[] = {
      {"good", Record(4, {0, 9}, {0, 2, 5, 6, 0, 1, 7, 0, 0, 3, 0}), 0, true},
      {"empty image", Record(0, {}, {}), 0, true},
      {"header cut", {0, 0, 4}, 0, false},
      {"line starts past the end", Record(4, {0, 0, 0}, {}), 2, false},
      {"row start past the end", Record(4, {40}, {0, 0}), 0, false},
      {"run count past the end", Record(4, {0}, {0, 3, 1, 2}), 0, false},
      {"no end marker", Record(4, {0}, {0, 2, 1, 2}), 0, false},
      {"run beyond the width", Record(4, {0}, {3, 2, 1, 2, 0, 0}), 0, false},
      {"gap beyond the width", Record(4, {0}, {0, 1, 1, 9, 1, 1, 0, 0}), 0, false},
      {"end marker cut in half", Record(4, {0}, {0, 1, 1, 0, 0}), 2, false},
  };
  for (const Case& c : cases) {
    size_t bytes = c.words.size() * 2 - c.trimBytes;
    EXPECT_EQ(IsValidRleArt(reinterpret_cast<const uint8_t*>(c.words.data()), bytes), c.valid) << c.name;
  }
  std::vector<uint16_t> good = Record(1, {0}, {0, 1, 5, 0, 0, 0});
  // Starting one byte into the vector puts the record at an odd address, where it cannot be read
  // as 16-bit words.
  std::vector<uint8_t> shifted(good.size() * 2 + 1);
  std::memcpy(shifted.data() + 1, good.data(), good.size() * 2);
  EXPECT_FALSE(IsValidRleArt(shifted.data() + 1, good.size() * 2)) << "misaligned";
  EXPECT_FALSE(IsValidRleArt(nullptr, 0));
}

// Writes a small set of art files: land records below 0x4000 and static pictures from there on,
// with good, damaged and absent entries of each kind needed by the tests.
class ArtFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datagen::ArtFiles files;
    std::vector<uint8_t> land;
    // 1024 words make the 2048 bytes of a full land record; entry 1 gets only the first 100 bytes.
    for (int i = 0; i < 1024; ++i) datagen::PutU16(land, 0x1111);
    files.records[0] = land;
    files.records[1] = std::vector<uint8_t>(land.begin(), land.begin() + 100);  // too short
    files.records[0x4000] = datagen::EncodeRleArt(blittest::GappedRunsPicture());
    std::vector<uint8_t> bad = datagen::EncodeRleArt(blittest::GappedRunsPicture());
    // The header takes 8 bytes, so byte 8 is the low byte of the first line start.
    bad[8] = 0xFF;  // row 0 starts far beyond the record
    files.records[0x4001] = bad;
    files.records[0x4003] = datagen::EncodeRleArt(blittest::GappedRunsPicture());
    files.extras[0x4003] = 77;
    ASSERT_TRUE(datagen::WriteArtFiles(dir.path(), files));
    source = std::make_unique<viewtest::ArtFilesSource>(dir.path());
  }
  // The source goes before the directory whose files it was opened on.
  void TearDown() override { source.reset(); }
  testsupport::TempDir dir;
  std::unique_ptr<viewtest::ArtFilesSource> source;
};

TEST_F(ArtFetchTest, ABadRecordIsMissing) {
  const uint16_t* good = GetArtImage(0x4000);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(GetRleImagePixel(good, 2, 0), 0x7C00);
  EXPECT_EQ(GetArtImage(0x4001), nullptr);
  EXPECT_EQ(GetArtImage(0x4002), nullptr);  // absent entry
  EXPECT_EQ(GetArtImage(0x5000), nullptr);  // beyond the index
  EXPECT_NE(GetArtImage(0), nullptr);
  EXPECT_EQ(GetArtImage(1), nullptr);  // a land tile shorter than its diamond
  // fetchStatic counts from the first static picture, so 3 is entry 0x4003, the one written with
  // extra 77.
  const ArtRecordHolder* holder = GetArtCache().fetchStatic(3);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->extra, 77u);
  EXPECT_FALSE(holder->owned);
  EXPECT_EQ(GetArtCache().fetchStatic(1), nullptr);
}

// What stands in for a missing picture is the first picture of its own kind: a static picture's runs
// are never read as a land diamond, nor a diamond as runs.
TEST_F(ArtFetchTest, AMissingPictureFallsBackToTheFirstOfItsKind) {
  EXPECT_EQ(FetchStaticArtOrFallback(1), GetArtImage(0x4000)) << "a bad static picture";
  EXPECT_EQ(FetchStaticArtOrFallback(2), GetArtImage(0x4000)) << "an absent static picture";
  EXPECT_EQ(RleArtWidth(FetchStaticArtOrFallback(3)), 7) << "a static picture that is there";
  EXPECT_EQ(FetchLandArtOrFallback(1), GetArtImage(0)) << "a land tile shorter than its diamond";
  EXPECT_EQ(FetchLandArtOrFallback(0x4003), GetArtImage(0)) << "a number past the land tiles";
  // Without bit 15 the number is 0x4003 again, which must not reach the static picture stored
  // there.
  EXPECT_EQ(FetchLandArtOrFallback(0x8000 | 0x4003), GetArtImage(0)) << "bit 15 ignored, past the land tiles";
}

// Catches patch writes in a list instead of letting them reach art files. The sink captures this,
// so TearDown must remove it before the fixture is gone.
class ArtPatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetArtPatchSink([this](uint32_t entry, uint32_t extra, const uint8_t* data, uint32_t length) {
      writes.push_back({entry, extra, data, length});
    });
  }
  void TearDown() override { SetArtPatchSink(nullptr); }
  struct Write {
    uint32_t entry, extra;
    // Only the pointer is kept, which lets a test check that the sink was given the received bytes
    // themselves.
    const uint8_t* data;
    uint32_t length;
  };
  std::vector<Write> writes;
};

TEST_F(ArtPatchTest, APatchIsWrittenOnlyWithinWhatWasReceived) {
  std::vector<uint8_t> staticRecord = datagen::EncodeRleArt(blittest::GappedRunsPicture());
  // The header's length: the first 32-bit value plus twice the word at byte 6, plus 8.
  staticRecord[0] = 4;
  const uint32_t staticLength = 4 + 2 * 5 + 8;
  std::vector<uint8_t> land(2048, 1);
  // A static record's length comes from its header, here 4 + 10 + 8 = 22, and the 99 passed as
  // length is ignored. With 7 bytes received the word at byte 6 is incomplete, so no length can be
  // formed. A length of -1 means an empty entry and succeeds without data.
  struct Case {
    const char* name;
    const uint8_t* record;
    size_t received;
    int32_t id, length;
    int result;
    uint32_t wantLength;
  } cases[] = {
      {"land", land.data(), 2048, 0x10, 2048, 1, 2048},
      {"land cut short", land.data(), 2047, 0x10, 2048, 0, 0},
      {"static", staticRecord.data(), staticLength, 0x4005, 99, 1, staticLength},
      {"static longer than received", staticRecord.data(), staticLength - 1, 0x4005, 99, 0, 0},
      {"static without a header", staticRecord.data(), 7, 0x4005, 99, 0, 0},
      {"empty entry", nullptr, 0, 0x4005, -1, 1, 0},
      {"id beyond the art", land.data(), 2048, 0x10000, 2048, 0, 0},
      {"negative id", land.data(), 2048, -1, 2048, 0, 0},
  };
  for (const Case& c : cases) {
    writes.clear();
    EXPECT_EQ(ApplyArtPatch(c.record, c.received, c.id, c.length, 42), c.result) << c.name;
    // A refused patch must not reach the sink at all, not even with a shortened length.
    if (c.result == 0) {
      EXPECT_TRUE(writes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(writes.size(), 1u) << c.name;
    EXPECT_EQ(writes[0].entry, static_cast<uint32_t>(c.id));
    EXPECT_EQ(writes[0].extra, 42u);
    EXPECT_EQ(writes[0].length, c.wantLength) << c.name;
    EXPECT_EQ(writes[0].data, c.length == -1 ? nullptr : c.record);
  }
}

TEST_F(ArtPatchTest, APatchEmptiesTheHolders) {
  testsupport::TempDir dir;
  datagen::ArtFiles files;
  files.records[0x4000] = datagen::EncodeRleArt(blittest::GappedRunsPicture());
  ASSERT_TRUE(datagen::WriteArtFiles(dir.path(), files));
  viewtest::ArtFilesSource source(dir.path());
  const ArtRecordHolder* holder = GetArtCache().fetchStatic(0);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->data, nullptr);
  // The holder is fetched before the patch on purpose: code that kept the pointer must find the
  // holder still there but its data gone.
  ApplyArtPatch(nullptr, 0, 0x4000, -1, 0);
  EXPECT_EQ(holder->data, nullptr);
}

}  // namespace
