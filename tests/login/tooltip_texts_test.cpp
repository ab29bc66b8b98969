// The data set's tooltips: every tooltip number the sources give a window or control finds a text
// that says what the spot is or does, as do the spells of the demo's spellbook, and no string file
// holds a stand-in text.
#include <set>
#include <string>

#include "datagen/iff.h"
#include "gump/gump_text.h"
#include "l10n/language.h"
#include "l10n/string_file.h"
#include "login/screen_fixture.h"
#include "login/source_numbers.h"
#include "world/spells.h"

namespace logintest {
namespace {

std::u16string TextOf(int32_t number) {
  const WideString* text = GetGumpText(number);
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

bool HasDigit(const std::u16string& text) { return text.find_first_of(u"0123456789") != std::u16string::npos; }

class TooltipTextsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InitLanguage();
    // The gump texts' files, whichever test of this program looked a text up first.
    for (const char* name : {"gt_0000", "gt_1010", "gt_2000", "gt_2310", "gt_2400", "gt_5000", "gt_5400", "tooltips"})
      GetStringFile(name, GetLanguageCode(), name);
  }
  void TearDown() override {
    ShutdownLanguage();
    ScreenTest::TearDown();
  }
};

TEST_F(TooltipTextsTest, EveryTooltipNumberTheSourcesNameHasAText) {
  // The numbers of the "tooltips" file the sources name (100000 to 100099).
  const std::set<uint32_t> numbers = NumbersInSources(R"(\b(1000\d\d)\b)");
  // The scan sees the front end's buttons and fields (the log-in arrow, the server list's sorts).
  ASSERT_TRUE(numbers.count(100008));
  ASSERT_TRUE(numbers.count(100058));
  for (uint32_t n : numbers) {
    const std::u16string text = TextOf(static_cast<int32_t>(n));
    EXPECT_FALSE(text.empty()) << n << " has no text";
    EXPECT_FALSE(HasDigit(text)) << n << " reads like a stand-in";
  }
}

// The book's tooltip over a spell says what it does; a spell's icon says its name, the one the book's
// pages print.
TEST_F(TooltipTextsTest, EverySpellOfTheDemosBookHasItsNameAndWhatItDoes) {
  BuildSpellTable();
  for (uint32_t spell = 1; spell <= 10; ++spell) {
    const std::string name = GetSpellName(spell);
    EXPECT_EQ(TextOf(static_cast<int32_t>(GetSpellNameCliloc(spell))), std::u16string(name.begin(), name.end())) << spell;
    const std::u16string does = TextOf(static_cast<int32_t>(GetSpellInfoCliloc(spell)));
    EXPECT_FALSE(does.empty()) << spell;
    EXPECT_FALSE(HasDigit(does)) << spell;
  }
  DestroySpellTable();
}

// A text names what it stands for, never the file it comes from or a number in place of words.
TEST_F(TooltipTextsTest, NoStringFileHoldsAStandInText) {
  std::vector<std::string> names = datagen::StartupStringFileNames();
  names.push_back("tooltips");
  for (const std::string& name : names) {
    const StringFile* file = FindStringFile(name.c_str(), GetLanguageCode(), name.c_str());
    ASSERT_NE(file, nullptr) << name;
    const bool gumpTexts = name.rfind("gt_", 0) == 0 || name == "tooltips";
    for (int32_t i = 0; i < 2000; ++i) {
      const WideString* text = file->getString(i);
      if (text == nullptr) continue;
      const std::u16string s(text->c_str(), static_cast<size_t>(text->length()));
      // As "Okay (gt_2000)" and "(unused)" did.
      const std::u16string own = u"(" + std::u16string(name.begin(), name.end()) + u")";
      EXPECT_EQ(s.find(own), std::u16string::npos) << name << " " << i;
      EXPECT_EQ(s.find(u"(unused)"), std::u16string::npos) << name << " " << i;
      if (gumpTexts) {
        EXPECT_FALSE(HasDigit(s)) << name << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace logintest
