/*
 * Checks which character names are accepted, the substring search that ignores case, and the two
 * word lists: obscene words, which are masked in texts, and ignored players. The list tests either
 * fill the global arrays directly or write kzbscene.lst and ignore.lst, then call LoadWordLists
 * and look at the arrays. Filters change the caller's text in place, using whatever words are
 * loaded at that moment. Words are stored in the file as 16-bit units, each 13 higher than its
 * character.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "base/strings.h"
#include "datagen/dataset.h"
#include "datagen/word_lists.h"
#include "settings/name_rules.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

struct NameCase {
  const char* name;
  int expected;  // 0 accepted, 1 rejected
};

// A name must start with a letter, and two punctuation marks or blanks may not meet, though one
// may end the name. Titles count only at the start, even as part of a longer word: "Lordan" fails
// and "Bob lord" passes. Other words count anywhere but only as whole words, so "Aldamar's" fails,
// since the apostrophe ends the word, and "Aldamarion" passes.
TEST(CharacterName, Rules) {
  const NameCase cases[] = {
      {"Ann-Marie", 0},   {"Ann--Marie", 1}, {"Ann -Marie", 1}, {"Ann-", 0},       {" Ann", 1},
      {"1Ann", 1},        {"Ann2", 1},       {"", 1},           {"Ann.O'Neil", 0}, {"Ann_Lee", 1},
      {"Lordan", 1},      {"Bob lord", 0},   {"lady Jane", 1},  {"gMaster", 1},    {"Counselorx", 1},
      {"Seer", 1},        {"Aldamar", 1},    {"sir aldamar", 1}, {"Aldamar's", 1},  {"Aldamarion", 0},
      {"Valdamar", 0},    {"Kz", 1},         {"Kzara", 0},      {"Bob Kz Team", 1}, {"Cumberland", 0},
      {"Big Cum", 1},     {"Shit-Eater", 1}, {"Bullshitter", 0},
      // Only a word's first occurrence is looked at.
      {"Shitty Shit", 0},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsValidCharacterName(c.name), c.expected) << '"' << c.name << '"';
  // A null name is rejected instead of being read.
  EXPECT_EQ(IsValidCharacterName(nullptr), 1);
}

TEST(CharacterName, EntryFieldCharacters) {
  // The range goes past 255 to catch a check that looks only at the low byte: 0x141 would then
  // pass as 'A' (0x41).
  for (int c = 0; c < 0x180; ++c) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '\'' || c == '-' || c == '.';
    EXPECT_EQ(IsInvalidNameChar(c), !allowed) << c;
  }
  EXPECT_TRUE(IsNamePunctuation('.'));
  EXPECT_FALSE(IsNamePunctuation('a'));
}

// Plain search with A-Z folded, the reference for the Boyer-Moore search.
int PlainSearch(const std::string& pattern, const std::string& text) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (pattern.size() > text.size()) return -1;
  for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < pattern.size() && lower(pattern[i]) == lower(text[at + i])) ++i;
    // An empty pattern arrives here at once with i at 0 and is found at position 0, even in an
    // empty text.
    if (i == pattern.size()) return static_cast<int>(at);
  }
  return -1;
}

TEST(FindSubstringNoCase, AgreesWithAPlainSearch) {
  // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
  std::mt19937 random(21);
  // '[' and '{' are 0x20 apart, just like 'A' and 'a', and so are the two high bytes. Folding by
  // simply switching that bit would wrongly treat them as equal. There are eight characters, so
  // the "% 8" below never picks the terminator.
  const char alphabet[] = "aAbB[{\xC1\xE1";  // '[' and '{' sit beside the letters; high bytes do not fold
  // Every 50th round uses patterns of up to 129 and texts of up to 299 characters, the others at
  // most 5 and 29.
  for (int round = 0; round < 20000; ++round) {
    std::string pattern(random() % (round % 50 == 0 ? 130 : 6), 'x');
    std::string text(random() % (round % 50 == 0 ? 300 : 30), 'x');
    for (char& c : pattern) c = alphabet[random() % 8];
    for (char& c : text) c = alphabet[random() % 8];
    // Random texts seldom contain the longer patterns, so every third round plants one. The + 1
    // allows the very last position and keeps the divisor above zero when both lengths are equal.
    if (round % 3 == 0 && pattern.size() <= text.size()) text.replace(random() % (text.size() - pattern.size() + 1), pattern.size(), pattern);
    ASSERT_EQ(FindSubstringNoCase(pattern.c_str(), text.c_str()), PlainSearch(pattern, text))
        << '"' << pattern << "\" in \"" << text << '"';
  }
  EXPECT_EQ(FindSubstringNoCase("", ""), 0);
  EXPECT_EQ(FindSubstringNoCase("ab", "a"), -1);
}

class WordListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseBaseDirectory(m_dir.path());
    LoadWordLists();  // no files: both lists empty
  }
  // Setting the counts to 0 is enough to empty the lists, because slots at or beyond the count are
  // not in use.
  void TearDown() override {
    g_obsceneWordCount = 0;
    g_ignoreCount = 0;
  }
  // Fills the list without a file. At most kWordSlotSize - 1 units are copied, which leaves room
  // for the terminator, and the caller must not pass more than kMaxObsceneWords words.
  static void SetWords(std::initializer_list<const char16_t*> words) {
    g_obsceneWordCount = 0;
    for (const char16_t* word : words) CopyWideN(g_obsceneWords[g_obsceneWordCount++], word, kWordSlotSize - 1);
  }
  void write(const char* name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(datagen::WriteFile(m_dir.path(), name, bytes)); }

  testsupport::TempDir m_dir;
};

// The symbol is "!@#$%&*"[code % 7], taken from the character in the text and not from the word.
// So 'b' (98) gives '!' but 'B' (66) gives '$', and the length never changes.
TEST_F(WordListTest, FilteringMasksEachCharacterByItsOwnCode) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  SetWords({u"bcd", u"\u00E9t\u00E9"});
  const Case cases[] = {
      {u"abcde", u"a!@#e"},             // b 98, c 99, d 100: symbols 0, 1, 2
      {u"ABCDE", u"A$%&E"},             // the mask follows the text's own capitals
      {u"bcdbcd bcd", u"!@#!@# !@#"},   // every occurrence
      {u"\u00C9T\u00C9 x", u"&!& x"},   // folded Latin-1 capitals
      {u"bc d", u"bc d"},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    FilterObsceneWordsWide(text.data());
    EXPECT_EQ(text, c.expected);
  }
}

// '@' is 64 and 64 % 7 = 1, which is '@' again, so the masked text still contains the word. The
// filter has to move on behind each match, or it would find the same one forever. The empty word
// must be passed over as well, and "x" after it must still be applied.
TEST_F(WordListTest, WordsTheMaskReproducesOrEmptyWordsEnd) {
  SetWords({u"@", u"", u"x"});
  std::u16string text = u"a@b@@x";
  FilterObsceneWordsWide(text.data());
  EXPECT_EQ(text, u"a@b@@@");  // 'x' 120 % 7 = 1
  char bytes[] = "@@ x";
  FilterObsceneWords(bytes);
  EXPECT_STREQ(bytes, "@@ @");
}

TEST_F(WordListTest, ByteFilterKeepsLongTextsWhole) {
  SetWords({u"bcd"});
  std::string text(10000, 'z');
  // The match sits close to the end, so a filter that worked on a shortened copy would miss it or
  // lose the tail.
  text.replace(9990, 3, "BcD");
  // This byte is outside ASCII and must come back unchanged.
  text += "\xE9";
  std::string expected = text;
  expected.replace(9990, 3, "$@&");
  FilterObsceneWords(text.data());
  EXPECT_EQ(text.size(), 10001u);
  EXPECT_EQ(text, expected);
}

TEST_F(WordListTest, CensorWideTextFiltersTheAsciiPartsThenTheWholeText) {
  SetWords({u"a b", u"\u00E9clair"});
  // The non-ASCII unit reads as a blank in the byte pass, so "a b" is found around it; only the
  // ASCII units take the mask. The UTF-16 pass then finds the word with the accent.
  std::u16string text = u"a\u4E2Db and \u00C9CLAIR";
  CensorWideText(text.data());
  // In the byte pass 'a' (97) gives '*' and 'b' (98) gives '!', while the unit between them stays.
  // In the second pass the accented capital (201) gives '&'.
  EXPECT_EQ(text, u"*\u4E2D! and &%*#$&");
  CensorWideText(nullptr);
}

// The third word has 29 characters, the most a slot can hold besides its terminator.
TEST_F(WordListTest, RoundTripThroughTheFiles) {
  SetWords({u"darn", u"\u00E9t\u00E9", u"abcdefghijklmnopqrstuvwxyzABC"});
  g_ignoreCount = 2;
  std::strcpy(g_ignoreList[0].name, "Pest");
  g_ignoreList[0].serial = 0x12345678;
  std::memset(g_ignoreList[1].name, 'n', kWordSlotSize);  // unterminated slot: written terminated
  g_ignoreList[1].serial = 7;
  SaveWordLists(0);
  SaveWordLists(1);
  // 0 saves the words and 1 the ignore list. 2 is neither, and both files must still load
  // afterwards.
  SaveWordLists(2);
  // Emptied first, so that whatever is found below can only have come from the files.
  g_obsceneWordCount = 0;
  g_ignoreCount = 0;
  LoadWordLists();
  ASSERT_EQ(g_obsceneWordCount, 3);
  EXPECT_EQ(std::u16string(g_obsceneWords[1]), u"\u00E9t\u00E9");
  EXPECT_EQ(std::u16string(g_obsceneWords[2]), u"abcdefghijklmnopqrstuvwxyzABC");
  ASSERT_EQ(g_ignoreCount, 2);
  EXPECT_STREQ(g_ignoreList[0].name, "Pest");
  EXPECT_EQ(std::string(g_ignoreList[1].name), std::string(29, 'n'));
  EXPECT_TRUE(IsIgnored(0x12345678));
  EXPECT_TRUE(IsIgnored(7));
  EXPECT_FALSE(IsIgnored(8));
  // Two records make 68 bytes, so one takes 34: 30 for the name and 4 for the serial.
  EXPECT_EQ(datagen::IgnoreListBytes({{"Pest", 0x12345678}, {std::string(29, 'n'), 7}}).size(), 68u);
}

// A save writes a ".tmp" file first and touches the real list only when that has worked. The lists
// in memory differ from the files here, so loading the old content shows that nothing was
// overwritten.
TEST_F(WordListTest, AFailedSaveLeavesTheOldListsWhole) {
  const std::vector<uint8_t> ignore = datagen::IgnoreListBytes({{"Pest", 9}});
  write("ignore.lst", ignore);
  std::vector<uint8_t> words;
  for (char16_t unit : std::u16string(u"darn\n")) datagen::PutU16(words, static_cast<uint16_t>(unit + 13));
  write("kzbscene.lst", words);
  // The temporary files cannot be made: folders stand where they would go.
  std::filesystem::create_directories(m_dir.file("ignore.lst.tmp"));
  std::filesystem::create_directories(m_dir.file("kzbscene.lst.tmp"));
  SetWords({u"other"});
  g_ignoreCount = 0;
  SaveWordLists(0);
  SaveWordLists(1);
  LoadWordLists();
  ASSERT_EQ(g_ignoreCount, 1);
  EXPECT_STREQ(g_ignoreList[0].name, "Pest");
  ASSERT_EQ(g_obsceneWordCount, 1);
  EXPECT_EQ(std::u16string(g_obsceneWords[0]), u"darn");
}

// CR LF and the blank line between words would give extra or empty words if each character ended
// one by itself.
TEST_F(WordListTest, CrLfSeparatedWordsLoadWithoutEmptyWords) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : std::u16string(u"one\r\ntwo\r\n\r\nthree")) datagen::PutU16(bytes, static_cast<uint16_t>(unit + 13));
  write("kzbscene.lst", bytes);
  LoadWordLists();
  ASSERT_EQ(g_obsceneWordCount, 3);
  EXPECT_EQ(std::u16string(g_obsceneWords[0]), u"one");
  EXPECT_EQ(std::u16string(g_obsceneWords[2]), u"three");  // the last word needs no terminator
}

// A unit of 13 stands for code 0, which is no character: the word around it loads whole and masks
// what it should, a save keeps it, and a word of nothing else is empty and skipped.
TEST_F(WordListTest, AUnitForCodeZeroIsNoCharacterAndItsWordSurvivesASave) {
  struct Case {
    std::u16string stored;  // the file's characters, each written plus 13
    std::u16string word;
  };
  // The lengths are given because a string built from the pointer alone would stop at the embedded
  // zero. In the third row the first word is nothing but that zero, so only "heck" may be counted.
  const Case cases[] = {
      {std::u16string(u"\0darn\n", 6), u"darn"},
      {std::u16string(u"da\0rn\n", 6), u"darn"},
      {std::u16string(u"\0\nheck\n", 7), u"heck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    std::vector<uint8_t> bytes;
    for (char16_t unit : c.stored) datagen::PutU16(bytes, static_cast<uint16_t>(unit + 13));
    write("kzbscene.lst", bytes);
    std::u16string masked = u"oh ";
    // The expected mask follows the same % 7 rule: "darn" becomes "#*#&".
    for (char16_t ch : c.word) masked += static_cast<char16_t>("!@#$%&*"[ch % 7]);
    // As read from the file, then as read back after a save.
    for (int pass = 0; pass < 2; ++pass) {
      LoadWordLists();
      ASSERT_EQ(g_obsceneWordCount, 1) << pass;
      EXPECT_EQ(std::u16string(g_obsceneWords[0]), c.word) << pass;
      std::u16string text = u"oh " + c.word;
      FilterObsceneWordsWide(text.data());
      EXPECT_EQ(text, masked) << pass;
      // The first pass saves what the second one loads.
      SaveWordLists(0);
    }
  }
}

TEST_F(WordListTest, OversizedFilesKeepWhatFits) {
  std::vector<std::u16string> words;
  words.push_back(std::u16string(40, u'w'));
  // With i = 1 this gives "wb", the word expected in slot 1 below. The 130 words are more than the
  // list can take.
  for (int i = 1; i < 130; ++i) words.push_back(u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
  std::vector<uint8_t> wordBytes = datagen::ObsceneWordListBytes(words);
  wordBytes.push_back(0x41);  // half a unit
  write("kzbscene.lst", wordBytes);

  std::vector<uint8_t> ignoreBytes;
  // All 30 bytes of the name are filled and there is no terminator, so loading must cut it to 29.
  std::vector<uint8_t> unterminated(30, 'U');
  ignoreBytes.insert(ignoreBytes.end(), unterminated.begin(), unterminated.end());
  datagen::PutU32(ignoreBytes, 99);
  for (uint32_t i = 1; i < 25; ++i) {
    std::vector<uint8_t> one = datagen::IgnoreListBytes({{"N" + std::to_string(i), 1000 + i}});
    ignoreBytes.insert(ignoreBytes.end(), one.begin(), one.end());
  }
  write("ignore.lst", ignoreBytes);
  LoadWordLists();
  ASSERT_EQ(g_obsceneWordCount, kMaxObsceneWords);
  EXPECT_EQ(std::u16string(g_obsceneWords[0]), std::u16string(29, u'w'));
  EXPECT_EQ(std::u16string(g_obsceneWords[1]), u"wb");
  ASSERT_EQ(g_ignoreCount, kMaxIgnoreEntries);
  EXPECT_EQ(std::string(g_ignoreList[0].name), std::string(29, 'U'));
  EXPECT_TRUE(IsIgnored(99));
  // The record with serial 99 takes the first place and i = 1 to 19 take the next 19. That fills
  // the 20 places, so serial 1020 is the first one left out.
  EXPECT_TRUE(IsIgnored(1019));
  EXPECT_FALSE(IsIgnored(1020));
}

TEST_F(WordListTest, PartialIgnoreRecordIsDropped) {
  std::vector<uint8_t> bytes = datagen::IgnoreListBytes({{"Whole", 5}, {"Cut", 6}});
  // The second record loses two bytes of its serial. It must be dropped as a whole, not loaded
  // with a partial number.
  bytes.resize(bytes.size() - 2);
  write("ignore.lst", bytes);
  LoadWordLists();
  ASSERT_EQ(g_ignoreCount, 1);
  EXPECT_FALSE(IsIgnored(6));
}

TEST_F(WordListTest, GeneratedListsLoadAndMissingFilesEmptyThem) {
  ASSERT_TRUE(datagen::WriteWordListFiles(m_dir.path()));
  LoadWordLists();
  EXPECT_EQ(g_obsceneWordCount, 3);
  EXPECT_EQ(g_ignoreCount, 2);
  // Loading from an empty folder must clear the lists just filled, not keep them.
  testsupport::TempDir empty;
  testsupport::UseBaseDirectory(empty.path());
  LoadWordLists();
  EXPECT_EQ(g_obsceneWordCount, 0);
  EXPECT_EQ(g_ignoreCount, 0);
}

}  // namespace
