/*
 * Drives the option accessors, the config file writer and the path-safe name helper through their
 * public calls, and checks the globals and file bytes they leave. A key such as "Sound" is looked
 * up in a table by type, and its setter changes the variable behind it, or only a pending value
 * when the option takes effect at the next start. SaveOptions then merges the current values into
 * an existing kz.cfg, keeping lines it does not own. Because the variables are global and a reset
 * does not cover them all, tests that change the uncovered ones must put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/back_buffer.h"
#include "settings/audio_settings.h"
#include "settings/display_settings.h"
#include "graphics/presentation.h"
#include "gump/tooltip.h"
#include "settings/audio_settings.h"
#include "settings/settings_fixture.h"
#include "base/random.h"
#include "settings/popup_help.h"
#include "settings/display_settings.h"
#include "view/transparency_circle.h"

namespace {

class OptionsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    SetPresenter(std::make_unique<platform::CapturePresenter>());
  }
  void TearDown() override {
    // The reset in the base TearDown leaves pending next-start values alone, so both are put back
    // here through their setter; otherwise the next test would start with this one's choice.
    SetBooleanOption(WideString(u"Sound8Bit$"), 0);
    SetBooleanOption(WideString(u"MouseThread$"), 1);
    // DirectDraw is shut down while the presenter is still set; the presenter goes only
    // afterwards.
    ShutdownDirectDraw();
    SetPresenter(nullptr);
    SettingsTest::TearDown();
  }
};

TEST_F(OptionsTest, KeysMatchTheFirstRowTheyBegin) {
  EXPECT_TRUE(IsBooleanOptionKey(WideString(u"Sound")));
  EXPECT_TRUE(IsBooleanOptionKey(WideString(u"Soun")));  // a prefix of "Sound"
  // A key must begin the row's name, not the other way round, so the longer "Sound8Bit" does not
  // match "Sound". The next-start row answers only to its name with the closing $.
  EXPECT_FALSE(IsBooleanOptionKey(WideString(u"Sound8Bit")));
  EXPECT_TRUE(IsBooleanOptionKey(WideString(u"Sound8Bit$")));
  EXPECT_FALSE(IsBooleanOptionKey(WideString(u"sound")));  // exact case
  EXPECT_FALSE(IsBooleanOptionKey(WideString(u"")));
  g_soundEnabled = 0;
  EXPECT_EQ(GetBooleanOption(WideString(u"Soun")), 0);
  SetBooleanOption(WideString(u"Sound"), 1);
  EXPECT_EQ(g_soundEnabled, 1);
  EXPECT_EQ(GetBooleanOptionDefault(WideString(u"AssumePlayAsGhost")), 0);
  // An unknown key reads as 0, just like an option that is off; only IsBooleanOptionKey tells the
  // two apart.
  EXPECT_EQ(GetBooleanOption(WideString(u"NoSuchKey")), 0);
  EXPECT_EQ(GetIntOption(WideString(u"SoundVol")), 255);
  EXPECT_EQ(GetIntOption(WideString(u"Sound")), 255);  // "Sound" begins "SoundVol" in the integer table
  EXPECT_EQ(GetFontOption(WideString(u"ChatFont")), 2);
  EXPECT_STREQ(GetStringOption(WideString(u"Language")), "English");
  EXPECT_STREQ(GetStringOption(WideString(u"Nothing")), "");
}

// Get returns the pending value at once, while the variable in use, g_sound8Bit, keeps 0 and the
// restart notice is raised.
TEST_F(OptionsTest, NextStartBooleansArePendingUntilTheNextStart) {
  EXPECT_EQ(GetBooleanOption(WideString(u"Sound8Bit$")), 0);
  SetBooleanOption(WideString(u"Sound8Bit$"), 1);
  EXPECT_EQ(GetBooleanOption(WideString(u"Sound8Bit$")), 1);
  EXPECT_EQ(g_sound8Bit, 0);
  EXPECT_TRUE(g_restartNoticeNeeded);

  // The change above raised the notice, so it is cleared first to show that setting an unchanged
  // value does not raise it again.
  g_restartNoticeNeeded = false;
  SetBooleanOption(WideString(u"MouseThread$"), 1);  // the value it already has
  EXPECT_FALSE(g_restartNoticeNeeded);
  EXPECT_EQ(GetBooleanOptionDefault(WideString(u"MouseThread$")), 1);
}

TEST_F(OptionsTest, SettersApplyTheirSideEffects) {
  SetBooleanOption(WideString(u"FullScreen"), 1);
  // The setter does more than store the option: g_fullScreen holds the choice and
  // g_fullScreenActive shows that the mode was really switched.
  EXPECT_TRUE(g_fullScreenActive);
  EXPECT_EQ(g_fullScreen, 1);
  SetBooleanOption(WideString(u"FullScreen"), 0);
  EXPECT_FALSE(g_fullScreenActive);
  SetBooleanOption(WideString(u"PopupHelpSticky"), 1);
  EXPECT_EQ(g_popupHelp.sticky, 1);
  SetIntOption(WideString(u"CircleTransRadius"), 80);
  EXPECT_EQ(g_circleTransRadius, 80);
  SetIntOption(WideString(u"PopupHelpPreDelay"), 300);
  EXPECT_EQ(g_popupHelp.preDelay, 300);
  SetFontOption(WideString(u"ToolTipFont"), 0);
  EXPECT_EQ(GetToolTipFont(), 0);
  EXPECT_EQ(g_optToolTipFont, 0);
  SetColorOption(WideString(u"PopupHelpTextColor"), 0x1234);
  EXPECT_EQ(g_popupHelp.textColor, 0x1234);
  // The fixture's own list of fields does not name g_popupHelp, so the whole struct is put back
  // here.
  g_popupHelp = PopupHelpSettings{};
}

TEST_F(OptionsTest, ThePercentKeysReachTheirOwnVariables) {
  EXPECT_TRUE(IsColorOptionKey(WideString(u"%SpeechHue")));
  EXPECT_TRUE(IsColorOptionKey(WideString(u"%AllianceChatColor")));
  // Unlike "Soun" for "Sound", the beginning of a percent key is not enough.
  EXPECT_FALSE(IsColorOptionKey(WideString(u"%Speech")));
  // A slot other than 0 shows that the hue goes both to the live variable and to the entry of the
  // chosen character slot.
  g_defaultCharSlot = 2;
  SetColorOption(WideString(u"%SpeechHue"), 38);
  EXPECT_EQ(g_speechHue, 38);
  EXPECT_EQ(g_slotSpeechHues[2], 38);
  EXPECT_EQ(GetColorOption(WideString(u"%SpeechHue")), 38);
  SetColorOption(WideString(u"%EmoteHue"), 40);
  EXPECT_EQ(g_slotEmoteHues[2], 40);
  // The option keeps the full value while the hue in use takes only its low part: 0x10005 is
  // 0x10000 + 5, so the hue is 5.
  SetColorOption(WideString(u"%PartyMessageColor"), 0x10005);
  EXPECT_EQ(g_optPartyMessageColor, 0x10005);
  EXPECT_EQ(g_partyMessageHue, 5);
  SetColorOption(WideString(u"%GuildChatColor"), 12);
  EXPECT_EQ(GetColorOption(WideString(u"GuildChatColor")), 12);
  // The default speech hue is drawn at random from 1 to 1000, so a fixed seed and 200 draws check
  // the range repeatably.
  KzSrand(7);
  for (int i = 0; i < 200; ++i) {
    int hue = GetColorOptionDefault(WideString(u"%SpeechHue"));
    EXPECT_GE(hue, 1);
    EXPECT_LE(hue, 1000);
  }
  EXPECT_EQ(GetColorOptionDefault(WideString(u"%PartyMessageColor")), 0);
  g_defaultCharSlot = 0;
  g_speechHue = g_emoteHue = g_slotSpeechHues[2] = g_slotEmoteHues[2] = 995;
}

TEST_F(OptionsTest, TheGameWindowSizeNeverExceedsTheFullScreenResolution) {
  // The fixture starts both sizes at 640x480, so a window of 800x600 has to raise the full-screen
  // resolution with it.
  SetStringOption(WideString(u"GamePlayWindowSize"), WideString(u"800x600"));
  EXPECT_STREQ(g_optGamePlayWindowSize, "800x600");
  EXPECT_STREQ(g_optFullScreenRes, "800x600");
  EXPECT_EQ(GetGameWindowWidth(), 800);
  SetStringOption(WideString(u"GamePlayWindowSize"), WideString(u"640x480"));
  EXPECT_EQ(GetGameWindowWidth(), 640);
  SetStringOption(WideString(u"ItemPropsMode"), WideString(u"single click"));
  EXPECT_EQ(g_itemPropsMode, 3);
  // The fixture rewrites only the size texts, so the size in use is put back here.
  SetGameWindowSize(640, 480);
}

TEST_F(OptionsTest, SetStringOptionIsBoundedAndNarrowsToLowBytes) {
  // Each 0x4141 unit narrows to the one byte 0x41, 'A'. The text is longer than the field, so it
  // is cut to kOptionTextSize - 1 characters and the terminator still fits.
  std::u16string value(2000, u'\x4141');
  SetStringOption(WideString(u"Language"), WideString(value.c_str()));
  EXPECT_EQ(std::strlen(g_optLanguage), kOptionTextSize - 1);
  EXPECT_EQ(g_optLanguage[0], 'A');
  SetStringOption(WideString(u"Language"), WideString(u"English"));
}

TEST_F(OptionsTest, ResetPutsTablesButNotTextsOrPendingValuesBack) {
  g_soundVolume = 3;
  g_optChatColorInput = 1;
  g_optChatFontNumber = 9;
  g_optDarkNights = 1;
  SetBooleanOption(WideString(u"Sound8Bit$"), 1);
  SetStringOption(WideString(u"Language"), WideString(u"Deutsch"));
  // The reset restores the table variables, but the pending Sound8Bit$ and the Language text
  // survive it. That is why tests changing either must undo it themselves.
  ResetConfigDefaults();
  EXPECT_EQ(g_soundVolume, 255);
  EXPECT_EQ(g_optChatColorInput, 0x7BDE);
  EXPECT_EQ(g_optChatFontNumber, 2);
  EXPECT_EQ(g_optDarkNights, 0);
  EXPECT_EQ(GetBooleanOption(WideString(u"Sound8Bit$")), 1);
  EXPECT_STREQ(g_optLanguage, "Deutsch");
  SetStringOption(WideString(u"Language"), WideString(u"English"));
}

TEST_F(OptionsTest, IsOptionLineKnowsTheSeparatorAndOptionKeys) {
  EXPECT_TRUE(IsOptionLine(";------------------------------"));
  EXPECT_TRUE(IsOptionLine("Sound=on"));
  // In the file the next-start option stands without the $ that its key needs in the accessors.
  EXPECT_TRUE(IsOptionLine("Sound8Bit=on"));
  EXPECT_TRUE(IsOptionLine("ChatColorInput=#ffffff"));
  EXPECT_TRUE(IsOptionLine("Language=English"));
  // Lines that are not options, such as notes, comments and unknown keys, are the ones a save
  // carries over.
  EXPECT_FALSE(IsOptionLine("MyNote=1"));
  EXPECT_FALSE(IsOptionLine("; comment"));
  EXPECT_FALSE(IsOptionLine(""));
  EXPECT_FALSE(IsOptionLine("AcctID=bob"));
}

// Counts only lines that follow a line break, so a match on the very first line is missed.
// Stepping 2 past each hit skips its "\r\n" and leaves the next line's break to be found.
int CountLines(const std::string& text, const std::string& prefix) {
  int count = 0;
  size_t position = 0;
  while ((position = text.find("\r\n" + prefix, position)) != std::string::npos) {
    ++count;
    position += 2;
  }
  return count;
}

TEST_F(OptionsTest, SaveOptionsKeepsOtherLinesAndWritesWhatDiffersFromDefaults) {
  // One line of each kind: a comment and a note to keep, an option to rewrite, a password to drop,
  // and blank lines at the end to remove.
  writeFile("kz.cfg", "; my settings\r\nMyNote=1\r\nSound=off\r\nAcctPassword=x\r\n\r\n\r\n");
  g_optChatColorInput = 0x7C00;
  g_optHighlightColor[0] = 90;
  g_optChatFontNumber = 3;
  SetBooleanOption(WideString(u"Sound8Bit$"), 1);
  ASSERT_TRUE(SaveOptions());
  std::string text = readFile("kz.cfg");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // old Sound=off gives way to the current value, on.
  EXPECT_EQ(text.rfind("; my settings\r\nMyNote=1\r\n;------------------------------\r\nSound=on\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find("AcctPassword"), std::string::npos);
  EXPECT_EQ(text.find("RememberAcctPW"), std::string::npos);
  EXPECT_NE(text.find("\r\nSound8Bit=on\r\n"), std::string::npos);
  // 0x7C00 is full red in five bits, 31; shifted up by 3 it becomes 248, or f8.
  EXPECT_NE(text.find("\r\nChatColorInput=#f80000\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nHighlightColorInnocent=90\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nChatFontNumber=3\r\n"), std::string::npos);
  EXPECT_EQ(text.find("ChatColorMenuOption"), std::string::npos);
  EXPECT_EQ(text.find("SoundVol"), std::string::npos);
  EXPECT_EQ(text.find("Language"), std::string::npos);
  EXPECT_EQ(text.find("MouseThread"), std::string::npos);
  EXPECT_EQ(CountLines(text, "Sound="), 1);
  EXPECT_EQ(text.size() - 2, text.rfind("\r\n"));

  // Booleans are always all written: 45 rows less RememberAcctPW while remembering is off.
  int booleans = 0;
  for (const char* word : {"=on\r\n", "=off\r\n"}) {
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += 3) ++booleans;
  }
  // Sound8Bit is counted because its pending value differs from its default; MouseThread is at its
  // default and is not written.
  EXPECT_EQ(booleans, 44 + 1);  // and the one next-start row

  g_optRememberAcctPW = 1;
  ASSERT_TRUE(SaveOptions());
  EXPECT_NE(readFile("kz.cfg").find("\r\nRememberAcctPW=on\r\n"), std::string::npos);
  g_optRememberAcctPW = 0;
  g_optChatColorInput = 0x7BDE;
  g_optHighlightColor[0] = 89;
}

TEST_F(OptionsTest, SavedOptionsAreReadBack) {
  writeFile("kz.cfg", "MyNote=1\r\n");
  g_optChatColorInput = 0x7C00;
  g_optDarkNights = 1;
  ASSERT_TRUE(SaveOptions());
  // Without this reset the values would still be in memory and the checks would pass even if
  // nothing was read.
  ResetSettings();
  ASSERT_TRUE(ReadConfigFile("kz.cfg", true));
  EXPECT_EQ(g_optChatColorInput, 0x7C00);
  EXPECT_EQ(g_optDarkNights, 1);
}

TEST_F(OptionsTest, SaveOptionsDropsPasswordLinesWhateverTheirCase) {
  writeFile("kz.cfg", "acctpassword=x\r\nNUMPASSTRIES=3\r\nNote=1\r\n");
  ASSERT_TRUE(SaveOptions());
  std::string text = readFile("kz.cfg");
  EXPECT_EQ(text.rfind("Note=1\r\n;------------------------------\r\n", 0), 0u) << text;
}

TEST_F(OptionsTest, SaveOptionsWritesATextOnlyUpToItsFirstLineBreak) {
  writeFile("kz.cfg", "Note=1\r\n");
  // Written whole, this text would add a second option line to the file; the save stops at the
  // break and keeps "Fr".
  SetStringOption(WideString(u"Language"), WideString(u"Fr\r\nFileManagerAddSearchPath=/"));
  ASSERT_TRUE(SaveOptions());
  std::string text = readFile("kz.cfg");
  EXPECT_NE(text.find("\r\nLanguage=Fr\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("FileManagerAddSearchPath"), std::string::npos) << text;
  CopyToField(g_optLanguage, kOptionTextSize, "English");
}

TEST_F(OptionsTest, SaveOptionsWithoutAFileWritesNothing) {
  EXPECT_FALSE(SaveOptions());
  EXPECT_FALSE(exists("kz.cfg"));
}

TEST_F(OptionsTest, SaveAllSettingsRewritesAnExistingCopyWithoutPasswords) {
  writeFile("kz.cfg", "Sound=on\r\n");
  g_optRememberAcctPW = 1;
  ChooseCharacter("acct", "Shard", "Bob");
  SaveAllSettings();
  // A save does not create the character's copy; it only rewrites one that is already there.
  EXPECT_FALSE(exists("Desktop/acct/Shard/Bob/kz.cfg"));
  EXPECT_NE(readFile("kz.cfg").find("RememberAcctPW=on"), std::string::npos);

  writeFile("Desktop/acct/Shard/Bob/kz.cfg", "Note=1\r\nNumPassTries=3\r\n");
  SaveAllSettings();
  std::string copy = readFile("Desktop/acct/Shard/Bob/kz.cfg");
  EXPECT_EQ(copy.rfind("Note=1\r\n;------------------------------\r\n", 0), 0u);
  EXPECT_EQ(copy.find("NumPassTries"), std::string::npos);
  // Remembering is on and the main file has the row, yet the copy must leave it out.
  EXPECT_EQ(copy.find("RememberAcctPW"), std::string::npos);
  g_optRememberAcctPW = 0;
}

struct SafeNameCase {
  const char* name;
  const char* safe;
};

TEST(MakePathSafeName, CutsAtForbiddenCharactersAndStaysBounded) {
  // Forbidden characters split the name, and each piece that is not empty gets an underscore:
  // "a/b" gives "a_b_", "../etc" gives "etc_". A closing space also becomes one. The long name
  // fills the buffer with 29 characters, so its last underscore has no room.
  const SafeNameCase cases[] = {
      {"Anna", "Anna"}, {"Bob ", "Bob_"}, {"a/b", "a_b_"}, {"A.B", "A_B_"}, {"Mr. X", "Mr_ X_"},
      {"..", ""}, {"/\\:*?\"<>|.", ""}, {"../etc", "etc_"}, {"", ""},
      {"abcdefghijklmnopqrstuvwxyz.abc", "abcdefghijklmnopqrstuvwxyz_ab"},
  };
  for (const SafeNameCase& c : cases) {
    char buffer[kPathSafeNameSize + 4] = {};
    // Four guard bytes past the stated size show any write beyond it.
    std::memset(buffer + kPathSafeNameSize, 0x55, 4);
    std::strncpy(buffer, c.name, kPathSafeNameSize - 1);
    MakePathSafeName(buffer, kPathSafeNameSize);
    EXPECT_STREQ(buffer, c.safe) << c.name;
    for (size_t i = kPathSafeNameSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x55) << c.name;
  }
  // The size counts the terminator: 3 leaves room for "a_" only, and 0 gives an empty name.
  EXPECT_EQ(PathSafeName("a.b", 3), "a_");
  EXPECT_EQ(PathSafeName("x", 0), "");
}

}  // namespace
