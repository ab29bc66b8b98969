// A temporary base directory for the language tests, with the language tables freed and the
// regional language cleared before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/strings.h"
#include "datagen/dataset.h"
#include "platform/locale.h"
#include "settings/config_file.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "l10n/language.h"

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    testsupport::UseBaseDirectory(m_dir.path());
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    ShutdownLanguage();
    platform::OverrideRegionalLanguageCode(nullptr);
    ResetConfigReaderState();
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(datagen::WriteFile(m_dir.path(), name, bytes));
  }
  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), name, text));
  }
  // The list and the choice without the tables, as the string-file tests need them.
  static void Choose() {
    LoadLangCodes();
    SelectLanguageCode();
  }

  testsupport::TempDir m_dir;
};

inline std::u16string Str(const WideString* text) {
  if (!text) return u"<null>";
  return text->c_str() ? std::u16string(text->c_str()) : std::u16string();
}
