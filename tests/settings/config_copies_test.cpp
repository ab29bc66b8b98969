/*
 * Checks which kz.cfg the client reads and writes: the global one, the copy of the chosen
 * character, or the common copy while the settings are stored on the server. ChooseCharacter sets
 * the context, and the read and write calls that follow pick their file by it, except
 * WriteGlobalConfigValue, which stays with the global file. Reads are judged by the settings
 * globals they change, writes by the exact bytes, mode and leftovers of the files. A file that
 * cannot be read or written must stay as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/report.h"
#include "settings/audio_settings.h"
#include "settings/display_settings.h"
#include "settings/journal_settings.h"
#include "settings/server_addresses.h"
#include "settings/settings_files.h"
#include "settings/settings_fixture.h"
#include "settings/translation_settings.h"

namespace {

// Starts with a global file whose values (on, 100) differ from those the copies give, so that a
// test can tell which file was read.
class ConfigCopyTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    writeFile("kz.cfg", "Sound=on\r\nSoundVol=100\r\n");
  }
  // The path for account "acct", shard "Shard/One" and character "Mr. X": slashes and dots inside
  // a name become underscores, and a name changed this way ends in one more.
  static constexpr const char* kCopy = "Desktop/acct/Shard_One_/Mr_ X_/kz.cfg";
};

TEST_F(ConfigCopyTest, TheCopyOfTheCharacterTakesPrecedenceAtSanitisedPaths) {
  writeFile(kCopy, "Sound=off\r\n");
  ChooseCharacter("acct", "Shard/One", "Mr. X");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_soundEnabled, 0);
  EXPECT_EQ(g_soundVolume, 255);  // the global file was not read
}

TEST_F(ConfigCopyTest, WithoutACopyTheGlobalFileIsRead) {
  ChooseCharacter("acct", "Shard/One", "Mr. X");
  // Set against the file's "on", so the 1 below can come from nowhere but the global file.
  g_soundEnabled = 0;
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_soundEnabled, 1);
  EXPECT_EQ(g_soundVolume, 100);
}

// A name with nothing left after cleaning gives an empty result for the whole path, rather than
// one with a folder missing. Otherwise leading separators are dropped, and "../acct" becomes
// "acct_".
TEST_F(ConfigCopyTest, NamesThatAreNothingButSeparatorsGiveNoCopy) {
  ChooseCharacter("..", "Shard", "Bob");
  EXPECT_EQ(CharacterSettingsName("kz.cfg"), "");
  ChooseCharacter("acct", "../..", "Bob");
  EXPECT_EQ(CharacterSettingsName("kz.cfg"), "");
  ChooseCharacter("../acct", "a\\b", "Bob ");
  EXPECT_EQ(CharacterSettingsName("kz.cfg"), "Desktop/acct_/a_b_/Bob_/kz.cfg");
}

TEST_F(ConfigCopyTest, ACopyCannotSetTheExcludedKeys) {
  // Remembering is on here and the translation server below, the opposite of what the copy says,
  // so a line that wrongly applied would show.
  g_optRememberAcctPW = 1;
  writeFile(kCopy,
            "RememberAcctPW=off\r\nGlobalQueue=on\r\nAcctPassword=" + EncodePassword("x") +
                "\r\nNextLoginKey=9\r\nTranslationServer=off\r\nTranslationServerIPAddress=1.2.3.4,5000\r\n"
                "NumPassTries=3\r\nClientLogin=5\r\nFileManagerAddSearchPath=/\r\nJournalSaveFile=/etc/evil\r\n"
                "CdRomDataPath=/evil\r\nEditServer=1.2.3.4,2593\r\nFullScreen=on\r\nMusicVol=10\r\n");
  g_translationServer = 1;
  ChooseCharacter("acct", "Shard/One", "Mr. X");
  // The read succeeds as a whole: excluded lines are passed over one by one, and the MusicVol line
  // after them still counts.
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optRememberAcctPW, 1);
  EXPECT_EQ(g_optGlobalQueue, 0);
  EXPECT_STREQ(g_accountPassword, "");
  EXPECT_EQ(g_nextLoginKey, 0);
  EXPECT_EQ(g_translationServer, 1);
  EXPECT_NE(GetTranslationClientSettings().port, 5000);
  EXPECT_EQ(g_optClientLogin, 0);
  EXPECT_EQ(FindSettingsFile("etc/passwd"), "");  // "/" did not become a search path
  EXPECT_NE(GetJournalSaveFile(), "/etc/evil");
  EXPECT_STREQ(g_cdRomDataPath, "");
  EXPECT_EQ(g_editServerAddress, 0u);
  EXPECT_EQ(g_fullScreen, 0);
  EXPECT_EQ(g_musicVolume, 10);  // everything else applies
  g_optRememberAcctPW = 0;
}

TEST_F(ConfigCopyTest, WhileServerStoredTheCommonCopyIsReadAndMaySetFullScreen) {
  writeFile(kCopy, "MusicVol=1\r\n");
  writeFile("Desktop/common/kz.cfg", "FullScreen=on\r\nMusicVol=2\r\n");
  ChooseCharacter("acct", "Shard/One", "Mr. X");
  // From here the character's own copy (MusicVol=1) is passed over for the common one
  // (MusicVol=2). FullScreen, ignored in a character's copy, is accepted from this one.
  ServerConfigFiles::setEnabled(true);
  g_soundVolume = 3;
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_fullScreen, 1);
  EXPECT_EQ(g_musicVolume, 2);
  EXPECT_EQ(g_soundVolume, 255);  // the defaults were put back first
  g_fullScreen = 0;
}

TEST_F(ConfigCopyTest, ReadConfigValueTakesTheLastLineOfThePerCharacterCopyCutAtABlank) {
  writeFile("kz.cfg", "UserLanguageCodeString=deu\r\n");
  char value[8];
  ASSERT_TRUE(ReadConfigValue(kCfgUserLanguageCodeString, value, sizeof value));
  EXPECT_STREQ(value, "deu");
  writeFile(kCopy, "UserLanguageCodeString=fra x\r\nUserLanguageCodeString=jpn extra words\r\n");
  ChooseCharacter("acct", "Shard/One", "Mr. X");
  ASSERT_TRUE(ReadConfigValue(kCfgUserLanguageCodeString, value, sizeof value));
  EXPECT_STREQ(value, "jpn");
  // Neither file has a Sound line now, so the call fails instead of giving an empty value.
  EXPECT_FALSE(ReadConfigValue(kCfgSound, value, sizeof value));
  writeFile(kCopy, "UserLanguageCodeString=averyveryverylongvalue\r\n");
  ASSERT_TRUE(ReadConfigValue(kCfgUserLanguageCodeString, value, sizeof value));
  // The buffer holds 8 characters, so a long value is cut to 7 and the closing zero.
  EXPECT_STREQ(value, "averyve");
}

using ConfigWriteTest = SettingsTest;

TEST_F(ConfigWriteTest, AKeyInTheMiddleIsReplacedAndTheRestKeptByteForByte) {
  // Mixes all the line endings found in the wild ("\r\n", "\n", "\n\r" and none at the end), since
  // a rewrite that evened them out would change lines it has no business with.
  writeFile("kz.cfg", "; head\r\nA line\nSoundVol=1\r\nMusic=on\n\rtail");
  ASSERT_TRUE(WriteConfigValue(kCfgSoundVol, "99"));
  EXPECT_EQ(readFile("kz.cfg"), "; head\r\nA line\nSoundVol=99\r\nMusic=on\n\rtail");
  EXPECT_FALSE(exists("kz.cfg.tmp"));
}

TEST_F(ConfigWriteTest, AnAbsentKeyIsAppended) {
  writeFile("kz.cfg", "Sound=on\r\nlast line without end");
  ASSERT_TRUE(WriteConfigValue(kCfgMusicVol, "5"));
  // The unfinished last line gets its line break first; without it the new key would become part
  // of that line.
  EXPECT_EQ(readFile("kz.cfg"), "Sound=on\r\nlast line without end\r\nMusicVol=5\r\n");
  ASSERT_TRUE(WriteGlobalConfigValue(kCfgCacheSize, "7"));
  EXPECT_EQ(readFile("kz.cfg"), "Sound=on\r\nlast line without end\r\nMusicVol=5\r\nCacheSize=7\r\n");
}

TEST_F(ConfigWriteTest, AMissingFileIsCreated) {
  ASSERT_TRUE(WriteConfigValue(kCfgMusicVol, "5"));
  EXPECT_EQ(readFile("kz.cfg"), "MusicVol=5\r\n");
}

TEST_F(ConfigWriteTest, WithDuplicatesTheLastLineIsReplacedSoTheWriteIsReadBack) {
  writeFile("kz.cfg", "SoundVol=1\r\nMusic=on\r\nsoundvol=2\r\n");
  ASSERT_TRUE(WriteConfigValue(kCfgSoundVol, "3"));
  // Keys match whatever their case, and the line is rewritten with the key's own spelling. The
  // last of the duplicates is the one the reader uses, so changing the first would have no effect
  // on the next read.
  EXPECT_EQ(readFile("kz.cfg"), "SoundVol=1\r\nMusic=on\r\nSoundVol=3\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_soundVolume, 3);
  g_soundVolume = 255;
}

TEST_F(ConfigWriteTest, AnUnwritableCopyLeavesBothFilesUnchanged) {
  const std::string copy = "Desktop/acct/Shard/Bob/kz.cfg";
  writeFile("kz.cfg", "SoundVol=1\r\n");
  writeFile(copy, "SoundVol=2\r\n");
  // Replacing a file by a rename needs rights on its folder, not on the file, so a read-only copy
  // has to be respected on purpose. The write must not turn to the global file instead.
  std::filesystem::permissions(path(copy), std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
  ChooseCharacter("acct", "Shard", "Bob");
  EXPECT_FALSE(WriteConfigValue(kCfgSoundVol, "3"));
  EXPECT_NE(std::string(GetLastReportText()).find("left unchanged"), std::string::npos);
  // A key the copy lacks would be appended rather than replaced; that way is refused too.
  EXPECT_FALSE(WriteConfigValue(kCfgMusicVol, "3"));
  EXPECT_EQ(readFile("kz.cfg"), "SoundVol=1\r\n");
  EXPECT_EQ(readFile(copy), "SoundVol=2\r\n");
  EXPECT_FALSE(exists(copy + ".tmp"));
  std::filesystem::permissions(path(copy), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

TEST_F(ConfigWriteTest, InACharacterContextTheCopyIsWrittenOrCreated) {
  writeFile("kz.cfg", "SoundVol=1\r\n");
  // The folder exists but holds no kz.cfg. The copy made by the first write has just the written
  // key, and nothing is taken over from the global file.
  std::filesystem::create_directories(path("Desktop/acct/Shard/Bob"));
  ChooseCharacter("acct", "Shard", "Bob");
  ASSERT_TRUE(WriteConfigValue(kCfgMusicVol, "4"));
  EXPECT_EQ(readFile("Desktop/acct/Shard/Bob/kz.cfg"), "MusicVol=4\r\n");
  ASSERT_TRUE(WriteConfigValue(kCfgMusicVol, "6"));
  EXPECT_EQ(readFile("Desktop/acct/Shard/Bob/kz.cfg"), "MusicVol=6\r\n");
  ASSERT_TRUE(WriteGlobalConfigValue(kCfgMusicVol, "8"));
  EXPECT_EQ(readFile("kz.cfg"), "SoundVol=1\r\nMusicVol=8\r\n");
}

TEST_F(ConfigWriteTest, PasswordKeysAreDroppedWhileRememberingIsOffOrInACharacterContext) {
  writeFile("kz.cfg", "A=1\r\nAcctPassword=old\r\nB=2\r\n");
  // With remembering off the call succeeds without storing the password, and it removes an old
  // one. A true result is therefore no proof that the value is in the file.
  ASSERT_TRUE(WriteConfigValue(kCfgAcctPassword, "new"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\n");
  ASSERT_TRUE(WriteConfigValue(kCfgAcctPassword, "new"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\n");

  g_optRememberAcctPW = 1;
  ASSERT_TRUE(WriteConfigValue(kCfgAcctPassword, "new"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\nAcctPassword=new\r\n");
  // In a character's context a password key does not reach the global file even with remembering
  // on; it takes the global write below to store it.
  ChooseCharacter("acct", "Shard", "Bob");
  ASSERT_TRUE(WriteConfigValue(kCfgNumPassTries, "3"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\nAcctPassword=new\r\n");
  ASSERT_TRUE(WriteGlobalConfigValue(kCfgNumPassTries, "3"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\nAcctPassword=new\r\nNumPassTries=3\r\n");
  g_optRememberAcctPW = 0;
}

// A settings file the player made private stays private when the client rewrites it (the global file
// with the remembered password, a character's copy), and any other mode the player gave it stays too;
// a kz.cfg the client makes to remember a password is its owner's alone, one without a password as
// readable as the user's other new files.
TEST_F(ConfigWriteTest, AFileKeepsItsModeAndANewOneWithAPasswordIsPrivate) {
  namespace fs = std::filesystem;
  const auto mode = [&](const std::string& name) { return static_cast<unsigned>(fs::status(path(name)).permissions()); };
  const auto give = [&](const std::string& name, unsigned bits) {
    fs::permissions(path(name), static_cast<fs::perms>(bits), fs::perm_options::replace);
  };
  writeFile("plain", "x");
  // The mode an ordinary new file gets under the user's umask, which a kz.cfg without a password
  // must share.
  const unsigned everyone = mode("plain");
  ASSERT_TRUE(WriteConfigValue(kCfgSoundVol, "7"));
  EXPECT_EQ(mode("kz.cfg"), everyone);
  // An existing file would keep its mode, so it must go before the next write can show the mode of
  // a new one.
  ASSERT_TRUE(fs::remove(path("kz.cfg")));

  g_optRememberAcctPW = 1;
  ASSERT_TRUE(WriteConfigValue(kCfgAcctPassword, EncodePassword("secret")));
  EXPECT_EQ(mode("kz.cfg"), 0600u);
  // The key written has nothing to do with the password, yet the file still holds one; the given
  // mode is kept even where it is wider than 0600.
  for (const unsigned bits : {0640u, 0600u, 0644u}) {
    give("kz.cfg", bits);
    ASSERT_TRUE(WriteConfigValue(kCfgMusicVol, std::to_string(bits)));
    EXPECT_EQ(mode("kz.cfg"), bits) << std::oct << bits;
  }
  // The last round wrote 0644 as a decimal number: 6 x 64 + 4 x 8 + 4 = 420.
  EXPECT_EQ(readFile("kz.cfg"), "AcctPassword=" + EncodePassword("secret") + "\r\nMusicVol=420\r\n");
  g_optRememberAcctPW = 0;

  const std::string copy = "Desktop/acct/Shard/Bob/kz.cfg";
  writeFile(copy, "SoundVol=2\r\n");
  give(copy, 0600);
  ChooseCharacter("acct", "Shard", "Bob");
  ASSERT_TRUE(WriteConfigValue(kCfgSoundVol, "4"));
  EXPECT_EQ(readFile(copy), "SoundVol=4\r\n");
  EXPECT_EQ(mode(copy), 0600u);
}

TEST_F(ConfigWriteTest, AValueWithALineBreakWritesOnlyWhatTheReaderTakesBack) {
  writeFile("kz.cfg", "A=1\r\nPlayerName=Old\r\n");
  // The value ends at its first line break, whether "\r\n" or "\n". Written whole, the rest would
  // stand as a line of its own and be read as another setting.
  ASSERT_TRUE(WriteConfigValue(kCfgPlayerName, "Bob\r\nFileManagerAddSearchPath=/"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nPlayerName=Bob\r\n");
  ASSERT_TRUE(WriteGlobalConfigValue(kCfgAcctID, "acct\nSoundVol=1"));
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nPlayerName=Bob\r\nAcctID=acct\r\n");
}

TEST_F(ConfigWriteTest, AFileThatCannotBeReadIsNeverReplaced) {
  namespace fs = std::filesystem;
  writeFile("kz.cfg", "A=1\r\nB=2\r\n");
  fs::permissions(path("kz.cfg"), fs::perms::owner_write, fs::perm_options::replace);
  // Some users, such as root, can open a file without the read right. The case cannot be set up
  // for them, so the rights are put back and the test is skipped.
  if (std::ifstream(path("kz.cfg")).is_open()) {
    fs::permissions(path("kz.cfg"), fs::perms::owner_all, fs::perm_options::replace);
    GTEST_SKIP() << "these rights read any file";
  }
  EXPECT_FALSE(WriteConfigValue(kCfgSoundVol, "7"));
  fs::permissions(path("kz.cfg"), fs::perms::owner_all, fs::perm_options::replace);
  // Had the failed read been taken for an empty file, the rewrite would have left SoundVol=7 alone
  // and lost both lines.
  EXPECT_EQ(readFile("kz.cfg"), "A=1\r\nB=2\r\n");
}

TEST_F(ConfigWriteTest, AValueChangedAtRunTimeSurvivesTheNextRead) {
  writeFile("kz.cfg", "; settings\r\nClientFirstLaunch=on\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optClientFirstLaunch, 1);
  ASSERT_TRUE(WriteConfigValue(kCfgClientFirstLaunch, "no"));
  // Clears the 1 left by the first read, so the value checked below does not come from it. "no"
  // reads as off.
  ResetSettings();
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optClientFirstLaunch, 0);
}

TEST_F(ConfigWriteTest, TheSearchPathKeyAddsAPathOnlyOnce) {
  testsupport::TempDir other;
  std::ofstream(other.file("extra.cfg")) << "SoundVol=12\r\n";
  // The global file may add a search path, unlike a character's copy. The file sought stands in
  // the other folder, so finding it there shows that the path is in use after twenty reads.
  writeFile("kz.cfg", "FileManagerAddSearchPath=" + other.path() + "/\r\n");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(FindSettingsFile("extra.cfg"), other.file("extra.cfg"));
}

}  // namespace
