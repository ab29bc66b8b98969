/*
 * Checks how FileManager finds, opens and remembers files. The base directory comes from the -r
 * option or else from the executable's directory, and from it an ordered list of search paths is
 * built. Opening a name records the path where it was found, and later opens of that name follow
 * the record. All of this is static state, so a test sets the command line, initialises and shuts
 * down again before another may start. Exceeding a fixed limit ends the process, which the death
 * tests observe in a child.
 */
#include "base/file_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "datagen/dataset.h"
#include "platform/key_store.h"
#include "platform/process.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseBaseDirectory(dir.path()); }
  // Runs before the temporary directory is destroyed, so the manager lets go of its state while
  // the files still exist.
  void TearDown() override { FileManager::shutdown(); }
  // The manager keeps directories with a closing separator, which the temporary directory's path
  // lacks.
  std::string base() const { return dir.path() + "/"; }
  testsupport::TempDir dir;
};

// Reads from the stream's current position to its end and leaves the stream open for the caller to
// close.
std::string ReadAll(FILE* stream) {
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  return text;
}


TEST_F(FileManagerTest, DashRDirectoryIsBaseAndFirstTwoSearchPaths) {
  EXPECT_EQ(std::string(FileManager::getBaseDir()), base());
  std::string client = platform::ExecutableDirectory() + "client/";
  EXPECT_EQ(std::string(FileManager::getClientDir()), client);
  // The order is the order of precedence. With -r the base directory is listed twice, which makes
  // five paths instead of the four found without the option.
  const std::string expected[] = {base(), base(), client, base() + "tutorial/", client + "tutorial/"};
  ASSERT_EQ(FileManager::getSearchPathCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(FileManager::getSearchPath(i)), expected[i]) << i;
  EXPECT_EQ(FileManager::getSearchPath(5), nullptr);
  EXPECT_EQ(FileManager::getSearchPath(-1), nullptr);
}

TEST_F(FileManagerTest, KeyStoreInstallPathNamesTheClientDirectory) {
  platform::KeyStore store(platform::KeyStorePathIn(base()));
  store.setString(kProductRegistryKey, "InstCDPath", "/opt/game");
  ASSERT_TRUE(store.save());
  // The fixture initialised the manager before the value was saved, so it has to start again to
  // pick the value up.
  testsupport::UseBaseDirectory(dir.path());
  // Appended directly: the stored value is expected to end in a separator.
  EXPECT_STREQ(FileManager::getClientDir(), "/opt/gameclient/");
  // "/opt/game" needs ten bytes with its terminator. A buffer of eight gets an empty text and a
  // null answer, not a cut value.
  char buffer[8];
  EXPECT_EQ(ReadProductRegistryValue("InstCDPath", buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "");
}

TEST_F(FileManagerTest, WithoutDashRTheExecutableDirectoryIsBase) {
  // SetUp has already initialised with -r, and that state must go before another command line can
  // take effect.
  FileManager::shutdown();
  FileManager::setCommandLine("kz");
  FileManager::init();
  EXPECT_EQ(std::string(FileManager::getBaseDir()), platform::ExecutableDirectory());
  EXPECT_EQ(std::string(FileManager::getClientDir()), platform::ExecutableDirectory() + "client/");
  EXPECT_EQ(FileManager::getSearchPathCount(), 4);
}

TEST_F(FileManagerTest, LongDashRDirectoryIsKeptWhole) {
  // Longer than the fixed buffer it was once formatted into, still a usable search path.
  std::string part(100, 'd');
  // Three parts of 100 characters make the path longer than 300, still below the length that the
  // next test sees refused.
  std::string longDir = dir.path() + "/" + part + "/" + part + "/" + part;
  std::filesystem::create_directories(longDir);
  testsupport::UseBaseDirectory(longDir);
  EXPECT_EQ(std::string(FileManager::getBaseDir()), longDir + "/");
}

TEST(FileManagerDeathTest, DashRDirectoryTooLongForASearchPathEndsTheProcess) {
  std::string tooLong = "/tmp/" + std::string(600, 'x');
  EXPECT_EXIT(testsupport::UseBaseDirectory(tooLong), ::testing::ExitedWithCode(1), "fatal");
}

TEST_F(FileManagerTest, BackslashesAndCaseAreResolved) {
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "MUSIC/Digital/Song.TXT", "tune"));
  FILE* stream = FileManager::openFile("music\\DIGITAL\\song.txt", "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(stream), "tune");
  // The record is found under any spelling of the name, but its path holds the spelling on disk.
  EXPECT_EQ(FileManager::findRecord("MUSIC\\digital\\SONG.txt")->path, base() + "MUSIC/Digital/Song.TXT");
  FileManager::closeFile(stream);
  EXPECT_EQ(FileManager::openFile("music\\none.txt", "rb"), nullptr);
}

TEST_F(FileManagerTest, SecondOpenStaysOnTheRecordedPath) {
  // The file exists only in the tutorial directory below the base, the fourth search path, so the
  // first open has to pass over the earlier ones.
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "tutorial/notes.txt", "tutorial"));
  FILE* first = FileManager::openFile("notes.txt", "rb");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FileManager::getFileSize(first), 8);
  // A file of that name now appears in an earlier search path: the record still wins.
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "notes.txt", "base"));
  FILE* second = FileManager::openFile("NOTES.TXT", "rb");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ReadAll(second), "tutorial");
  const OpenFileRecord* record = FileManager::findRecord("notes.txt");
  // Both opens share one record: its count rises to 2, its stream is the later one, and the table
  // still counts one file.
  EXPECT_EQ(record->openCount, 2);
  EXPECT_TRUE(record->open);
  EXPECT_EQ(record->stream, second);
  EXPECT_EQ(FileManager::getOpenFileCount(), 1);
  FileManager::closeFile(second);
  // Closing marks the record but does not remove it, so the pointer taken above can still be read.
  EXPECT_FALSE(record->open);
}

TEST_F(FileManagerTest, FailedReopenAnswersNull) {
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "gone.txt", "x"));
  FILE* stream = FileManager::openFile("gone.txt", "rb");
  ASSERT_NE(stream, nullptr);
  FileManager::closeFile(stream);
  // The record from the first open still names this path, so the second open goes there and has to
  // cope with the file being gone.
  std::filesystem::remove(dir.file("gone.txt"));
  EXPECT_EQ(FileManager::openFile("gone.txt", "rb"), nullptr);
  EXPECT_EQ(FileManager::openFileAtPath("/nonexistent/kz/file", "rb"), nullptr);
}

TEST_F(FileManagerTest, CloseOfUnknownOrNullStreamDoesNothing) {
  FileManager::closeFile(nullptr);
  FILE* foreign = std::tmpfile();
  // Only streams found in the manager's own table are closed; this one belongs to the test, which
  // closes it itself.
  FileManager::closeFile(foreign);
  EXPECT_NE(std::fputc('a', foreign), EOF);  // still open
  std::fclose(foreign);
}

TEST_F(FileManagerTest, ReadWholeFile) {
  char* buffer = nullptr;
  EXPECT_EQ(FileManager::readWholeFile("missing.bin", &buffer), 0);
  EXPECT_EQ(buffer, nullptr);
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "empty.bin", ""));
  // A non-null start value shows that an empty file leaves the caller's pointer alone. A caller
  // must therefore go by the returned size, not by the pointer.
  char mine[4];
  char* kept = mine;
  EXPECT_EQ(FileManager::readWholeFile("empty.bin", &kept), 0);
  EXPECT_EQ(kept, mine);
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "Data.bin", "12345"));
  EXPECT_EQ(FileManager::readWholeFile("data.BIN", &buffer), 5);
  ASSERT_NE(buffer, nullptr);
  // The length is given explicitly, so the check does not depend on a terminator after the five
  // bytes.
  EXPECT_EQ(std::string(buffer, 5), "12345");
  EXPECT_EQ(FileManager::findRecord("data.bin")->readCount, 1);
  // The buffer of a successful read belongs to the caller and is released as an array.
  delete[] buffer;
}

TEST_F(FileManagerTest, StatInSearchPath) {
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "Found.cfg", "x"));
  // Looks in the one directory it is given, ignoring case, and answers with the full path as
  // spelled on disk.
  const char* path = FileManager::statInSearchPath(FileManager::getSearchPath(0), "found.cfg");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), base() + "Found.cfg");
  EXPECT_EQ(FileManager::statInSearchPath(FileManager::getSearchPath(0), "lost.cfg"), nullptr);
}

TEST(FileManagerSearchPaths, AnswersStayValidWhilePathsAreAdded) {
  FileManager::shutdown();
  FileManager::setCommandLine("-r /d");
  FileManager::init();
  ASSERT_EQ(FileManager::getSearchPathCount(), 5);
  const char* first = FileManager::getSearchPath(0);
  // Five paths plus these four reach the limit of nine, so the first pointer has to survive every
  // addition that is possible.
  for (int i = 0; i < 4; ++i) FileManager::addSearchPath("/e/");
  EXPECT_STREQ(first, "/d/");
  FileManager::shutdown();
}

TEST(FileManagerDeathTest, SearchPathLimit) {
  FileManager::shutdown();
  FileManager::setCommandLine("kz");
  FileManager::init();
  ASSERT_EQ(FileManager::getSearchPathCount(), 4);
  // Four paths plus five make nine, the most the list takes; one more is fatal. The fatal calls
  // run in a child process, so the count here stays at nine.
  for (int i = 0; i < 5; ++i) FileManager::addSearchPath("/tmp/");
  EXPECT_EQ(FileManager::getSearchPathCount(), 9);
  EXPECT_EXIT(FileManager::addSearchPath("/tmp/"), ::testing::ExitedWithCode(1), "fatal");
  EXPECT_EXIT(FileManager::addSearchPath(std::string(512, 'p').c_str()), ::testing::ExitedWithCode(1), "fatal");
  FileManager::shutdown();
}

TEST(FileManagerDeathTest, OpenFileTableLimit) {
  testsupport::TempDir dir;
  testsupport::UseBaseDirectory(dir.path());
  // Fills the table with 999 distinct names, as a repeated name would share a record. One more
  // name is fatal.
  for (int i = 0; i < 999; ++i) FileManager::recordOpenFile(("name" + std::to_string(i)).c_str(), "p", "rb", nullptr);
  EXPECT_EQ(FileManager::getOpenFileCount(), 999);
  EXPECT_EXIT(FileManager::recordOpenFile("one more", "p", "rb", nullptr), ::testing::ExitedWithCode(1), "fatal");
  // All records here hold a null stream, so this pointer matches none of them, and seeking on an
  // unknown stream is fatal.
  EXPECT_EXIT(FileManager::seekFile(reinterpret_cast<FILE*>(0x10), 0, SEEK_SET), ::testing::ExitedWithCode(1), "fatal");
  FileManager::shutdown();
}

TEST_F(FileManagerTest, ADashRInsideTheProgramPathIsNotTheOption) {
  FileManager::shutdown();
  // The program's own path contains "-r2". Taking that for the option would give a wrong base
  // directory, so only the separate -r may count.
  FileManager::setCommandLine(("/work/wt-r2/build/kz -r " + dir.path()).c_str());
  FileManager::init();
  EXPECT_EQ(std::string(FileManager::getBaseDir()), dir.path() + "/");

  FileManager::shutdown();
  FileManager::setCommandLine("/work/wt-r2/build/kz");
  FileManager::init();
  EXPECT_EQ(std::string(FileManager::getBaseDir()), platform::ExecutableDirectory());
}

}  // namespace
