/*
 * Checks the layer that maps data files and reads records through index entries, using a small
 * installation written to a temporary directory. The fixture writes the files first and each test
 * may change them before it calls open(), which sets the base directory and maps the rows. Reads
 * then go from an index entry to a slice of the paired data file, and patches rewrite both. The
 * shutdown flag, redirect choice and diff counts are process-wide, so a test that sets one must
 * not leave it behind for the next.
 */
#include "base/data_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "datagen/dataset.h"
#include "datagen/diff_lists.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "base/exit_list.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

// Row numbers in the data file table; an indexed read takes an index row together with its data
// row.
constexpr int kArtIndex = 3, kArtData = 4, kAnimIndex = 5, kAnimData = 6, kSkillsIndex = 15, kSkillsData = 16;
constexpr int kMap0 = 0;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    // art.mul is "0123456789" (10 bytes); entries at and past every edge.
    ASSERT_TRUE(datagen::WriteFile(dir.path(), "art.mul", Bytes("0123456789")));
    // Each entry is offset, length, extra. Record 2 ends at 8 + 3 = 11, past the 10 bytes. Record
    // 4 is the overflow case: 2 + 0xFFFFFFFF is 1 in 32 bits, so a 32-bit end check would accept
    // it.
    ASSERT_TRUE(datagen::WriteIndexEntries(dir.path(), "artidx.mul",
                                           {{0, 4, 7},           // 0: "0123"
                                            {-1, 0, 9},          // 1: absent
                                            {8, 3, 0},           // 2: one byte past the end
                                            {INT32_MAX, 1, 0},   // 3: far past the end
                                            {2, 0xFFFFFFFF, 0},  // 4: length that wraps 32 bits
                                            {6, 4, 5}}));        // 5: the last, "6789"
  }
  // Kept out of SetUp so that a test can add, rename or remove files before they are mapped. The
  // base directory comes first because the cache file name contains it.
  void open() {
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
  }
  // Also runs when the test has already closed the files, or when open() ran only in a death
  // test's child process, so closing must tolerate both. A flag left set would make the next
  // test's reads return null.
  void TearDown() override {
    CloseDataFiles();
    g_shuttingDown = false;
  }
  // Copies the bytes out, so the result stays valid after a patch remaps the files. The "<null>"
  // text keeps a refused read distinct from an empty record.
  std::string fetch(int index, int data, int record) {
    uint32_t length = 0;
    const uint8_t* bytes = GetIndexedData(index, data, record, &length, nullptr);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string("<null>");
  }
  testsupport::TempDir dir;
};


TEST_F(DataFilesTest, RequiredRowsPresentOptionalAbsent) {
  open();
  for (int row = 0; row < kRequiredDataFileRows; ++row) {
    EXPECT_TRUE(GetDataFileRow(row)->required) << row;
    EXPECT_TRUE(GetDataFileRow(row)->present) << row;
    EXPECT_GT(GetDataFileSize(row), 0u) << row;
  }
  for (int row = kRequiredDataFileRows; row < kDataFileRows; ++row) {
    EXPECT_FALSE(GetDataFileRow(row)->required) << row;
    EXPECT_FALSE(GetDataFileRow(row)->present) << row;
  }
  // kDataFileRows is one past the last row, so the lookup gives null.
  EXPECT_EQ(GetDataFileRow(kDataFileRows), nullptr);
  EXPECT_STREQ(GetDataFileRow(47)->name, "anim5.idx");
  EXPECT_EQ(GetDataFileRow(39)->recordSize, 196);
}

TEST_F(DataFilesTest, IndexedReadsAtAndPastEveryEdge) {
  open();
  // The 99s are markers: a value that is still 99 afterwards was never written.
  uint32_t length = 99, extra = 99;
  const uint8_t* bytes = GetIndexedData(kArtIndex, kArtData, 0, &length, &extra);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(extra, 7u);
  EXPECT_EQ(std::memcmp(bytes, "0123", 4), 0);

  // Absent record: null, length 0, extra still set.
  length = extra = 99;
  EXPECT_EQ(GetIndexedData(kArtIndex, kArtData, 1, &length, &extra), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(extra, 9u);

  EXPECT_EQ(fetch(kArtIndex, kArtData, 2), "<null>");
  EXPECT_EQ(fetch(kArtIndex, kArtData, 3), "<null>");
  EXPECT_EQ(fetch(kArtIndex, kArtData, 4), "<null>");
  // Ends at 6 + 4 = 10, exactly the file size, so the end check must allow equality.
  EXPECT_EQ(fetch(kArtIndex, kArtData, 5), "6789");

  // Past the index, negative and huge record numbers: null, outs untouched.
  for (int record : {6, -1, INT_MIN, INT_MAX, INT_MAX / 12, INT_MAX / 12 + 1}) {
    // Reset on every pass so that a write in one pass cannot hide behind another. With 12-byte
    // entries, INT_MAX / 12 still gives an offset that fits in an int, while one more gives
    // 2147483652, which does not.
    length = extra = 77;
    EXPECT_EQ(GetIndexedData(kArtIndex, kArtData, record, &length, &extra), nullptr) << record;
    EXPECT_EQ(length, 77u) << record;
    EXPECT_EQ(extra, 77u) << record;
  }
  // Absent rows, bad row numbers.
  EXPECT_EQ(GetIndexedData(35, 36, 0, &length, &extra), nullptr);
  EXPECT_EQ(GetIndexedData(-1, kArtData, 0, &length, &extra), nullptr);
  EXPECT_EQ(GetIndexedData(kArtIndex, kDataFileRows, 0, &length, &extra), nullptr);
}

TEST_F(DataFilesTest, PresentRowWhoseMappingFailedReadsAsMissing) {
  // An empty file exists, so its row counts as present, but it has no bytes to map.
  ASSERT_TRUE(datagen::WriteFile(dir.path(), "skills.mul", {}));
  open();
  EXPECT_TRUE(GetDataFileRow(kSkillsData)->present);
  EXPECT_EQ(fetch(kSkillsIndex, kSkillsData, 0), "<null>");
}

TEST_F(DataFilesTest, FileRecordsStayInsideTheMapping) {
  open();
  EXPECT_NE(GetFileRecord(kMap0, 0), nullptr);
  EXPECT_EQ(GetFileRecord(kMap0, 1), nullptr);
  EXPECT_EQ(GetFileRecord(kMap0, -1), nullptr);
  // Multiplying this record number by the record size would overflow an int, so the range check
  // must not depend on that product.
  EXPECT_EQ(GetFileRecord(kMap0, INT_MAX), nullptr);
  EXPECT_EQ(GetFileRecord(kArtData, 0), nullptr);  // variable-length records
  // The index holds six entries, so 5 is the last valid record and 6 is the first one outside.
  EXPECT_NE(GetFileRecord(kArtIndex, 5), nullptr);
  EXPECT_EQ(GetFileRecord(kArtIndex, 6), nullptr);
  EXPECT_EQ(GetFileRecord(27, 0), nullptr);  // absent optional row
}

TEST_F(DataFilesTest, ShuttingDownAnswersNothing) {
  open();
  g_shuttingDown = true;
  uint32_t length = 5;
  EXPECT_EQ(GetIndexedData(kArtIndex, kArtData, 0, &length, nullptr), nullptr);
  // Unlike an out-of-range record, which leaves the outputs alone, this refusal clears the length.
  EXPECT_EQ(length, 0u);
}

TEST_F(DataFilesTest, AnimRedirectNeedsBothFilesAndIsUsedOnce) {
  ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "anim.idx", "anim.mul", {{Bytes("base"), 0}}));
  ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "anim2.idx", "anim2.mul", {{Bytes("two"), 0}}));
  open();
  SetAnimFileRedirect(1);
  EXPECT_EQ(fetch(kAnimIndex, kAnimData, 0), "two");
  // The first read consumed the redirect, so this one is back on the base pair.
  EXPECT_EQ(fetch(kAnimIndex, kAnimData, 0), "base");
  // anim3 is absent: the choice has no effect and stays pending.
  SetAnimFileRedirect(2);
  EXPECT_EQ(fetch(kAnimIndex, kAnimData, 0), "base");
  EXPECT_EQ(fetch(kAnimIndex, kAnimData, 0), "base");
  // Other index rows never redirect.
  SetAnimFileRedirect(1);
  // The new choice replaces the pending one. This art read must not consume it, which the anim
  // read after it proves, and that last read leaves no redirect pending for later tests.
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "0123");
  EXPECT_EQ(fetch(kAnimIndex, kAnimData, 0), "two");
}

TEST_F(DataFilesTest, WritePatchAppendsOverwritesAndRemoves) {
  open();
  uint32_t extra = 0;
  // Longer: appended at the old end of the data file.
  ASSERT_TRUE(WritePatch(kArtIndex, kArtData, 0, 42, "ABCDEFGH", 8));
  // The 8 new bytes follow the original 10; the 4 old bytes at offset 0 stay in the file unused.
  EXPECT_EQ(GetDataFileSize(kArtData), 18u);
  const uint8_t* entry = GetFileRecord(kArtIndex, 0);
  ASSERT_NE(entry, nullptr);
  // The low byte of the entry's offset, now 10, the old end of the file.
  EXPECT_EQ(entry[0], 10);
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "ABCDEFGH");
  GetIndexedData(kArtIndex, kArtData, 0, nullptr, &extra);
  EXPECT_EQ(extra, 42u);
  // Shorter: in place.
  ASSERT_TRUE(WritePatch(kArtIndex, kArtData, 5, 5, "xy", 2));
  // Two bytes fit in the four at offset 6, so the file size stays at 18.
  EXPECT_EQ(fetch(kArtIndex, kArtData, 5), "xy");
  EXPECT_EQ(GetDataFileSize(kArtData), 18u);
  // Zero length: absent.
  ASSERT_TRUE(WritePatch(kArtIndex, kArtData, 5, 5, nullptr, 0));
  EXPECT_EQ(fetch(kArtIndex, kArtData, 5), "<null>");
  // The offset is now -1, whose bytes are all 0xFF.
  EXPECT_EQ(GetFileRecord(kArtIndex, 5)[0], 0xFF);
  // Beyond the index: refused, the files still read.
  EXPECT_FALSE(WritePatch(kArtIndex, kArtData, 6, 0, "z", 1));
  EXPECT_FALSE(WritePatch(kArtIndex, kArtData, -1, 0, "z", 1));
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "ABCDEFGH");
}

// A damaged index entry names a place past the end of the data file (record 3 at INT32_MAX, record 2
// one byte over): overwriting "in place" there would grow the file to that offset. Such a place is no
// place, so the patch is appended.
TEST_F(DataFilesTest, WritePatchAppendsWhenTheOldPlaceIsNotInsideTheDataFile) {
  open();
  struct Case {
    int record;
    const char* bytes;
  } cases[] = {{2, "rs"}, {3, "q"}, {1, "t"}};
  // Tracks the expected end of file through the appends: 10, then 12, 13 and 14.
  uint64_t size = GetDataFileSize(kArtData);
  for (const Case& c : cases) {
    const auto length = static_cast<int32_t>(std::strlen(c.bytes));
    ASSERT_TRUE(WritePatch(kArtIndex, kArtData, c.record, 0, c.bytes, length)) << c.record;
    EXPECT_EQ(GetDataFileSize(kArtData), size + length) << c.record;
    EXPECT_EQ(fetch(kArtIndex, kArtData, c.record), c.bytes) << c.record;
    size += length;
  }
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "0123");
}

TEST_F(DataFilesTest, PointersAreFetchedAgainAfterAPatch) {
  open();
  // The contract: a patch remaps both rows, so what was fetched before is not used after it.
  ASSERT_EQ(fetch(kArtIndex, kArtData, 5), "6789");
  // Twenty bytes do not fit in the old four, so the record moves to the end of the file.
  ASSERT_TRUE(WritePatch(kArtIndex, kArtData, 5, 0, "a much longer record", 20));
  EXPECT_EQ(fetch(kArtIndex, kArtData, 5), "a much longer record");
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "0123");
}

TEST_F(DataFilesTest, PatchOfAMissingFileFailsAndKeepsTheOtherMapped) {
  open();
  // Removed only after open(), because a required file missing at start-up ends the process. The
  // patch then fails to open it again, leaving the data row unmapped and the index row readable.
  std::filesystem::remove(dir.file("art.mul"));
  EXPECT_FALSE(WritePatch(kArtIndex, kArtData, 0, 0, "abc", 3));
  EXPECT_NE(GetFileRecord(kArtIndex, 0), nullptr);
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "<null>");
}

TEST_F(DataFilesTest, DiffListsKeepTheLaterPositionAndHonourTheCount) {
  ASSERT_TRUE(datagen::WriteDiffList(dir.path(), "stadifl0.mul", {5, 9, 5, 11}));
  ASSERT_TRUE(datagen::WriteDiffList(dir.path(), "mapdifl2.mul", {100, 200}));
  open();
  // The arguments are facet, statics count, map count. Counts must be set before LoadDiffLists,
  // which reads only that many entries.
  SetDiffCounts(0, 3, 0);
  SetDiffCounts(2, 0, 2);
  LoadDiffLists();
  // Block 5 is at positions 0 and 2 of the three entries counted, and the later one wins.
  EXPECT_EQ(GetStaticsDiffIndex(5, 0), 2);
  EXPECT_EQ(GetStaticsDiffIndex(9, 0), 1);
  EXPECT_EQ(GetStaticsDiffIndex(11, 0), -1);  // beyond the count
  EXPECT_EQ(GetMapDiffIndex(200, 2), 1);
  // Asked twice on purpose: a repeated lookup must give the same answer.
  EXPECT_EQ(GetMapDiffIndex(200, 2), 1);
  EXPECT_EQ(GetMapDiffIndex(5, 0), -1);
  EXPECT_EQ(GetStaticsDiffIndex(5, 1), -1);
  // Zero counts followed by a reload empty the lists, which also keeps them from reaching later
  // tests.
  SetDiffCounts(0, 0, 0);
  SetDiffCounts(2, 0, 0);
  LoadDiffLists();
  EXPECT_EQ(GetStaticsDiffIndex(5, 0), -1);
}

TEST_F(DataFilesTest, CacheFileIsNamedInTheBaseAndDeletedAtClose) {
  open();
  std::string cache = GetCacheFileName();
  EXPECT_EQ(cache, dir.path() + "/cache0.kz");
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "cache0.kz", "x"));
  // TearDown closes a second time after this.
  CloseDataFiles();
  EXPECT_FALSE(std::filesystem::exists(cache));
}

TEST_F(DataFilesTest, NamesAreFoundIgnoringCase) {
  std::filesystem::rename(dir.file("art.mul"), dir.file("ART.MUL"));
  open();
  EXPECT_EQ(fetch(kArtIndex, kArtData, 0), "0123");
}

using DataFilesDeathTest = DataFilesTest;

// Both files are missing, but the message names art.mul, which has the lower row (4 against 16).
// open() runs inside EXPECT_EXIT, so the exit ends only the child process.
TEST_F(DataFilesDeathTest, MissingRequiredFileStopsStartUpNamingIt) {
  std::filesystem::remove(dir.file("art.mul"));
  std::filesystem::remove(dir.file("skills.mul"));
  EXPECT_EXIT(open(), ::testing::ExitedWithCode(1),
              "Failed to open 'art.mul' from HD using a maximum install. Either this file is not readable, your "
              "system needs to be rebooted, or the file does not exist and you either need to reinstall or switch "
              "to a non-maximum install.");
}

TEST_F(DataFilesDeathTest, InvalidFacetIsFatal) {
  open();
  EXPECT_EXIT(GetStaticsDiffIndex(0, 5), ::testing::ExitedWithCode(1), "Facet 5 is not a valid facet.");
  GetMapDiffIndex(7, 1);
  EXPECT_EQ(GetMapDiffIndex(7, 1), -1);
  // Block 7 was just looked up on a valid facet; the facet must still be checked when the same
  // block is asked for again.
  EXPECT_EXIT(GetMapDiffIndex(7, 5), ::testing::ExitedWithCode(1), "Facet 5 is not a valid facet.");
}

}  // namespace
