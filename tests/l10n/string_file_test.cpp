/*
 * Feeds StringFile with images made by the data generator, or by hand where the damage must be
 * exact, and then checks lookup across languages. Parsing takes the counts and character size from
 * INFO, the texts from TEXT and the optional arrays from their own chunks; getString, findInRange
 * and the array getters are then read back. The damaged images show the common rule that a count
 * never carries a read past its chunk. The last tests write files to disk and use GetStringFile,
 * which shares one global set of loaded files.
 */
#include <gtest/gtest.h>

#include "datagen/iff.h"
#include "l10n/language_fixture.h"
#include "l10n/string_file.h"

using datagen::StringFileBytes;
using datagen::StringFileContents;

namespace {

class StringFileTest : public LanguageTest {
 protected:
  // Callers pass temporary vectors that are gone once this returns, so a StringFile must hold its
  // own copy of whatever it needs from the bytes. A failed parse is reported, but the file is
  // still returned and the test goes on.
  static StringFile Parse(const std::vector<uint8_t>& bytes) {
    StringFile file;
    EXPECT_TRUE(file.parse(bytes.data(), bytes.size()));
    return file;
  }
  static StringFileContents Contents(std::vector<std::u16string> texts, int32_t charSize = 1) {
    StringFileContents contents;
    contents.internalName = "test";
    contents.charSize = charSize;
    contents.texts = std::move(texts);
    return contents;
  }
};

TEST_F(StringFileTest, EightBitTextGivesOneCharacterPerByte) {
  std::vector<uint8_t> bytes = StringFileBytes(Contents({u"plain", u"caf\u00E9", u""}));
  StringFile file = Parse(bytes);
  EXPECT_EQ(file.count(), 3);
  EXPECT_EQ(file.charSize(), 1);
  EXPECT_STREQ(file.infoCode(), "enu");
  EXPECT_STREQ(file.internalName(), "test");
  EXPECT_EQ(Str(file.getString(0)), u"plain");
  // U+00E9 comes back as a single unit: each byte is widened to one character and not decoded as
  // UTF-8.
  EXPECT_EQ(Str(file.getString(1)), u"caf\u00E9");
  EXPECT_EQ(Str(file.getString(2)), u"");
  // Null means there is no such string, whereas the empty string at index 2 exists and gives an
  // object with no text.
  EXPECT_EQ(file.getString(3), nullptr);
  EXPECT_EQ(file.getString(-1), nullptr);
}

TEST_F(StringFileTest, Utf16TextKeepsEveryUnit) {
  // U+0100 has a zero low byte, so the end of a text must be looked for in whole two-byte units. A
  // search byte by byte would stop inside this character.
  StringFile file = Parse(StringFileBytes(Contents({u"\u65E5\u672C", u"\u0100x"}, 2)));
  EXPECT_EQ(Str(file.getString(0)), u"\u65E5\u672C");
  EXPECT_EQ(Str(file.getString(1)), u"\u0100x");
}

TEST_F(StringFileTest, OptionalArraysAndPadBytes) {
  StringFileContents contents = Contents({u"a", u"b"});
  contents.colours = {0x102030, 0xFFFFFF};
  contents.fonts = {3, 1};
  contents.positions = {{10, 20}, {-5, 7}};
  // An odd chunk before TEXT: its pad byte must be skipped to find TEXT.
  contents.extraTag = "NOTE";
  contents.extraSize = 5;
  StringFile file = Parse(StringFileBytes(contents));
  ASSERT_NE(file.colours(), nullptr);
  EXPECT_EQ(*file.colours(), (std::vector<int32_t>{0x102030, 0xFFFFFF}));
  EXPECT_EQ(*file.fonts(), (std::vector<int32_t>{3, 1}));
  // Each position is stored as a pair and split on reading: {10, 20} and {-5, 7} become xs 10, -5
  // and ys 20, 7.
  EXPECT_EQ(*file.xs(), (std::vector<int32_t>{10, -5}));
  EXPECT_EQ(*file.ys(), (std::vector<int32_t>{20, 7}));
  // An array whose chunk is absent is null, not empty, so callers must test the pointer first.
  EXPECT_EQ(file.startTimes(), nullptr);
  EXPECT_EQ(file.keyLists(), nullptr);
  EXPECT_EQ(Str(file.getString(1)), u"b");
}

TEST_F(StringFileTest, KeyListsFindStringsByKey) {
  StringFileContents contents = Contents({u"zero", u"one", u"two"});
  // Each entry is a string index followed by its keys. Key 8 is listed for strings 2 and 1, and
  // the earlier entry gives "two". Indexes 9 and -1 lie outside the three strings, so keys 4 and 5
  // find nothing. Once a file has key lists, getString no longer accepts a plain index.
  contents.keyLists = {{2, {7, 8}}, {0, {1}}, {1, {8}}, {9, {4}}, {-1, {5}}};
  StringFile file = Parse(StringFileBytes(contents));
  struct Case {
    int32_t key;
    std::u16string expected;
  } cases[] = {
      {7, u"two"},      {8, u"two"},  // the first entry listing the key wins
      {1, u"zero"},     {0, u"<null>"},  // index 0 exists, but no entry lists key 0
      {2, u"<null>"},   {4, u"<null>"},  // an entry pointing past the strings
      {5, u"<null>"},   {-1, u"<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(file.getString(c.key)), c.expected) << c.key;
}

TEST_F(StringFileTest, FindInRangeAtTheEnds) {
  StringFileContents contents = Contents({u"first", u"second"});
  // Both ends belong to the range: 200 still finds string 0 and 201 already finds string 1.
  contents.times = {{100, 200}, {201, 300}};
  StringFile file = Parse(StringFileBytes(contents));
  struct Case {
    int32_t value;
    int32_t index;
  } cases[] = {{99, -1}, {100, 0}, {200, 0}, {201, 1}, {300, 1}, {301, -1}};
  for (const Case& c : cases) {
    // The start value 42 is no valid result, so the check also proves that a miss writes -1
    // instead of leaving the variable alone.
    int32_t index = 42;
    const WideString* text = file.findInRange(c.value, index);
    EXPECT_EQ(index, c.index) << c.value;
    EXPECT_EQ(text != nullptr, c.index >= 0) << c.value;
  }
  int32_t index = 42;
  // A file without time ranges answers as a miss and does not fail.
  StringFile plain = Parse(StringFileBytes(Contents({u"x"})));
  EXPECT_EQ(plain.findInRange(0, index), nullptr);
  EXPECT_EQ(index, -1);
}

// Counts and chunks that disagree: nothing read past a chunk, nothing allocated by a count alone.
TEST_F(StringFileTest, HostileCounts) {
  // TEXT holds "a" and "b" throughout while INFO claims something else. A negative count becomes
  // 0, but a count that is too large is kept as given. String 2 is therefore empty when the count
  // covers it and null when it does not. A character size other than 1 or 2 keeps the count but
  // yields no text.
  struct Case {
    const char* name;
    int32_t count;
    int32_t charSize;
    int32_t expectedCount;
    std::u16string string0;
    std::u16string string2;
  } cases[] = {
      {"zero count", 0, 1, 0, u"<null>", u"<null>"},
      {"negative count", -5, 1, 0, u"<null>", u"<null>"},
      {"count above the texts", 4, 1, 4, u"a", u""},
      {"huge count", 0x7FFFFFFF, 1, 0x7FFFFFFF, u"a", u""},
      {"count below the texts", 1, 1, 1, u"a", u"<null>"},
      {"character size 3", 2, 3, 2, u"", u"<null>"},
      {"character size 0", 2, 0, 2, u"", u"<null>"},
  };
  for (const Case& c : cases) {
    StringFileContents contents = Contents({u"a", u"b"});
    contents.count = c.count;
    contents.charSize = c.charSize;
    contents.fonts = {1, 2};
    contents.times = {{0, 10}, {11, 20}};
    contents.keyLists = {};
    StringFile file = Parse(StringFileBytes(contents));
    EXPECT_EQ(file.count(), c.expectedCount) << c.name;
    EXPECT_EQ(Str(file.getString(0)), c.string0) << c.name;
    EXPECT_EQ(Str(file.getString(2)), c.string2) << c.name;
    // The arrays stop at the smaller of the count and the two stored values: a count of 1 holds
    // one, 0x7FFFFFFF holds two. Code that walks an array must use the array's size, because
    // count() can be far larger.
    size_t held = c.expectedCount < 2 ? static_cast<size_t>(c.expectedCount) : 2u;
    EXPECT_EQ(file.fonts()->size(), held) << c.name;
    EXPECT_EQ(file.startTimes()->size(), held) << c.name;
  }
}

// TKEY built by hand: key counts over 1000 or past the chunk end the list there.
TEST_F(StringFileTest, HostileKeyLists) {
  // The words form a flat run of string index, key count and keys. {0, 1, 5, 1, 2, 6, 7} gives
  // string 0 the key 5 and string 1 the keys 6 and 7. In the fourth case the second entry claims
  // three keys with one word left, so it is dropped whole and the first entry stays.
  struct Case {
    const char* name;
    std::vector<int32_t> words;  // the TKEY chunk's contents
    size_t lists;
  } cases[] = {
      {"two good entries", {0, 1, 5, 1, 2, 6, 7}, 2},
      {"1001 keys", {0, 1001, 5}, 0},
      {"negative key count", {0, -1, 5}, 0},
      {"keys past the chunk", {0, 1, 5, 1, 3, 6}, 1},
      {"entry header cut", {0, 1, 5, 1}, 1},
  };
  for (const Case& c : cases) {
    datagen::IffWriter iff;
    iff.beginForm("DATA");
    iff.beginForm("LANG");
    iff.beginChunk("INFO");
    iff.putString("enu");
    // One byte per character; the last integer of the chunk, 3, is the string count.
    iff.putInt32(1);
    iff.putInt32(0);
    iff.putString("t");
    iff.putInt32(0);
    iff.putInt32(3);
    iff.endChunk();
    iff.beginChunk("TEXT");
    // The literal has zeros inside, so its length is given. The sixth byte is the literal's own
    // terminator, which ends "z".
    iff.putBytes("x\0y\0z", 6);
    iff.endChunk();
    iff.beginChunk("TKEY");
    for (int32_t word : c.words) iff.putInt32(word);
    iff.endChunk();
    iff.endForm();
    iff.endForm();
    StringFile file = Parse(iff.bytes());
    // A TKEY chunk without a usable entry leaves an empty list, not a null one.
    ASSERT_NE(file.keyLists(), nullptr) << c.name;
    EXPECT_EQ(file.keyLists()->size(), c.lists) << c.name;
    EXPECT_EQ(Str(file.getString(5)), c.lists ? u"x" : u"<null>") << c.name;
  }
}

TEST_F(StringFileTest, NotAStringFile) {
  std::vector<uint8_t> good = StringFileBytes(Contents({u"a"}));
  StringFile file;
  EXPECT_FALSE(file.parse(good.data(), 11));  // cut inside the outer FORM's header
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_FALSE(file.parse(cut.data(), cut.size()));  // the DATA FORM runs past the file
  std::vector<uint8_t> junk = {'J', 'U', 'N', 'K'};
  EXPECT_FALSE(file.parse(junk.data(), junk.size()));
}

TEST_F(StringFileTest, TextChunkCutInsideAString) {
  datagen::IffWriter iff;
  iff.beginForm("DATA");
  iff.beginForm("LANG");
  iff.beginChunk("INFO");
  iff.putString("enu");
  iff.putInt32(2);
  iff.putInt32(0);
  iff.putString("t");
  iff.putInt32(0);
  iff.putInt32(3);
  iff.endChunk();
  iff.beginChunk("TEXT");
  // The size stays 7 although the chunk is padded to an even length. The units are "a", zero and
  // "b", and then one byte is left that makes no unit. The text "b" is ended by the chunk's end,
  // and the third string that INFO promises is empty.
  iff.putBytes("a\0\0\0b\0c", 7);  // "a", then "b" and half a "c" with no terminator
  iff.endChunk();
  iff.endForm();
  iff.endForm();
  StringFile file = Parse(iff.bytes());
  EXPECT_EQ(Str(file.getString(0)), u"a");
  EXPECT_EQ(Str(file.getString(1)), u"b");
  EXPECT_EQ(Str(file.getString(2)), u"");
}

TEST_F(StringFileTest, LanguageFallBacksAndFolders) {
  StringFileContents english = Contents({u"english"});
  english.internalName = "chat";
  StringFileContents german = english;
  german.code = "deu";
  german.texts = {u"deutsch"};
  StringFileContents french = english;
  french.code = "fra";
  french.texts = {u"fran\u00E7ais"};
  Write("language/chat.enu", StringFileBytes(english));
  Write("language/chat.deu", StringFileBytes(german));
  Write("chat.fra", StringFileBytes(french));  // the client folder is searched too
  Write("language/langcode.iff", datagen::LangCodeBytes({{"deu", 7, "German", "Germany"}, {"fra", 12, "French", "France"}}));
  WriteText("kz.cfg", "UserLanguageCodeString=deu\n");
  Choose();
  ASSERT_STREQ(GetLanguageCode(), "deu");

  struct Case {
    const char* code;
    std::u16string expected;
  } cases[] = {{"fra", u"fran\u00E7ais"}, {"deu", u"deutsch"}, {"ita", u"deutsch"}};
  // "ita" has no file, so the chosen language is tried next and gives the German text, before
  // English is considered.
  for (const Case& c : cases) {
    StringFile* file = GetStringFile("chat", c.code, "chat");
    ASSERT_NE(file, nullptr) << c.code;
    EXPECT_EQ(Str(file->getString(0)), c.expected) << c.code;
    // Both names are matched without regard to case, and the same object comes back, so a pointer
    // from an earlier lookup still refers to the loaded file.
    EXPECT_EQ(GetStringFile("CHAT", c.code, "Chat"), file) << c.code;  // found again, not reloaded
  }
  // French and German only: "ita" reused the German object, and the English file was never needed.
  EXPECT_EQ(GetLoadedStringFileCount(), 2);
  EXPECT_EQ(GetStringFile("absent", "deu", "absent"), nullptr);
  // A lookup that fails adds no entry.
  EXPECT_EQ(GetLoadedStringFileCount(), 2);
}

TEST_F(StringFileTest, FilePresentOnlyInEnglishServesEveryLanguage) {
  StringFileContents english = Contents({u"only english"});
  english.internalName = "intro";
  Write("language/intro.enu", StringFileBytes(english));
  // No list is written and no language chosen, so each code ends at the English file. The first
  // lookup loads it and the other three share it, which keeps the count at 1.
  for (const char* code : {"deu", "jpn", "enu", "xyz"}) {
    StringFile* file = GetStringFile("intro", code, "intro");
    ASSERT_NE(file, nullptr) << code;
    EXPECT_EQ(Str(file->getString(0)), u"only english");
  }
  EXPECT_EQ(GetLoadedStringFileCount(), 1);
}

}  // namespace
