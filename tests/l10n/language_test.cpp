/*
 * Checks how the current language is chosen, how the language list is read, and how the text
 * tables are loaded once and freed again. Each test writes its own files into a temporary base
 * directory and then runs either the choice alone or the whole of InitLanguage. The settings file,
 * the list and the regional override must be in place before that call, because the choice is made
 * there and a second InitLanguage does not repeat it. List, choice and tables are global state,
 * which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "datagen/cliloc.h"
#include "datagen/iff.h"
#include "l10n/language_fixture.h"
#include "l10n/cliloc.h"
#include "l10n/string_file.h"

namespace {

using datagen::LangCodeBytes;
using datagen::LanguageEntry;

// English is absent on purpose of the cases below: the loader adds an "enu" entry of its own,
// which is where the name "English" comes from.
const std::vector<LanguageEntry> kList = {
    {"deu", 7, "German", "Germany"}, {"fra", 12, "French", "France"}, {"jpn", 17, "Japanese", "Japan"}};

// Two spellings are compared. GetStringFileLanguage keeps the code as it was given ("DEU"), while
// GetLanguageCode returns the list entry's own ("deu"). An unlisted configured code goes straight
// to English: with "xyz" configured and "deu" regional, the regional code is not tried.
TEST_F(LanguageTest, Choice) {
  struct Case {
    const char* name;
    const char* configured;  // null: no "UserLanguageCodeString"
    const char* regional;    // null: the platform has none
    bool withList;
    const char* chosenCode;  // as given
    const char* languageCode;
    const char* languageName;
  } cases[] = {
      {"nothing set", nullptr, nullptr, true, "enu", "enu", "English"},
      {"regional DEU", nullptr, "DEU", true, "DEU", "deu", "German"},
      {"regional code cut to three", nullptr, "fraX", true, "fra", "fra", "French"},
      {"configured wins over regional", "jpn", "deu", true, "jpn", "jpn", "Japanese"},
      {"configured code in capitals", "FRA", nullptr, true, "FRA", "fra", "French"},
      {"configured code no entry has", "xyz", "deu", true, "enu", "enu", "English"},
      {"regional code no entry has", nullptr, "ita", true, "enu", "enu", "English"},
      {"no language list", "deu", nullptr, false, "enu", "enu", "English"},
  };
  for (const Case& c : cases) {
    // The cases share one test body, so the fixture's own reset is not enough; without this one
    // the previous case's list and choice would carry over. The fresh directory likewise keeps an
    // earlier langcode.iff out of the case that has none.
    Reset();
    testsupport::TempDir dir;
    testsupport::UseBaseDirectory(dir.path());
    if (c.withList) {
      ASSERT_TRUE(datagen::WriteFile(dir.path(), "language/langcode.iff", LangCodeBytes(kList)));
    }
    // The file is written even when nothing is configured, so those cases test a missing key and
    // not a missing file.
    ASSERT_TRUE(datagen::WriteTextFile(
        dir.path(), "kz.cfg", c.configured ? std::string("UserLanguageCodeString=") + c.configured + "\n" : "\n"));
    platform::OverrideRegionalLanguageCode(c.regional);
    Choose();
    EXPECT_STREQ(GetStringFileLanguage(), c.chosenCode) << c.name;
    EXPECT_STREQ(GetLanguageCode(), c.languageCode) << c.name;
    EXPECT_STREQ(GetLanguageName(), c.languageName) << c.name;
  }
}

TEST_F(LanguageTest, ListEntries) {
  datagen::IffWriter iff;
  iff.beginForm("DATA");
  iff.beginForm("LANG");
  iff.beginForm("WIN3");
  auto code = [&](const char* c, int32_t id, const char* name, size_t padding) {
    iff.beginChunk("CODE");
    iff.putString(c);
    iff.putInt32(id);
    iff.putString(name);
    iff.putString("Country");
    iff.putBytes(std::vector<uint8_t>(padding, 0).data(), padding);
    iff.endChunk();
  };
  code("kor", '?', "Korean", 0);      // an unknown id
  code("big", 3, "Too big", 1025 - 20);  // 1025 bytes: skipped
  iff.beginChunk("OTHR");              // another block: skipped
  iff.putBytes("xyz", 3);              // odd: a pad byte follows
  iff.endChunk();
  code("chs", 4, "Chinese", 0);
  code("toolong", 5, "Long code", 0);  // the code is cut to three letters
  iff.endForm();
  iff.endForm();
  iff.endForm();
  Write("langcode.iff", iff.bytes());  // found in the client folder when "language\" has none
  LoadLangCodes();
  // Three CODE blocks survive and English is added. Entries come out in reverse file order with
  // "enu" last: "too", "chs", "kor", "enu".
  ASSERT_EQ(GetLanguageCount(), 4);
  EXPECT_STREQ(GetLanguageEntry(0)->code, "too");
  EXPECT_STREQ(GetLanguageEntry(1)->code, "chs");
  EXPECT_EQ(GetLanguageEntry(1)->id, 4);
  EXPECT_STREQ(GetLanguageEntry(2)->code, "kor");
  // The '?' stored as the id is not accepted and reads as 0, but the entry itself is kept.
  EXPECT_EQ(GetLanguageEntry(2)->id, 0);
  EXPECT_EQ(GetLanguageEntry(2)->name, "Korean");
  EXPECT_STREQ(GetLanguageEntry(3)->code, "enu");
  // Codes are matched without regard to case.
  EXPECT_EQ(GetLanguageId("CHS"), 4);
  EXPECT_EQ(GetLanguageId("big"), 101);  // not listed: the default entry's id
  // Nothing is configured and no regional code is set, so the choice is English and a null code
  // gives its id.
  SelectLanguageCode();
  EXPECT_EQ(GetLanguageId(nullptr), 101);
}

TEST_F(LanguageTest, InitLanguageLoadsTheTablesOnce) {
  Write("language/langcode.iff", LangCodeBytes(kList));
  Write("cliloc.enu", datagen::ClilocBytes({{1000001, "one"}, {1000002, "two"}}));
  // Only 1000002 is translated, so 1000001 shows whether the English text survives when the German
  // table is laid over it.
  Write("cliloc.deu", datagen::ClilocBytes({{1000002, "zwei"}}));
  Write("cliloc.fra", datagen::ClilocBytes({{1000001, "un"}}));
  datagen::StringFileContents chat;
  chat.internalName = "chat";
  chat.texts = {u"chat"};
  Write("language/chat.enu", datagen::StringFileBytes(chat));
  platform::OverrideRegionalLanguageCode("DEU");
  WriteText("kz.cfg", "\n");
  InitLanguage();
  EXPECT_TRUE(IsLanguageInitialised());
  WideString text;
  EXPECT_EQ(Str(&GetCliloc(text, 1000001, false)), u"one");
  EXPECT_EQ(Str(&GetCliloc(text, 1000002, false)), u"zwei");  // the language file over the English one
  // The chat file exists only in English, yet it is found under the code "deu" in the next check.
  EXPECT_EQ(GetLoadedStringFileCount(), 1);
  ASSERT_NE(FindStringFile("chat", GetLanguageCode(), "chat"), nullptr);
  // A second call changes nothing, even with another regional language.
  platform::OverrideRegionalLanguageCode("fra");
  // Had the tables been loaded again for French, 1000001 would now read "un".
  InitLanguage();
  EXPECT_EQ(Str(&GetCliloc(text, 1000001, false)), u"one");
  EXPECT_STREQ(GetLanguageCode(), "deu");
}

TEST_F(LanguageTest, UnlistedConfiguredCodeLoadsOnlyEnglish) {
  Write("language/langcode.iff", LangCodeBytes(kList));
  Write("cliloc.enu", datagen::ClilocBytes({{1000001, "one"}}));
  // This file would give "other" if the configured code were used as a file extension before being
  // checked against the list.
  Write("cliloc.xyz", datagen::ClilocBytes({{1000001, "other"}}));
  WriteText("kz.cfg", "UserLanguageCodeString=xyz\n");
  InitLanguage();
  WideString text;
  EXPECT_EQ(Str(&GetCliloc(text, 1000001, false)), u"one");
  EXPECT_STREQ(GetLanguageCode(), "enu");
}

// Texts looked up before start-up reaches the language step (the login messages do) still come from
// the files.
TEST_F(LanguageTest, EarlyLookupInitialisesTheLanguage) {
  Write("cliloc.enu", datagen::ClilocBytes({{3000033, "refused"}}));
  EXPECT_FALSE(IsLanguageInitialised());
  // This overload starts the language step by itself, as the flag before and after the call shows.
  EXPECT_EQ(GetCliloc(3000033u), u"refused");
  EXPECT_TRUE(IsLanguageInitialised());
}

TEST_F(LanguageTest, ShutdownFreesEverything) {
  Write("cliloc.enu", datagen::ClilocBytes({{1, "x"}}));
  datagen::StringFileContents chat;
  chat.internalName = "chat";
  chat.texts = {u"chat"};
  Write("chat.enu", datagen::StringFileBytes(chat));
  InitLanguage();
  EXPECT_NE(GetMegaCliloc(), nullptr);
  EXPECT_EQ(GetLoadedStringFileCount(), 1);
  ShutdownLanguage();
  EXPECT_EQ(GetMegaCliloc(), nullptr);
  EXPECT_EQ(GetLoadedStringFileCount(), 0);
  EXPECT_EQ(GetLanguageCount(), 0);
  EXPECT_FALSE(IsLanguageInitialised());
  // The getter still returns a code when the list is gone, so callers get a string even after
  // shutdown.
  EXPECT_STREQ(GetLanguageCode(), "enu");
}

}  // namespace
