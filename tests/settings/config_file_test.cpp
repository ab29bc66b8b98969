/*
 * Checks how the lines of a settings text file end up in the global settings. A typical test
 * writes a small file with writeFile, passes its name to ReadConfigFile and compares globals such
 * as g_soundVolume with the expected values. One test instead starts and stops the whole client on
 * a generated data set, and the plain TEST groups at the end call the parsing helpers directly,
 * without a file. The globals outlive a test, so starting values are set before a read and some
 * are put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "datagen/dataset.h"
#include "datagen/login_cfg.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "gump/tooltip.h"
#include "settings/account_login.h"
#include "settings/audio_settings.h"
#include "settings/display_settings.h"
#include "settings/journal_settings.h"
#include "settings/server_addresses.h"
#include "settings/settings_files.h"
#include "settings/settings_fixture.h"
#include "settings/speech_keywords.h"
#include "settings/translation_settings.h"
#include "world/transparency_circle.h"

namespace {

using ConfigReadTest = SettingsTest;

// The check runs only after the file has been read: it captures nothing and looks at the globals
// at the moment it is called.
struct ValueCase {
  const char* lines;
  std::function<bool()> holds;
};

// One representative line (or pair of lines) of each parse rule, read from "kz.cfg".
TEST_F(ConfigReadTest, ValueRulesFollowTheKeysParseKind) {
  // Numbers skip leading blanks and stop at the first character that does not fit, so "  -7x"
  // gives -7 and "abc" gives 0. Values out of range are clamped (a ToolTipPreDelay of 50 becomes
  // 100) or replaced (1024x768 gives a 640x480 window). Of repeated keys the last SoundVol wins,
  // but DefaultChar keeps its first value, 3. Both #f80000 and 16711680, which is 0xFF0000, give
  // 0x7C00, because only the top five bits of a channel survive: 248 >> 3 = 31 and 31 << 10 =
  // 0x7C00.
  const ValueCase cases[] = {
      {"Sound=ON", [] { return g_soundEnabled == 1; }},
      {"Sound=1", [] { return g_soundEnabled == 0; }},
      {"Sound = on", [] { return g_soundEnabled == 0; }},  // the value is "= on"
      {"Sound\ton", [] { return g_soundEnabled == 1; }},
      {"EnableMessenger=1", [] { return g_optEnableMessenger == 1; }},
      {"EnableMessenger=no", [] { return g_optEnableMessenger == 0; }},
      {"IgnoreGuildChat=TRUE\r\nIgnoreAllianceChat=0", [] { return g_optIgnoreGuildChat == 1 && g_optIgnoreAllianceChat == 0; }},
      {"SoundVol=10\r\nSoundVol=20", [] { return g_soundVolume == 20; }},
      {"SoundVol=  -7x", [] { return g_soundVolume == -7; }},
      {"SoundVol=abc", [] { return g_soundVolume == 0; }},
      {"SoundVol=", [] { return g_soundVolume == 255; }},  // an empty value is skipped
      {"ChatColorText=#f80000", [] { return g_optChatColorText == 0x7C00; }},
      {"ChatColorText=16711680", [] { return g_optChatColorText == 0x7C00; }},
      {"ChatColorText=-5", [] { return g_optChatColorText == -5; }},
      {"ChatColorText=#zz", [] { return g_optChatColorText == 0; }},
      {"PartyMessageColor=33", [] { return g_optPartyMessageColor == 33; }},
      {"PlayerName=two words", [] { return std::strcmp(g_characterName, "two words") == 0; }},
      {"PlayerName=Ann\tignored", [] { return std::strcmp(g_characterName, "Ann") == 0; }},
      {"GamePlayWindowSize=1024x768", [] { return GetGameWindowWidth() == 640 && GetGameWindowHeight() == 480; }},
      {"GamePlayWindowSize=800x600", [] { return GetGameWindowWidth() == 800 && GetGameWindowHeight() == 600; }},
      {"ToolTipPreDelay=50", [] { return g_optToolTipPreDelay == 100; }},
      {"ToolTipFont=7", [] { return g_optToolTipFont == 2; }},
      {"ToolTipFont=0", [] { return GetToolTipFont() == 0; }},  // the tooltips draw with it
      {"PopupHelpTextFont=-1", [] { return g_optPopupHelpTextFont == 0; }},
      {"SkillReportDiff=500", [] { return g_optSkillReportDiff == 100; }},
      {"LastServerID=-3", [] { return g_optLastServerID == 0; }},
      {"OrderCache=a,Startup,b", [] { return g_optOrderCacheOnStartup == 1; }},
      {"OrderCacheOnStartup=on\r\nOrderCache=a,b", [] { return g_optOrderCacheOnStartup == 0; }},
      {"ItemPropsMode=always up now", [] { return g_itemPropsMode == 1; }},
      {"ItemPropsMode=nothing", [] { return g_itemPropsMode == 2; }},
      {"HdUsage=max", [] { return g_optHdUsage == 1; }},
      {"MouseThread=fast", [] { return g_optMouseThread == 1; }},
      {"Mouse=slow", [] { return g_optMouseThread == 0; }},
      {"PopupHelpPersistant=off", [] { return g_optPopupHelpPersistant == 0; }},
      {"PopupHelpPersistant=maybe", [] { return g_optPopupHelpPersistant == 1; }},
      {"PopupHelpEnabled=on", [] { return g_optPopupHelpEnabled == 1 && g_popupHelpConfigured; }},
      {"PopupHelpEnabled=off", [] { return g_optPopupHelpEnabled == 0 && g_popupHelpConfigured; }},
      {"PopupHelpEnabled=whatever", [] { return g_optPopupHelpEnabled == 0 && g_popupHelpConfigured; }},
      {"AllowWindowResize=off", [] { return g_optAllowWindowResize == 0; }},
      {"AllowWindowResize=maybe", [] { return g_optAllowWindowResize == 1; }},
      {"CircleTransPos=10,20", [] { return TransparencyCircle::centreX() == 10 && TransparencyCircle::centreY() == 20; }},
      {"CircleTransRadius=90", [] { return g_circleTransRadius == 90; }},
      {"DefaultChar=3", [] { return g_defaultCharSlot == 3; }},
      {"DefaultChar=3\r\nDefaultChar=5", [] { return g_defaultCharSlot == 3; }},
      {"GlobalQueue=yes\r\nGlobalQueue=off", [] { return g_optGlobalQueue == 1; }},
      {"HighlightColorFriend=70", [] { return g_optHighlightColor[1] == 70 && (g_pendingHighlightColors[2] & 1); }},
      {"EditServer=10.0.0.5,2593", [] { return g_editServerAddress == 0x0A000005u && g_editServerPort == 2593; }},
      {"EditServer=10.0.0.5,80", [] { return g_editServerAddress == 0x0A000005u && g_editServerPort == 80; }},
      {"UserCentral=1.2.3.4,5", [] { return g_userCentralAddress == 0x01020304u && g_userCentralPort == 5; }},
      {"TranslationServerIPAddress=junk", [] {
         return GetTranslationClientSettings().address == 0x7F000001u && GetTranslationClientSettings().port == 28888;
       }},
      {"JournalSaveFile=journal.txt", [] { return GetJournalSaveFile() == "journal.txt" && g_saveJournal == 1; }},
      {"PageFlip=gdi", [] { return g_pageFlipSetting == 0 && g_gdiFullScreen == 1; }},
      {"GDIFullScreen=off\r\nPageFlip=gdi", [] { return g_pageFlipSetting == 0 && g_gdiFullScreen == 0; }},
      {"; a comment\r\nUnknownKey=1\r\n\r\nsound=on", [] { return g_soundEnabled == 1; }},
  };
  for (const ValueCase& c : cases) {
    // Rows share the globals, so each one starts from known values. Many are chosen to differ from
    // the expected result: with g_soundVolume at 255, "SoundVol=abc" must really write 0, while
    // "SoundVol=" must leave 255 alone. The two PageFlip rows both start with g_gdiFullScreen at 0
    // and end differently, because an explicit GDIFullScreen line before PageFlip is respected.
    ResetSettings();
    g_soundEnabled = 0;
    g_soundVolume = 255;
    g_optEnableMessenger = 1;
    g_optChatColorText = 1;
    g_defaultCharSlot = 0;
    g_optGlobalQueue = 0;
    g_optPopupHelpEnabled = 1;
    g_popupHelpConfigured = false;
    g_pageFlipSetting = 1;
    g_gdiFullScreen = 0;
    writeFile("kz.cfg", std::string(c.lines) + "\r\n");
    ASSERT_TRUE(ReadConfigFile("kz.cfg", true)) << c.lines;
    EXPECT_TRUE(c.holds()) << c.lines;
  }
}

// The text uses CR, LF CR, LF and CR LF as line ends, and its last line has none. The double LF in
// the middle must not swallow the Sound8Bit line after it, and CacheSize must be read although the
// file stops right behind its digit.
TEST_F(ConfigReadTest, LinesEndInAnyOfTheFourWays) {
  writeFile("kz.cfg", "SoundVol=1\rMusicVol=2\n\rFootsteps=off\n\nSound8Bit=on\r\nCacheSize=9");
  g_footstepsEnabled = 1;
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_soundVolume, 1);
  EXPECT_EQ(g_musicVolume, 2);
  EXPECT_EQ(g_footstepsEnabled, 0);
  EXPECT_EQ(g_sound8Bit, 1);
  EXPECT_EQ(g_optCacheSize, 9);
  // These globals stay alive after the test, so the values read from the file are not left behind
  // for the next one.
  g_sound8Bit = 0;
  g_optCacheSize = 25;
}

// The key and its equals sign take 16 characters, so a limit of 256 leaves room for 240 of the 300
// letters. The other 60 must be thrown away up to the line end; read as a line of their own, they
// would come between this setting and SoundVol.
TEST_F(ConfigReadTest, LongLinesAreCutAt256AndTheNextLineIsReadNormally) {
  std::string longName(300, 'j');
  writeFile("kz.cfg", "JournalSaveFile=" + longName + "\r\nSoundVol=42\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(GetJournalSaveFile(), std::string(kConfigLineMax - std::strlen("JournalSaveFile="), 'j'));
  EXPECT_EQ(g_soundVolume, 42);
}

// The two name fields keep one place for the terminator, so they hold kNameFieldSize - 1
// characters. The other two fields take all 200, and the longest line here has 214 characters, so
// the cut comes from the field and not from the line limit.
TEST_F(ConfigReadTest, FixedFieldsAreBounded) {
  std::string longText(200, 'n');
  writeFile("kz.cfg", "PlayerName=" + longText + "\r\nAcctID=" + longText + "\r\nFullScreenRes=" + longText +
                          "\r\nCdRomDataPath=" + longText + "\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(std::string(g_characterName), std::string(kNameFieldSize - 1, 'n'));
  EXPECT_EQ(std::string(g_accountName), std::string(kNameFieldSize - 1, 'n'));
  EXPECT_EQ(std::string(g_optFullScreenRes), longText);
  EXPECT_EQ(std::string(g_cdRomDataPath), longText);
}

TEST_F(ConfigReadTest, AMissingFileIsNotAnError) {
  // 77 would be lost if the reader put defaults in place before finding out that there is no file.
  g_soundVolume = 77;
  EXPECT_FALSE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_soundVolume, 77);
  g_soundVolume = 255;
}

// The first read overrides "on" in memory and also rewrites the file on disk. The test needs this
// one-time step to be still unspent when it starts.
TEST_F(ConfigReadTest, TheFirstReadSwitchesTheFilterOffOnceAndWritesIt) {
  writeFile("kz.cfg", "ObscenityFilter=on\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optObscenityFilter, 0);
  EXPECT_EQ(readFile("kz.cfg"), "ObscenityFilter=off\r\n");
  // The first read left "off" in the file, so "on" has to be written again to show that a second
  // read accepts it.
  writeFile("kz.cfg", "ObscenityFilter=on\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optObscenityFilter, 1);  // once per run only
}

// This is also a first read, yet the one-time switch does not happen, because the ClientLogin line
// ahead of the filter holds 2.
TEST_F(ConfigReadTest, ClientLoginOtherThanZeroOrOneKeepsTheFilter) {
  writeFile("kz.cfg", "ClientLogin=2\r\nObscenityFilter=on\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optObscenityFilter, 1);
}

// The second argument tells the two kinds of file apart: with true, as for kz.cfg, a LoginServer
// line adds nothing, and with false it fills the list.
TEST_F(ConfigReadTest, LoginServersComeOnlyFromTheLoginServerFileAndStopAtEight) {
  writeFile("kz.cfg", "LoginServer=10.0.0.1,7775\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_loginServers.count, 0);

  std::string lines = "LoginServer=127.0.0.1,7775\r\nLoginServer=login.example.invalid\r\n";
  for (int i = 0; i < 9; ++i) lines += "LoginServer=10.0.0." + std::to_string(i) + ",2000\r\n";
  lines += "BackupLoginServer=10.1.1.1,3000\r\n";
  writeFile("login.cfg", lines);
  ASSERT_TRUE(ReadConfigFile("login.cfg", false));
  ASSERT_EQ(g_loginServers.count, kLoginServerListSize);
  // A numeric address is stored as a number with an empty host, while a name is kept as text.
  // Without a comma the port is 0.
  EXPECT_EQ(g_loginServers.entries[0].host, "");
  EXPECT_EQ(g_loginServers.entries[0].address, 0x7F000001u);
  EXPECT_EQ(g_loginServers.entries[0].port, 7775);
  EXPECT_EQ(g_loginServers.entries[1].host, "login.example.invalid");
  EXPECT_EQ(g_loginServers.entries[1].port, 0);
  EXPECT_EQ(g_loginServers.entries[7].address, 0x0A000005u);
  EXPECT_EQ(g_chosenLoginServer, 0);
  ASSERT_EQ(g_backupLoginServers.count, 1);
  EXPECT_EQ(g_backupLoginServers.entries[0].port, 3000);
}

// A stored password has each character moved up by 13, so 'a' (97) becomes 'n' (110). Sums past
// the printable range come back 95 lower, the number of characters from 32 to 126: 115 + 13 = 128
// becomes 33, or 0x21.
TEST_F(ConfigReadTest, PasswordsAreStoredShifted) {
  EXPECT_EQ(EncodePassword("abc"), "nop");
  EXPECT_EQ(EncodePassword("s~"), "\x21\x2C");  // 115 + 13 and 126 + 13 pass 127
  for (int c = 32; c < 127; ++c) {
    std::string text(1, static_cast<char>(c));
    EXPECT_EQ(DecodePassword(EncodePassword(text)), text) << c;
  }
  // Without this flag the AcctPassword line would be ignored, as the next test shows.
  g_optRememberAcctPW = 1;
  writeFile("kz.cfg", "AcctPassword=" + EncodePassword("secret") + "\r\nPassword=" + EncodePassword("pw") + "\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_STREQ(g_accountPassword, "secret");
  EXPECT_STREQ(g_characterPassword, "pw");
}

TEST_F(ConfigReadTest, AccountPasswordIsIgnoredWhileRememberingIsOff) {
  writeFile("kz.cfg", "AcctPassword=" + EncodePassword("secret") + "\r\n");
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_STREQ(g_accountPassword, "");
}

// Runs the real startup on generated files instead of calling ReadConfigFile itself, so the
// settings, login server, hues and keywords must all be found through the base folder.
TEST_F(ConfigReadTest, InitClientReadsTheGeneratedSettingsAndLoginServer) {
  ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
  InitClient();
  // The core's own files of the data set: the shared text hues and the speech keywords.
  EXPECT_EQ(g_speechHue, 90);
  EXPECT_EQ(g_emoteHue, 40);
  EXPECT_EQ(GetSpeechKeywords().size(), 5u);
  ShutdownClient();
  EXPECT_TRUE(GetSpeechKeywords().empty());
  // Shutting down empties the keyword list but leaves the settings globals as they were, so they
  // can still be checked here.
  EXPECT_EQ(g_soundVolume, 200);
  EXPECT_EQ(g_musicEnabled, 1);  // the data set plays its theme
  EXPECT_EQ(g_optEnableMessenger, 0);
  EXPECT_EQ(g_optToolTipPreDelay, 500);
  EXPECT_STREQ(g_accountName, "sample");
  ASSERT_EQ(g_loginServers.count, 1);
  EXPECT_EQ(g_loginServers.entries[0].address, 0x7F000001u);
  EXPECT_EQ(g_loginServers.entries[0].port, datagen::kSampleLoginPort);
  EXPECT_EQ(g_chosenLoginServer, 0);
  g_musicEnabled = 1;
  g_optEnableMessenger = 1;
  g_optChatColorText = 0x7FE0;
  g_optHighlightColor[0] = 89;
}

// This is a check of form: a port of two or six digits fails, and so does a group of four digits
// or an address with only three groups. Resolution is less strict and does take port 80.
TEST(ConfigAddress, AddressWithPortNeedsFourGroupsAndFourOrFiveDigits) {
  EXPECT_TRUE(IsAddressWithPort("10.0.0.5,2593"));
  EXPECT_TRUE(IsAddressWithPort("255.255.255.255,65535"));
  EXPECT_FALSE(IsAddressWithPort("10.0.0.5,80"));
  EXPECT_FALSE(IsAddressWithPort("10.0.0.5,123456"));
  EXPECT_FALSE(IsAddressWithPort("10.0.0,2593"));
  EXPECT_FALSE(IsAddressWithPort("1000.0.0.5,2593"));
  EXPECT_FALSE(IsAddressWithPort("host.name,2593"));
  EXPECT_FALSE(IsAddressWithPort(""));
}

TEST(ConfigAddress, ResolutionTakesHostAndPortAndLeavesUnresolvedAlone) {
  // The odd starting values make it visible that the call wrote something. The second call has no
  // port in its text and must replace the earlier 80 with 0.
  uint8_t octets[4] = {9, 9, 9, 9};
  uint16_t port = 1;
  ResolveServerAddress("127.0.0.1,80", octets, port);
  EXPECT_EQ(octets[0], 127);
  EXPECT_EQ(octets[3], 1);
  EXPECT_EQ(port, 80);
  ResolveServerAddress("10.2.3.4", octets, port);
  EXPECT_EQ(octets[1], 2);
  EXPECT_EQ(port, 0);
}

// Each channel loses its low three bits: 0x08, 0xF0 and 0x10 become 1, 30 and 2. Decimal text is
// the same 24-bit value, so 65280 is 0x00FF00, full green. In "#12345" the missing digit is the
// last one, which makes blue 0x50, or 10.
TEST(ConfigColour, ColoursBecome555) {
  EXPECT_EQ(ParseColor("#ffffff"), 0x7FFF);
  EXPECT_EQ(ParseColor("#08f010"), (1 << 10) | (30 << 5) | 2);
  EXPECT_EQ(ParseColor("65280"), 0x03E0);
  EXPECT_EQ(ParseColor("#12345"), (2 << 10) | (6 << 5) | 10);  // a missing digit counts as 0
  EXPECT_EQ(ParseColor(""), 0);
}

// kConfigKeyCount doubles as the answer for an unknown key. Only whole names match, so "Sound8"
// does not find Sound8Bit.
TEST(ConfigKeys, TheTableHas157KeysFoundWithoutRegardToCase) {
  EXPECT_EQ(FindConfigKey("CdRomDataPath"), 0);
  EXPECT_EQ(FindConfigKey("USE565"), kCfgUse565);
  EXPECT_EQ(FindConfigKey("ignorealliancechat"), 156);
  EXPECT_EQ(FindConfigKey(""), kConfigKeyCount);
  EXPECT_EQ(FindConfigKey("Sound8"), kConfigKeyCount);
  // The loop includes the end row, whose name is empty. A row's position must equal its id, so
  // reordering the table breaks this.
  for (int id = 0; id <= kConfigKeyCount; ++id) EXPECT_EQ(ConfigKeyTable[id].id, id);
  EXPECT_STREQ(ConfigKeyName(kConfigKeyCount), "");
}

}  // namespace
