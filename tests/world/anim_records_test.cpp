/*
 * Writes small animation records to disk, opens them as data files and checks what the frame fetch
 * returns. Most tests share one three-frame figure whose middle frame is absent, and decoded runs
 * are painted into a grid of letters so that a picture can be compared as text. Damaged copies of
 * the same record test the bounds checks, and a counter shows how often a record is checked. Files
 * are closed and fetched records cleared before new bytes are written, so no test sees data from
 * an earlier set. The end covers a mobile's fetch and the conversion of radians to directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "datagen/animations.h"
#include "datagen/dataset.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "graphics/art_cache.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/anim_records.h"
#include "world/animated_mobiles.h"
#include "world/body_conversion.h"
#include "world/world_objects.h"

namespace {

// Paints a frame's runs into a grid around the anchor (rows -20..-1, columns -10..9) as palette
// colours, '.' where nothing is drawn.
std::vector<std::string> Paint(const AnimFrameHolder& h) {
  std::vector<std::string> grid(20, std::string(20, '.'));
  const uint8_t* cursor = h.runs;
  AnimRun run;
  // Each call moves the cursor past one run and fills in its position, length and pixels, until no
  // run is left.
  while (NextAnimRun(cursor, h.end, run))
    for (int i = 0; i < run.count; ++i) {
      // The anchor is at column 10, just below the last row: y -1 is row 19 and x -2 is column 8.
      // Pixels outside the grid are dropped.
      const int row = run.y + 20, column = run.x + i + 10;
      if (row >= 0 && row < 20 && column >= 0 && column < 20)
        grid[row][column] = static_cast<char>('a' + (h.palette[run.pixels[i]] & 0x1F));
    }
  return grid;
}

datagen::AnimRecordArt Figure() {
  datagen::AnimRecordArt art;
  // Keeping the colours below 26 makes every painted pixel a letter from a to z.
  for (int i = 0; i < 256; ++i) art.palette[i] = static_cast<uint16_t>(i % 26);
  art.frames.push_back(datagen::AnimFrameArt{2, 0, {"AB", "C.D"}});
  art.frames.push_back(std::nullopt);
  art.frames.push_back(datagen::AnimFrameArt{-3, 4, {"EE"}});
  return art;
}

class AnimRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
    ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), "mobtypes.txt", "400 HUMAN 0\n"));
    testsupport::UseBaseDirectory(m_dir.path());
  }
  void TearDown() override {
    ClearAnimRecords();
    CloseDataFiles();
    g_mobileTypes.clear();
  }
  // Writes anim.idx/anim.mul with the records and maps them.
  void open(const std::map<int, datagen::AnimRecordArt>& records, std::vector<datagen::IndexedRecord> raw = {}) {
    // The old files must be closed and the fetched records dropped before the same file names are
    // written again.
    CloseDataFiles();
    ClearAnimRecords();
    // Raw records are written byte for byte, which lets a test store damaged ones. When any are
    // given, the encoded figures are ignored.
    if (raw.empty()) ASSERT_TRUE(datagen::WriteAnimFiles(m_dir.path(), "anim.idx", "anim.mul", records));
    else ASSERT_TRUE(datagen::WriteIndexedPair(m_dir.path(), "anim.idx", "anim.mul", raw));
    OpenDataFiles();
  }

  testsupport::TempDir m_dir;
};

TEST_F(AnimRecordsTest, FramesDecodeAroundTheAnchor) {
  open({{7, Figure()}});
  uint16_t count = 0;
  const AnimFrameHolder* h = FetchAnimRecordFrame(0, 7, 0, &count);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(count, 3);
  // The longer row, "C.D", sets the width.
  EXPECT_EQ(h->width, 3);
  EXPECT_EQ(h->height, 2);
  EXPECT_EQ(h->centreX, 2);
  std::vector<std::string> grid = Paint(*h);
  // 'A' is palette index 65, colour 65 % 26 = 13 -> 'n'.
  EXPECT_EQ(grid[18].substr(8, 3), "no.");
  EXPECT_EQ(grid[19].substr(8, 3), "p.q");
  h = FetchAnimRecordFrame(0, 7, 2, nullptr);
  ASSERT_NE(h, nullptr);
  grid = Paint(*h);
  // The column is 10 + 3 = 13 and the row 19 - 4 = 15. 'E' is 69, and 69 % 26 = 17 is 'r'.
  EXPECT_EQ(grid[15].substr(13, 2), "rr");  // x from +3, bottom row 4 above the anchor
  EXPECT_EQ(FetchAnimRecordFrame(0, 7, 1, nullptr), nullptr);  // absent frame
  EXPECT_EQ(FetchAnimRecordFrame(0, 7, 3, nullptr), nullptr);  // past the frame count
  EXPECT_EQ(FetchAnimRecordFrame(0, 8, 0, nullptr), nullptr);  // no record
}

TEST_F(AnimRecordsTest, RecordsReachingPastTheirLengthAreMissing) {
  const std::vector<uint8_t> good = datagen::EncodeAnimRecord(Figure());
  // Returns a copy with four bytes at the given place replaced, lowest byte first; the good record
  // stays intact for the next case.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  // The palette takes 256 * 2 = 512 bytes, then come the count and three offsets of 4 bytes each,
  // so the first frame starts at 528.
  const size_t frame0 = 512 + 4 * 4;  // the first frame follows the count and three offsets
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int frame;
  };
  // The count is at 512, the first offset at 516 and the first run at 536, after an 8-byte frame
  // header that the cut at 534 splits. The missing end marker belongs to the last frame stored, so
  // that case asks for frame 2.
  const Case cases[] = {
      {"a frame count past the record", patched(512, 1000), 0},
      {"a frame offset past the record", patched(516, 100000), 0},
      {"a frame header cut short", std::vector<uint8_t>(good.begin(), good.begin() + frame0 + 6), 0},
      {"runs without the end marker", std::vector<uint8_t>(good.begin(), good.end() - 4), 2},
      {"a run longer than the record", patched(frame0 + 8, 0xFFF), 0},
      {"shorter than a palette", std::vector<uint8_t>(good.begin(), good.begin() + 300), 0},
  };
  for (const Case& c : cases) {
    open({}, {datagen::IndexedRecord{c.bytes, 0}});
    EXPECT_EQ(FetchAnimRecordFrame(0, 0, c.frame, nullptr), nullptr) << c.what;
  }
  // A bad frame leaves the record's good frames drawable.
  open({}, {datagen::IndexedRecord{patched(frame0 + 8, 0xFFF), 0}});
  EXPECT_NE(FetchAnimRecordFrame(0, 0, 2, nullptr), nullptr);
}

TEST_F(AnimRecordsTest, EachRecordIsCheckedOnceUntilTheArtIsCleared) {
  open({{7, Figure()}});
  // The counter is not reset between tests, so only differences from this value count.
  const uint64_t before = AnimRecordChecks();
  // The frame alternates between 0 and 2, because frame 1 is absent and would give null.
  for (int i = 0; i < 10; ++i) ASSERT_NE(FetchAnimRecordFrame(0, 7, i % 2 * 2, nullptr), nullptr);
  EXPECT_EQ(AnimRecordChecks() - before, 1u);
  GetArtCache().clear();
  ASSERT_NE(FetchAnimRecordFrame(0, 7, 0, nullptr), nullptr);
  EXPECT_EQ(AnimRecordChecks() - before, 2u);
}

TEST_F(AnimRecordsTest, AMobilesFetchStoresTheFrameCount) {
  // The type table tells that body 400 is human, which places its records from 35000 on.
  ASSERT_TRUE(LoadMobileTypeTable());
  testsupport::ResetWorldModel();
  // Body 400 standing at peace facing 3: action 4, group 0.
  open({{35000 + 20, Figure()}});
  Mobile* m = new Mobile(0x300, 400, 0);
  m->standing = 1;
  uint16_t action = 0;
  ResolvedAnimFrame r;
  const AnimFrameHolder* h = FetchAnimFrame(400, 3, 0, -1, action, 0, 0, *m, &r);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(r.animIndex, 35020);
  // The count includes the absent middle frame.
  EXPECT_EQ(m->actionFrameCount, 3);
  EXPECT_EQ(action, 4);
  // TearDown of this fixture leaves the world model alone, so the mobile is cleared here.
  testsupport::ClearWorldModel();
}

// Results are not wrapped: a full turn gives 256 and not 0, and a negative quarter turn stays -64.
TEST(RadiansToDirectionTest, AFullTurnIs256Steps) {
  struct Case {
    float radians;
    int64_t direction;
  };
  const Case cases[] = {{0.0f, 0}, {static_cast<float>(M_PI), 128}, {static_cast<float>(M_PI / 2), 64},
                        {static_cast<float>(2 * M_PI), 256}, {-static_cast<float>(M_PI / 2), -64}};
  for (const Case& c : cases) EXPECT_EQ(RadiansToDirection(c.radians), c.direction) << c.radians;
}

}  // namespace
