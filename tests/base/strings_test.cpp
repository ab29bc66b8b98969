/*
 * Checks the two string classes, ByteString and WideString, and the free functions on 16-bit text:
 * bounded copies, comparison, numbers, case folding, UTF-8, line breaks and search. The expected
 * values pin edge cases that callers may depend on, such as null text, sources inside the
 * destination, values that wrap and buffers that are just too small. Size arguments do not mean
 * the same in every function, so the bounds tests show for each one whether the terminator is
 * counted.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a null text into an empty one, because building a std::u16string from null is undefined.
std::u16string Str(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

TEST(ByteString, GrowsByItsStepAndKeepsText) {
  ByteString s;
  EXPECT_EQ(s.c_str(), nullptr);
  s.append("abc");
  EXPECT_STREQ(s.c_str(), "abc");
  // The buffer gets the needed length plus a step of 64, here 67, so short appends that follow
  // need no new block.
  EXPECT_EQ(s.capacity(), 3 + 64);
  s.appendText("def").appendInt(-42);
  EXPECT_STREQ(s.c_str(), "abcdef-42");
  EXPECT_EQ(s.length(), 9);
  // Assigning null empties the text but does not return to the null pointer of a fresh string.
  s.assign(nullptr);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.length(), 0);
  ByteString t("hello");
  EXPECT_EQ(t.capacity(), 5 + 64);
  ByteString copy(t);
  t.assign("x");
  EXPECT_STREQ(copy.c_str(), "hello");
}

TEST(ByteString, AssignFromItsOwnBufferWhileGrowing) {
  // The source lies inside the buffer that assign replaces.
  ByteString s("0123456789");
  std::string longer(200, 'q');
  s.assign(longer.c_str());
  // The source starts 5 characters into the 200 and overlaps the destination, so 195 must arrive
  // unharmed.
  s.assign(s.c_str() + 5);
  EXPECT_EQ(std::string(s.c_str()), std::string(195, 'q'));
  s.assign(s.c_str());
  EXPECT_EQ(s.length(), 195);
}

TEST(WideString, NullThenAppendAllocatesExactly) {
  // Null text leaves the string without a buffer. The first append then allocates two units and a
  // terminator, with no spare step as in ByteString.
  WideString s(static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(s.c_str(), nullptr);
  EXPECT_TRUE(s.isEmpty());
  s.append(u"ab");
  EXPECT_EQ(Str(s.c_str()), u"ab");
  EXPECT_EQ(s.capacity(), 3);
}

TEST(WideString, AppendCharThousandTimes) {
  WideString s;
  // Growth has to carry the text over each time. The stored length, the scanned length and the
  // terminator must agree at the end; the last unit is 'l', since 999 % 26 = 11.
  for (int i = 0; i < 1000; ++i) s.appendChar(static_cast<char16_t>(u'a' + i % 26));
  EXPECT_EQ(s.length(), 1000);
  EXPECT_EQ(GetWideLength(s.c_str()), 1000);
  EXPECT_EQ(s.c_str()[1000], 0);
  EXPECT_EQ(s.c_str()[999], u'a' + 999 % 26);
}

TEST(WideString, AssignFromItsOwnBuffer) {
  WideString s(u"short");
  s.assign(u"a much longer text that needs more room");
  s.assign(s.c_str() + 2);
  EXPECT_EQ(Str(s.c_str()), u"much longer text that needs more room");
  WideString grow(u"ab");
  // Source and destination are the same object, so the text to append must survive both the growth
  // and the overwriting of its own terminator.
  grow.appendString(grow);
  EXPECT_EQ(Str(grow.c_str()), u"abab");
}

TEST(WideString, WideningOfHighBytes) {
  // The constructor and WidenAscii extend a byte with zeros, 0xE9 to 0x00E9. assignAscii and
  // CopyAsciiToWide extend its sign, giving 0xFFE9, so the two pairs cannot be swapped for bytes
  // from 0x80 up.
  WideString plain("\xE9");
  EXPECT_EQ(plain.c_str()[0], 0x00E9);
  WideString sign;
  sign.assignAscii("\xE9");
  EXPECT_EQ(sign.c_str()[0], 0xFFE9);
  char16_t buffer[4];
  CopyAsciiToWide(buffer, "\xE9");
  EXPECT_EQ(buffer[0], 0xFFE9);
  WidenAscii(buffer, "\xE9");
  EXPECT_EQ(buffer[0], 0x00E9);
}

TEST(WideString, CharAtPastTheEndIsZero) {
  WideString s(u"ab");
  EXPECT_EQ(*s.charAt(1), u'b');
  EXPECT_EQ(*s.charAt(2), 0);
  // As an unsigned index, -1 is the largest value, so it too counts as past the end and yields the
  // zero unit.
  EXPECT_EQ(*s.charAt(static_cast<unsigned>(-1)), 0);
}

TEST(WideString, ParseRange) {
  int a = 9, b = 9;
  WideString(u"x[12-34]").parseRange(a, b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  // Without brackets both results are set to 0, so the 12 and 34 from the call before do not
  // linger.
  WideString(u"no brackets").parseRange(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  WideString(static_cast<const char16_t*>(nullptr)).parseRange(a, b);
  EXPECT_EQ(a, 0);
}

TEST(WideString, EditingOperations) {
  WideString s(u"world");
  s.prepend(WideString(u"hello "));
  EXPECT_EQ(Str(s.c_str()), u"hello world");
  EXPECT_TRUE(s.equalsNoCase(WideString(u"HELLO World")));
  EXPECT_TRUE(s.differsNoCase(WideString(u"hello")));
  WideString after;
  s.getTextAfter(u' ', after);
  EXPECT_EQ(Str(after.c_str()), u"world");
  // A character that is not found empties the result, which still held "world".
  s.getTextAfter(u'#', after);
  EXPECT_EQ(Str(after.c_str()), u"");
  WideString pair(u"key:value");
  // The result object is also the source, so the tail must be copied before the old text is lost.
  pair.getTextAfter(u':', pair);  // into itself
  EXPECT_EQ(Str(pair.c_str()), u"value");
  // The answer says whether a character was removed. The text then ends in 'l', so asking for 'x'
  // changes nothing.
  EXPECT_TRUE(s.dropTrailingChar(u'd'));
  EXPECT_FALSE(s.dropTrailingChar(u'x'));
  EXPECT_EQ(Str(s.c_str()), u"hello worl");
  WideString title(u"a-b [c d\ne");
  // A letter is raised at the start and after a hyphen, a space, an opening bracket or a line
  // feed.
  title.toTitleCase();
  EXPECT_EQ(Str(title.c_str()), u"A-B [C D\nE");
  WideString n;
  // The magnitude of INT_MIN does not fit an int, so simple negation would overflow.
  n.assignInt(INT_MIN);
  EXPECT_EQ(Str(n.c_str()), u"-2147483648");
  // The two functions look in opposite directions: isPrefixOfAscii asks whether the string begins
  // the argument, startsWithAscii whether the argument begins the string.
  EXPECT_TRUE(WideString(u"").isPrefixOfAscii("abc"));
  EXPECT_TRUE(WideString(u"ab").isPrefixOfAscii("abc"));
  EXPECT_FALSE(WideString(u"abcd").isPrefixOfAscii("abc"));
  EXPECT_TRUE(WideString(u"abcd").startsWithAscii("abc"));
  EXPECT_FALSE(WideString(u"ab").startsWithAscii("abc"));
  EXPECT_EQ(Str(ConcatWideStrings(WideString(u"ab"), WideString(u"cd")).c_str()), u"abcd");
}

TEST(WideArrays, CopyAndAppendBounds) {
  char16_t buffer[8];
  // Here the count is the number of units to copy, and a terminator is added after them.
  CopyWideN(buffer, u"abcdef", 3);
  EXPECT_EQ(Str(buffer), u"abc");
  // Here the count is the size of the whole buffer: "abc" plus four more units and the terminator
  // fill all 8. The next append finds no room and changes nothing.
  AppendWideN(buffer, u"defghij", 8);
  EXPECT_EQ(Str(buffer), u"abcdefg");
  AppendWideN(buffer, u"z", 8);
  EXPECT_EQ(Str(buffer), u"abcdefg");
  WidenAsciiN(buffer, "abcdef", 2);
  EXPECT_EQ(Str(buffer), u"ab");
  char narrow[8];
  // This one drops units outside ASCII, whereas NarrowWide keeps the low byte of each, turning
  // 0x0141 into 0x41.
  NarrowWideAsciiOnly(narrow, u"a\u00E9b");
  EXPECT_STREQ(narrow, "ab");
  NarrowWide(narrow, u"a\u0141");
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0x41);
  char16_t* copy = DuplicateWide(u"dup");
  EXPECT_EQ(Str(copy), u"dup");
  delete[] copy;
}

TEST(WideArrays, Compare) {
  EXPECT_EQ(CompareWideNoCase(u"abc", u"ABC"), 0);
  // Case is ignored for ASCII letters but not for this accented pair, unlike in FindTextNoCase,
  // which does match it.
  EXPECT_NE(CompareWideNoCase(u"\u00E9", u"\u00C9"), 0);
  EXPECT_EQ(CompareWide(u"a", u"b"), -1);
  // Units compare as unsigned; as a signed value 0xFFFF would sort below 'a'.
  EXPECT_EQ(CompareWide(u"\uFFFF", u"a"), 1);
  EXPECT_EQ(CompareWide(u"ab", u"a"), 1);
  EXPECT_EQ(CompareWideNoCaseN(u"abX", u"ABy", 2), 0);
}

// Each minus flips the sign, even between digits: "--12" gives 12 and "1-2" gives -12. Values wrap
// modulo 2^32, so 4294967296 gives 0.
TEST(WideArrays, ParseWideInt) {
  struct Case {
    const char16_t* text;
    int expected;
  } cases[] = {
      {u"--12", 12}, {u"-+7", -7}, {u"12ab", 12}, {u"1-2", -12}, {u"", 0},
      {u"2147483647", INT_MAX}, {u"-2147483648", INT_MIN}, {u"4294967296", 0},  // wraps, no overflow
      {u"99999999999999999999", 0x630FFFFF},  // 10^20 - 1 modulo 2^32
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWideInt(c.text), c.expected) << std::string(c.text, c.text + GetWideLength(c.text));
  EXPECT_EQ(ParseWideInt(nullptr), 0);
  EXPECT_EQ(ParseWideHex(u"fF"), 255);
  EXPECT_EQ(ParseWideHex(u"-1A"), -26);
  // Eight hex digits fill all 32 bits, and the result read as a signed int is -1.
  EXPECT_EQ(ParseWideHex(u"FFFFFFFF"), -1);
}

TEST(WideArrays, FormatWideInt) {
  struct Case {
    int value;
    const char16_t* expected;
  } cases[] = {{0, u"0"}, {-45, u"-45"}, {INT_MAX, u"2147483647"}, {INT_MIN, u"-2147483648"}, {7, u"7"}};
  for (const Case& c : cases) {
    char16_t buffer[16];
    FormatWideInt(c.value, buffer, 10);
    EXPECT_EQ(Str(buffer), Str(c.expected)) << c.value;
  }
}

// Callers hand FormatWideInt 12 units; a small base must not write past them.
TEST(WideArrays, FormatWideIntWritesAtMostTenDigitsInAnyBase) {
  // A longer number keeps its leading ten digits: 1024 in base 2 has eleven, 10000000000, and
  // comes out as 1000000000. Negative values are written as a minus and the magnitude in any base.
  // A sign, ten digits and the terminator make 12 units.
  struct Case {
    int value;
    int base;
    const char16_t* expected;
  } cases[] = {{-1, 2, u"-1"}, {INT_MIN, 2, u"-1000000000"}, {INT_MAX, 2, u"1111111111"},
               {1023, 2, u"1111111111"}, {1024, 2, u"1000000000"}, {INT_MAX, 8, u"1777777777"},
               {-8, 8, u"-10"}, {255, 16, u"ff"}};
  for (const Case& c : cases) {
    char16_t buffer[24];
    // The filler makes a write at index 12 or beyond visible.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    FormatWideInt(c.value, buffer, c.base);
    EXPECT_EQ(Str(buffer), Str(c.expected)) << c.value << " base " << c.base;
    EXPECT_EQ(buffer[12], u'#') << "wrote past the 12 units its callers provide";
  }
}

// Folding covers more than ASCII. 0xC0 to 0xDD are sampled at a distance of 0x20, with 0xDE left
// alone; from 0x100 the sampled pairs are neighbours, starting on an even value at 0x176 but on an
// odd one at 0x179.
TEST(WideArrays, FoldTable) {
  struct Case {
    char16_t in, out;
  } cases[] = {
      {u'A', u'a'},   {u'Z', u'z'},   {u'a', u'a'},   {0x80, 0xE7},  {0x81, 0xFC},  {0x8E, 0xE4},  {0x90, 0xEB},
      {0x99, 0xF6},   {0x9A, 0xFC},   {0x86, 0x86},   {0xC0, 0xE0},  {0xD7, 0xF7},  {0xDD, 0xFD},  {0xDE, 0xDE},
      {0x100, 0x101}, {0x101, 0x101}, {0x176, 0x177}, {0x177, 0x177}, {0x179, 0x17A}, {0x17A, 0x17A},
      {0x17D, 0x17E}, {0x17E, 0x17E}, {0x4E00, 0x4E00},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldWideChar(c.in), c.out) << std::hex << int(c.in);
  EXPECT_EQ(UpperWideChar(u'q'), u'Q');
  // Raising case does not reverse the fold table: 0xE9 stays as it is although folding has a wider
  // reach.
  EXPECT_EQ(UpperWideChar(0xE9), 0xE9);
  EXPECT_TRUE(IsWideSpace(u' '));
  EXPECT_FALSE(IsWideSpace(u'\t'));
}

TEST(Utf8, EncodeLimits) {
  char out[16];
  // Without an output buffer the call only measures, and like every successful answer the result
  // includes the terminator.
  EXPECT_EQ(EncodeUtf8(nullptr, u"abc", 0), 4);
  // Encoding leaves one byte more than the terminator unused: three bytes of text need a size of
  // 5, and with 4 the last one is dropped.
  EXPECT_EQ(EncodeUtf8(out, u"abc", 4), 3);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(EncodeUtf8(out, u"abc", 5), 4);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(EncodeUtf8(nullptr, u"\u00E9\u20AC", 0), 6);
  struct Case {
    char16_t unit;
    std::string bytes;
  } cases[] = {{0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"}, {0x7FF, "\xDF\xBF"},
               {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xD800, "\xED\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}};
  // The cases sit on the borders between one, two and three bytes. A lone surrogate such as 0xD800
  // is encoded like any other unit.
  for (const Case& c : cases) {
    char16_t text[2] = {c.unit, 0};
    EXPECT_EQ(EncodeUtf8(out, text, 16), static_cast<int>(c.bytes.size()) + 1);
    EXPECT_EQ(std::string(out), c.bytes) << std::hex << int(c.unit);
  }
  // A two-byte unit needs i < n - 3, a three-byte unit i < n - 4.
  EXPECT_EQ(EncodeUtf8(out, u"\u00E9", 3), 1);
  EXPECT_EQ(EncodeUtf8(out, u"\u00E9", 4), 3);
  EXPECT_EQ(EncodeUtf8(out, u"\u20AC", 4), 1);
  EXPECT_EQ(EncodeUtf8(out, u"\u20AC", 5), 4);
  EXPECT_EQ(EncodeUtf8(nullptr, u"a", 4), 0);
  EXPECT_EQ(EncodeUtf8(out, nullptr, 4), 0);
}

TEST(Utf8, Decode) {
  char16_t out[8];
  DecodeUtf8(out, "\xC3\xA9", 8);
  EXPECT_EQ(Str(out), u"\u00E9");
  out[0] = u'x';
  // The size counts units with the terminator, so a size of 1 leaves room for nothing else.
  DecodeUtf8(out, "\xC3\xA9", 1);
  EXPECT_EQ(out[0], 0);
  // The literal is split because 'b' is a hex digit and would otherwise be taken into the escape
  // before it.
  DecodeUtf8(out, "a\xE2\x82\xAC" "b", 8);
  EXPECT_EQ(Str(out), u"a\u20ACb");
  // Only n - 1 units survive.
  char16_t* end = DecodeUtf8(out, "abcdef", 4);
  EXPECT_EQ(Str(out), u"abc");
  // The returned pointer lies just behind the terminator, after three units and the zero.
  EXPECT_EQ(end, out + 4);
  EXPECT_EQ(DecodeUtf8(nullptr, "a", 4), nullptr);
}

TEST(Utf8, DecodeStopsAtATruncatedSequence) {
  // The terminator inside a sequence ends the text; nothing after it is read.
  const char cut2[] = {'a', '\xC3', '\0', 'X', 'X', '\0'};
  const char cut3[] = {'a', '\xE2', '\x82', '\0', 'X', '\0'};
  char16_t out[8];
  DecodeUtf8(out, cut2, 8);
  EXPECT_EQ(Str(out), u"a");
  DecodeUtf8(out, cut3, 8);
  EXPECT_EQ(Str(out), u"a");
}

TEST(LineBreaks, Table) {
  struct Case {
    char16_t previous, next;
    bool allowed;
  } cases[] = {
      {u'a', u'b', false},      {u' ', u'b', true},       {0x4E00, 0x3002, false}, {0x4E00, 0x4E01, true},
      {u'(', 0x4E00, false},    {0x4E00, 0, true},        {0, 0x4E00, true},       {0x3008, 0x4E00, false},
      {0x4E00, 0x309C, false},  {0x4E00, 0x30FC, true},   {0xAC00, 0xD7A3, true},  {0xF900, u'a', true},
      {0xFF08, 0x4E00, false},  {0x4E00, 0xFF64, false},  {0x4E00, u',', false},   {u'a', 0x4E00, true},
      {u' ', u' ', true},       {0x2FFF, 0xA000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanBreakBetween(c.previous, c.next), c.allowed) << std::hex << int(c.previous) << " " << int(c.next);
}

TEST(FindTextNoCase, Cases) {
  struct Case {
    const char16_t* word;
    const char16_t* text;
    int expected;
  } cases[] = {
      {u"ass", u"Class", 2},  {u"CAT", u"a cat", 2},  {u"x", u"", -1},  {u"", u"abc", 0},
      {u"abab", u"abaabab", 3}, {u"aa", u"aaa", 0},  {u"\u00C9t\u00C9", u"l'\u00E9T\u00E9", 2},
      {u"needle", u"haystack", -1}, {u"abc", u"ab", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindTextNoCase(c.word, c.text), c.expected);
}

TEST(FindTextNoCase, WordsLongerThanAHundredUnits) {
  std::u16string word(150, u'a');
  word += u'b';
  std::u16string text(300, u'a');
  text += u"b";
  // The only 'b' is at index 300 and the word has 150 units before it, so the match starts at 150.
  // Every earlier position agrees for 150 units before it fails.
  EXPECT_EQ(FindTextNoCase(word.c_str(), text.c_str()), 150);
  std::u16string absent(400, u'a');
  EXPECT_EQ(FindTextNoCase(word.c_str(), absent.c_str()), -1);
}

TEST(FindTextNoCase, AgreesWithANaiveSearch) {
  // Four letters that fold to two make partial and overlapping matches frequent, and the fixed
  // seed repeats the same 2000 rounds on each run.
  const char16_t alphabet[] = u"abAB";
  unsigned seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 2000; ++round) {
    std::u16string word, text;
    for (unsigned i = 0, n = 1 + next() % 4; i < n; ++i) word += alphabet[next() % 4];
    for (unsigned i = 0, n = next() % 12; i < n; ++i) text += alphabet[next() % 4];
    int expected = -1;
    // Adding the word's size instead of subtracting it avoids unsigned wrap when the text is
    // shorter than the word; the loop then does not run and -1 remains.
    for (size_t at = 0; at + word.size() <= text.size() && expected < 0; ++at) {
      bool match = true;
      for (size_t k = 0; k < word.size(); ++k) match &= FoldWideChar(word[k]) == FoldWideChar(text[at + k]);
      if (match) expected = static_cast<int>(at);
    }
    ASSERT_EQ(FindTextNoCase(word.c_str(), text.c_str()), expected);
  }
}
