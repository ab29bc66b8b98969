// Start-up on the sample data set: the language step finds its cliloc tables and the ten string
// files there.
#include <gtest/gtest.h>

#include "datagen/cliloc.h"
#include "datagen/iff.h"
#include "l10n/cliloc.h"
#include "l10n/language_fixture.h"
#include "l10n/string_file.h"

namespace {

TEST_F(LanguageTest, SampleDataSetLoadsAtStartUp) {
  ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
  InitLanguage();
  ASSERT_NE(GetMegaCliloc(), nullptr);
  for (const datagen::ClilocRecord& record : datagen::SampleEnglishTexts()) {
    WideString text;
    // The expected text is made by widening each char on its own, which matches only while the
    // sample English texts are plain ASCII.
    EXPECT_EQ(Str(&GetCliloc(text, static_cast<int32_t>(record.number), false)),
              std::u16string(record.text.begin(), record.text.end()));
  }
  EXPECT_EQ(GetLoadedStringFileCount(), 10);
  for (const std::string& name : datagen::StartupStringFileNames()) {
    StringFile* file = FindStringFile(name.c_str(), GetLanguageCode(), name.c_str());
    ASSERT_NE(file, nullptr) << name;
    EXPECT_GT(file->count(), 0) << name;
    // A file may leave slots empty (numbers that show no text); each holds texts.
    bool holdsText = false;
    if (file->keyLists()) {
      // In a file with key lists getString takes a key, not an index, so each list is probed
      // through its first key. This needs every list to hold at least one key.
      for (const auto& list : *file->keyLists()) holdsText |= !Str(file->getString(list.keys.front())).empty();
    } else {
      for (int32_t i = 0; i < file->count(); ++i) holdsText |= !Str(file->getString(i)).empty();
    }
    EXPECT_TRUE(holdsText) << name;
  }
  int32_t index = -1;
  StringFile* intro = FindStringFile("intro", "enu", "intro");
  EXPECT_EQ(Str(intro->findInRange(3000, index)), u"Its people wait for you.");
  EXPECT_EQ(GetLanguageCount(), 4);
  WideString text;
  // GetCliloc must come first: it puts the raw template into text, and FormatCliloc then replaces
  // the placeholders in that same object. Arguments are separated by tabs, so "Ann" is the first
  // and "Bob" the second.
  GetCliloc(text, 1042000, false);
  FormatCliloc(text, u"Ann\tBob", 1042000);
  EXPECT_EQ(Str(&text), u"Ann says hello to Bob.");
}

TEST_F(LanguageTest, SampleDataSetInGerman) {
  ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
  // Written after the data set, so this is the content of kz.cfg when InitLanguage reads it.
  WriteText("kz.cfg", "UserLanguageCodeString=deu\n");
  InitLanguage();
  EXPECT_STREQ(GetLanguageCode(), "deu");
  WideString text;
  EXPECT_EQ(Str(&GetCliloc(text, 3000033, false)), u"Kontoname oder Passwort sind nicht richtig.");
  // This number has no German text, so the English one shows through.
  EXPECT_EQ(Str(&GetCliloc(text, 3000035, false)), u"This account is blocked.");
  GetCliloc(text, 1042001, false);
  // Before formatting, the reference to entry 1042002 stands in the text as it is. Formatting puts
  // that entry's German text in its place, and the argument "x" does not appear in the result.
  EXPECT_EQ(Str(&text), u"You see: ~#1042002~");
  FormatCliloc(text, u"x", 1042001);
  EXPECT_EQ(Str(&text), u"You see: eine stabile Truhe mit Schl\u00FCssel");
  // No German string files: the English ones serve.
  EXPECT_EQ(GetLoadedStringFileCount(), 10);
  ASSERT_NE(GetStringFile("chat", GetLanguageCode(), "chat"), nullptr);
}

}  // namespace
