#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "datagen/dataset.h"
#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/memory_map.h"
#include "support/temp_dir.h"

TEST(ResolvePathNoCase, MatchesEachComponentIgnoringCase) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "Music/DIGITAL/Track.Mp3", "x"));
  struct Case {
    std::string asked, expected;
  } cases[] = {
      {dir.path() + "/music/digital/track.mp3", dir.path() + "/Music/DIGITAL/Track.Mp3"},
      {dir.path() + "\\MUSIC\\Digital\\TRACK.MP3", dir.path() + "/Music/DIGITAL/Track.Mp3"},
      {dir.path() + "/Music/DIGITAL/", dir.path() + "/Music/DIGITAL/"},
      // No match: the caller's spelling with '/' separators, for files about to be created.
      {dir.path() + "\\music\\New.txt", dir.path() + "/music/New.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResolvePathNoCase(c.asked), c.expected) << c.asked;
  EXPECT_EQ(platform::FileSizeOf(dir.path() + "/Music/DIGITAL/Track.Mp3"), 1);
  EXPECT_EQ(platform::FileSizeOf(dir.path() + "/Music"), -1);
  EXPECT_EQ(platform::FileSizeOf(dir.path() + "/none"), -1);
}

TEST(MemoryMap, MapsWholeFilesAndRefusesEmptyOrMissingOnes) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "data.bin", "abc"));
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "empty.bin", ""));
  platform::FileMapping mapping = platform::MapFileReadOnly(dir.file("data.bin"));
  ASSERT_EQ(mapping.status, platform::MapStatus::Ok);
  EXPECT_EQ(mapping.size, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.view), 3), "abc");
  platform::UnmapFile(mapping.view, mapping.size);
  EXPECT_EQ(platform::MapFileReadOnly(dir.file("empty.bin")).status, platform::MapStatus::MapFailed);
  EXPECT_EQ(platform::MapFileReadOnly(dir.file("none.bin")).status, platform::MapStatus::OpenFailed);
  platform::UnmapFile(nullptr, 0);
}

// A block of fresh memory holds at least what was asked, zero-filled and writable to its last byte,
// and starts on a 2 MB boundary (where a huge page can back it); nothing is asked for nothing.
TEST(MemoryMap, GivesZeroFilledBlocksOnHugePageBoundaries) {
  for (const size_t asked : {size_t{1}, size_t{2} << 20, (size_t{5} << 20) + 3}) {
    SCOPED_TRACE(asked);
    const platform::MemoryBlock block = platform::MapMemoryBlock(asked);
    ASSERT_NE(block.data, nullptr);
    EXPECT_GE(block.size, asked);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % (2u << 20), 0u);
    EXPECT_EQ(block.data[0], 0);
    EXPECT_EQ(block.data[asked - 1], 0);
    block.data[0] = 1;
    block.data[block.size - 1] = 2;
    EXPECT_EQ(block.data[block.size - 1], 2);
    platform::UnmapMemoryBlock(block);
  }
  EXPECT_EQ(platform::MapMemoryBlock(0).data, nullptr);
  platform::UnmapMemoryBlock(platform::MemoryBlock{});
}

TEST(KeyStore, TypedValuesSurviveASaveAndCompareKeysIgnoringCase) {
  testsupport::TempDir dir;
  std::string path = platform::KeyStorePathIn(dir.path() + "/");
  {
    platform::KeyStore store(path);
    EXPECT_FALSE(store.getString("Software\\X", "Path"));
    store.setString("Software\\X", "Path", "/opt/x/");
    store.setNumber("Software\\X", "Count", 4000000000u);
    store.setString("Software\\X", "Bad", "two\nlines");  // refused: would split the entry
    ASSERT_TRUE(store.save());
  }
  platform::KeyStore store(path);
  EXPECT_EQ(store.getString("SOFTWARE\\x", "path"), "/opt/x/");
  EXPECT_EQ(store.getNumber("software\\X", "COUNT"), 4000000000u);
  EXPECT_FALSE(store.getNumber("Software\\X", "Path"));  // wrong type
  EXPECT_FALSE(store.getString("Software\\X", "Count"));
  EXPECT_FALSE(store.getString("Software\\X", "Bad"));
  store.setString("Software\\X", "PATH", "/new/");
  EXPECT_EQ(store.getString("Software\\X", "Path"), "/new/");
}

TEST(KeyStore, MalformedLinesAreIgnored) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "keystore.txt", "junk\nk\tn\tq\tv\nk\tn\ts\tgood\r\nk\tm\tn\tabc\n"));
  platform::KeyStore store(dir.file("keystore.txt"));
  EXPECT_EQ(store.getString("k", "n"), "good");
  EXPECT_FALSE(store.getNumber("k", "m"));
}
