#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "datagen/dataset.h"
#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/memory_map.h"
#include "platform/process.h"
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

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()); }

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// A file the client rewrites keeps the mode its owner gave it (a settings file made private stays
// private); a new one is readable as the user's umask allows, or by its owner alone when it holds a
// password. A temporary left by an earlier run lends the new file nothing.
TEST(ReplaceFileWhole, AFileKeepsItsModeAndANewPrivateOneIsItsOwnersAlone) {
  testsupport::TempDir dir;
  // What the user's umask gives a new file.
  std::ofstream(dir.file("plain")) << "x";
  const unsigned everyone = ModeOf(dir.file("plain"));
  struct Case {
    std::optional<unsigned> before;
    platform::NewFileReaders readers;
    bool staleTemporary;
    unsigned after;
  } cases[] = {
      {0600, platform::NewFileReaders::Everyone, false, 0600},
      {0640, platform::NewFileReaders::Everyone, false, 0640},
      {0604, platform::NewFileReaders::Owner, false, 0604},
      {0755, platform::NewFileReaders::Everyone, true, 0755},
      {std::nullopt, platform::NewFileReaders::Owner, true, 0600},
      {std::nullopt, platform::NewFileReaders::Everyone, false, everyone},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file("kz" + std::to_string(++n) + ".cfg");
    SCOPED_TRACE(path);
    if (c.before) {
      std::ofstream(path) << "old";
      fs::permissions(path, static_cast<fs::perms>(*c.before), fs::perm_options::replace);
    }
    if (c.staleTemporary) {
      std::ofstream(path + ".tmp") << "stale";
      fs::permissions(path + ".tmp", static_cast<fs::perms>(0666), fs::perm_options::replace);
    }
    ASSERT_EQ(platform::ReplaceFileWhole(path, "AcctPassword=nop\r\n", c.readers), platform::FileReplace::Replaced);
    EXPECT_EQ(TextOf(path), "AcctPassword=nop\r\n");
    EXPECT_EQ(ModeOf(path), c.after) << std::oct << ModeOf(path) << " not " << c.after;
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
}

// A write past the size limit of files (ulimit -f) is a want of room as a full disk is: the process
// lives on (the signal the kernel sends with the failed write ends nothing), the replacement falls
// short and the old file stays whole.
TEST(ReplaceFileWholeDeathTest, AWritePastTheFileSizeLimitFallsShortAndLeavesTheFileWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  const std::string path = dir.file("kz.cfg");
  std::ofstream(path) << "SoundVol=1\r\n";
  EXPECT_EXIT(
      {
        platform::InstallQuitSignals();
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool fellShort =
            platform::ReplaceFileWhole(path, std::string(8192, 'x')) == platform::FileReplace::FellShort;
        const bool whole = TextOf(path) == "SoundVol=1\r\n" && !fs::exists(path + ".tmp");
        std::fputs(fellShort && whole ? "fell short, the file whole\n" : "replaced or cut\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "fell short, the file whole");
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

// The key store the client makes is its owner's alone; one already there keeps its mode.
TEST(KeyStore, ANewStoreIsPrivateAndAStoreKeepsItsMode) {
  testsupport::TempDir dir;
  const std::string path = platform::KeyStorePathIn(dir.path() + "/");
  {
    platform::KeyStore store(path);
    store.setString("Software\\X", "Path", "/opt/x/");
    ASSERT_TRUE(store.save());
  }
  EXPECT_EQ(ModeOf(path), 0600u);
  fs::permissions(path, static_cast<fs::perms>(0640), fs::perm_options::replace);
  platform::KeyStore store(path);
  store.setNumber("Software\\X", "Count", 4);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(KeyStore, MalformedLinesAreIgnored) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "keystore.txt", "junk\nk\tn\tq\tv\nk\tn\ts\tgood\r\nk\tm\tn\tabc\n"));
  platform::KeyStore store(dir.file("keystore.txt"));
  EXPECT_EQ(store.getString("k", "n"), "good");
  EXPECT_FALSE(store.getNumber("k", "m"));
}
