/*
 * Checks the table of numbered texts: how records are read from files or bytes, and how tokens
 * such as ~1_NAME_~ are replaced by TAB-separated arguments. The table is global, and the fixture
 * creates a new one for each test so that no records carry over. Loads add to what the table
 * holds, so tests that need an empty one in between create it again. Load, Lookup and Format wrap
 * the calls and hand back plain strings to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/report.h"
#include "datagen/cliloc.h"
#include "l10n/language_fixture.h"
#include "l10n/cliloc.h"

namespace {

using datagen::ClilocBytes;
using datagen::ClilocRecord;

// Widens byte by byte, so it suits ASCII only; UTF-8 sequences would not be decoded.
std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ClilocTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    CreateMegaCliloc();
  }
  static void Load(const std::vector<ClilocRecord>& records) {
    std::vector<uint8_t> bytes = ClilocBytes(records);
    GetMegaCliloc()->loadBytes(bytes.data(), bytes.size());
  }
  static std::u16string Lookup(int32_t number, bool emptyWhenMissing = false) {
    WideString text;
    return Str(&GetCliloc(text, number, emptyWhenMissing));
  }
  // The number is not looked up here. It appears at the end of out-of-range errors and decides
  // whether a "#" argument is taken literally, which 1000000 does not ask for.
  static std::u16string Format(const std::u16string& text, const char16_t* arguments, int32_t number = 1000000) {
    WideString value(text.c_str());
    FormatCliloc(value, arguments, number);
    return Str(&value);
  }
};

TEST_F(ClilocTest, LanguageFileOverTheEnglishOne) {
  Write("cliloc.enu", ClilocBytes({{500001, "english only"}, {500002, "english"}, {500003, "first"}, {500003, "second"}}));
  Write("cliloc.deu", ClilocBytes({{500002, "deutsch"}, {500004, "nur deutsch"}}));
  GetMegaCliloc()->load("cliloc.enu");
  // Order matters: the later file replaces 500002, while numbers it lacks keep their English text.
  GetMegaCliloc()->load("cliloc.deu");
  EXPECT_EQ(Lookup(500001), u"english only");
  EXPECT_EQ(Lookup(500002), u"deutsch");
  EXPECT_EQ(Lookup(500003), u"second");  // the later record of one file wins
  EXPECT_EQ(Lookup(500004), u"nur deutsch");
}

TEST_F(ClilocTest, MissingNumbersAndFiles) {
  Load({{500001, "kept"}});
  // A file that cannot be opened is reported and leaves the loaded records alone.
  GetMegaCliloc()->load("cliloc.missing");
  EXPECT_STREQ(GetLastReportText(), "Couldn't open file (cliloc.missing)!");
  EXPECT_EQ(Lookup(500001), u"kept");
  EXPECT_EQ(Lookup(123), u"Error (MegaCliloc) : StringId Not Found : 123");
  EXPECT_EQ(Lookup(-7), u"Error (MegaCliloc) : StringId Not Found : -7");
  EXPECT_EQ(Lookup(123, true), u"");
}

TEST_F(ClilocTest, Utf8Texts) {
  Load({{1, "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}, {2, ""}});
  EXPECT_EQ(Lookup(1), u"caf\u00E9 \u65E5\u672C");
  EXPECT_EQ(Lookup(2), u"");
}

TEST_F(ClilocTest, LongRecordKeepsItsFirst4080Bytes) {
  std::string big(5000, 'x');
  big[4079] = 'y';
  // Index 4079 is the 4080th byte and the last one kept, so z must not appear. Record 2 shows that
  // the reader skips the other 920 bytes and finds the next record.
  big[4080] = 'z';
  Load({{1, big}, {2, "after"}});
  std::u16string expected(4079, u'x');
  expected += u'y';
  EXPECT_EQ(Lookup(1), expected);
  EXPECT_EQ(Lookup(2), u"after");
}

TEST_F(ClilocTest, RecordsCutByTheEnd) {
  std::vector<uint8_t> good = ClilocBytes({{1, "one"}, {2, "two"}, {3, "three"}});
  struct Case {
    const char* name;
    // A record is a 7-byte header and its text. Cutting 5 removes "three" and leaves its header;
    // cutting 8 leaves 4 header bytes; cutting 13 removes the whole third record and the last
    // letter of "two".
    size_t cut;  // bytes removed from the end
    bool hasTwo;
  } cases[] = {
      {"text cut", 1, true}, {"whole text missing", 5, true}, {"record header cut", 5 + 3, true},
      {"second text cut", 5 + 7 + 1, false},
  };
  for (const Case& c : cases) {
    CreateMegaCliloc();
    std::vector<uint8_t> bytes(good.begin(), good.end() - static_cast<long>(c.cut));
    GetMegaCliloc()->loadBytes(bytes.data(), bytes.size());
    EXPECT_TRUE(GetMegaCliloc()->contains(1)) << c.name;
    EXPECT_EQ(GetMegaCliloc()->contains(2), c.hasTwo) << c.name;
    EXPECT_FALSE(GetMegaCliloc()->contains(3)) << c.name;
  }
  // A long record whose skipped tail is not in the file is not stored either.
  CreateMegaCliloc();
  std::vector<uint8_t> cutLong = ClilocBytes({{1, "one"}, {2, std::string(5000, 'x')}});
  // The 100 missing bytes all fall in the 920 that would be skipped. The 4080 bytes to keep are
  // complete, yet the record is refused.
  cutLong.resize(cutLong.size() - 100);
  GetMegaCliloc()->loadBytes(cutLong.data(), cutLong.size());
  EXPECT_TRUE(GetMegaCliloc()->contains(1));
  EXPECT_FALSE(GetMegaCliloc()->contains(2));
  // A header alone, or less, stores nothing.
  GetMegaCliloc()->loadBytes(good.data(), 6);
  GetMegaCliloc()->loadBytes(good.data(), 3);
  // Record 1 of the previous load is still there: the two short loads neither add nor clear
  // anything.
  EXPECT_EQ(GetMegaCliloc()->size(), 1u);
}

// An error takes the place of the whole text, not just of the token: "x ~0~ y" becomes the message
// alone. Text fetched through a "#" reference is inserted as it stands, and its own tokens are not
// replaced.
TEST_F(ClilocTest, Substitution) {
  Load({{1044060, "a referenced text"}, {1042002, "a ~1_OWN_~ token stays"}});
  const int32_t n = 1000000;
  const char16_t* errorOutOfRange = u"Error (TID): Token Out of Range : ";
  struct Case {
    const char* name;
    std::u16string text;
    // Null and empty both leave the tokens in place. A TAB at the start or between two others
    // yields an empty argument, but one at the end adds none: "a" and a TAB make one argument, so
    // ~2~ is out of range.
    const char16_t* arguments;
    int32_t number;
    std::u16string expected;
  } cases[] = {
      {"no arguments", u"Hi ~1_NAME_~!", u"", n, u"Hi ~1_NAME_~!"},
      {"null arguments", u"Hi ~1_NAME_~!", nullptr, n, u"Hi ~1_NAME_~!"},
      {"one argument", u"You see ~1_NAME_~ here.", u"a rabbit", n, u"You see a rabbit here."},
      {"empty argument between TABs", u"[~1~][~2~][~3~]", u"a\t\tb", n, u"[a][][b]"},
      {"a leading TAB", u"[~1~][~2~]", u"\tb", n, u"[][b]"},
      {"a trailing TAB adds none", u"[~2~]", u"a\t", n, errorOutOfRange + U("2 : 1000000")},
      {"argument reference", u"It is ~1~.", u"#1044060", n, u"It is a referenced text."},
      {"literal message", u"It is ~1~.", u"#1044060", 1041473, u"It is #1044060."},
      {"filtered literal message", u"It is ~1~.", u"#1044060", 1072305, u"It is #1044060."},
      {"reference out of range", u"It is ~1~.", u"#12", n,
       u"Error (TID): Provided Token Out of Range : " + U("12 : 1000000")},
      {"referenced text keeps its tokens", u"<~1~>", u"#1042002", n, u"<a ~1_OWN_~ token stays>"},
      {"missing reference", u"<~1~>", u"#1500000", n, u"<Error (MegaCliloc) : StringId Not Found : 1500000>"},
      {"token 0", u"x ~0~ y", u"a", n, errorOutOfRange + U("0 : 1000000")},
      {"token ~~", u"x ~~ y", u"a", n, errorOutOfRange + U("0 : 1000000")},
      {"token past the count", u"~5~", u"a\tb\tc\td", n, errorOutOfRange + U("5 : 1000000")},
      {"negative token", u"~-1~", u"a", n, errorOutOfRange + U("-1 : 1000000")},
      {"inline reference", u"See ~#1044060~.", u"a", n, u"See a referenced text."},
      {"inline reference out of range", u"See ~#12~.", u"a", n, errorOutOfRange + U("12 : 1000000")},
      {"backslash tilde", u"50\\~ off ~1~", u"x", n, u"50\\~ off x"},
      {"unclosed token", u"Hello ~1", u"world", n, u"Hello world"},
      {"tokens side by side", u"~2~~1~", u"a\tb", n, u"ba"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.text, c.arguments, c.number), c.expected) << c.name;
}

TEST_F(ClilocTest, AtMost32ArgumentsTheLastKeepsTheRest) {
  std::u16string arguments;
  for (int i = 1; i <= 41; ++i) arguments += (i > 1 ? u"\t" : u"") + U(std::to_string(i));
  std::u16string rest;
  for (int i = 32; i <= 41; ++i) rest += (i > 32 ? u"\t" : u"") + U(std::to_string(i));
  // The first 31 are split off one by one and the 32nd takes everything left, TABs included. Token
  // 33 is therefore out of range although 41 values were given.
  EXPECT_EQ(Format(u"~1~|~31~|~32~", arguments.c_str()), u"1|31|" + rest);
  EXPECT_EQ(Format(u"~33~", arguments.c_str()), u"Error (TID): Token Out of Range : 33 : 1000000");
}

TEST_F(ClilocTest, LiteralMessages) {
  const int32_t literal[] = {1041473, 1041509, 1041601, 1043305, 1046414, 1050045, 1060802, 1060804, 1060805, 1060806,
                             1061112, 1061639, 1062449, 1062452, 1062453, 1062454, 1062481, 1062498, 1070722, 1072305};
  for (int32_t number : literal) EXPECT_TRUE(IsLiteralArgumentMessage(number)) << number;
  // The next number after a listed one is not literal, so the rule goes by single numbers and not
  // by ranges.
  EXPECT_FALSE(IsLiteralArgumentMessage(1041474));
  EXPECT_FALSE(IsLiteralArgumentMessage(0));
}

}  // namespace
