// Text of the client: ByteString for 8-bit text (keys, file names, values), WideString for UTF-16
// text shown in gumps, and free functions over terminated UTF-16 arrays in caller-owned buffers.
// A code unit is one character: there is no surrogate handling anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteString {
 public:
  ByteString();
  explicit ByteString(const char* text);
  ByteString(const ByteString& other);
  ByteString& operator=(const ByteString& other);
  ~ByteString();

  // Appends the text; returns the buffer.
  char* append(const char* text);
  // Replaces the text (null empties); safe when the text lies inside this string's own buffer.
  ByteString& assign(const char* text);
  ByteString& appendText(const char* text);
  ByteString& appendInt(int32_t value);
  // May be null for a string that never held text.
  const char* c_str() const { return m_buffer; }
  int32_t length() const { return m_length; }
  int32_t capacity() const { return m_capacity; }

 private:
  char* m_buffer = nullptr;
  int32_t m_length = 0;
  int32_t m_growthStep = 64;
  int32_t m_capacity = 0;
};

class WideString {
 public:
  WideString();
  WideString(const WideString& other);
  explicit WideString(const char16_t* text);
  // Each byte becomes the unit of the same value (0x00-0xFF).
  explicit WideString(const char* ascii);
  ~WideString();

  const char16_t* c_str() const { return m_buffer; }
  int32_t length() const { return m_length; }
  int32_t capacity() const { return m_capacity; }

  char16_t* append(const char16_t* text);
  WideString& appendText(const char16_t* text);
  WideString& appendString(const WideString& other);
  WideString& appendInt(int32_t value);
  WideString& appendChar(char16_t unit);
  // Replaces the text (null empties); safe when the text lies inside this string's own buffer.
  WideString& assign(const char16_t* text);
  WideString& operator=(const WideString& other);
  WideString& assignInt(int32_t value);
  // Bytes are widened as signed values: 0x80-0xFF become U+FF80-U+FFFF.
  WideString& assignAscii(const char* ascii);
  WideString& prepend(const WideString& other);

  bool equalsNoCase(const WideString& other) const;
  bool differsNoCase(const WideString& other) const { return !equalsNoCase(other); }
  bool isPrefixOfAscii(const char* ascii) const;
  bool startsWithAscii(const char* ascii) const;
  // The unit at the index, or a shared zero unit past the end.
  const char16_t* charAt(unsigned index) const;
  bool isEmpty() const;
  void toUpper();
  void toLower();
  // Capitals the first unit and every unit after LF, space, '-' or '['.
  void toTitleCase();
  // The text after the first separator into the destination (empty when absent).
  void getTextAfter(char16_t separator, WideString& destination) const;
  // "[a-b]" into the two numbers; both 0 without a buffer.
  void parseRange(int& first, int& second) const;
  bool dropTrailingChar(char16_t unit);

 private:
  void reserveExact(int32_t units);

  char16_t* m_buffer = nullptr;
  int32_t m_length = 0;
  int32_t m_growthStep = 1;
  int32_t m_capacity = 0;
};

// The concatenation in one shared static string, valid until the next call.
const WideString& ConcatWideStrings(const WideString& a, const WideString& b);

int GetWideLength(const char16_t* text);
void CopyWide(char16_t* dst, const char16_t* src);
// At most n units, then a terminator (dst needs n + 1 units); nothing when either is null.
void CopyWideN(char16_t* dst, const char16_t* src, int n);
// A new[] copy; the caller deletes it with delete[].
char16_t* DuplicateWide(const char16_t* text);
void AppendWide(char16_t* dst, const char16_t* src);
// n is dst's size in units including the terminator; always terminates.
void AppendWideN(char16_t* dst, const char16_t* src, int n);
void AppendAsciiToWide(char16_t* dst, const char* ascii);
void WidenAscii(char16_t* dst, const char* ascii);
void WidenAsciiN(char16_t* dst, const char* ascii, int n);
void CopyAsciiToWide(char16_t* dst, const char* ascii);
void NarrowWide(char* dst, const char16_t* src);
void NarrowWideAsciiOnly(char* dst, const char16_t* src);
char16_t WideCharLowByte(char16_t unit);
int CompareWide(const char16_t* a, const char16_t* b);
int CompareWideNoCase(const char16_t* a, const char16_t* b);
int CompareWideNoCaseN(const char16_t* a, const char16_t* b, int n);
// Byte texts compared without regard to ASCII case, over at most n bytes (n < 0: whole texts).
int CompareBytesNoCase(const char* a, const char* b, int n = -1);
// Whether two byte texts are the same but for ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);
char16_t UpperWideChar(char16_t unit);
char16_t FoldWideChar(char16_t unit);
bool IsWideSpace(char16_t unit);
bool IsWideDigit(char16_t unit);
int ParseWideInt(const char16_t* text);
int ParseWideHex(const char16_t* text);
// dst needs 12 units; every value, INT32_MIN included, is written exactly.
void FormatWideInt(int value, char16_t* dst, int base);
char16_t* DecodeUtf8(char16_t* dst, const char* src, int n);
int EncodeUtf8(char* dst, const char16_t* src, int n);
bool CanBreakBetween(char16_t previous, char16_t next);
int FindTextNoCase(const char16_t* word, const char16_t* text);

// The good-suffix shift of each position of a Boyer-Moore pattern (already case-folded), for the
// searches of wide and byte texts alike.
template <typename Unit>
std::vector<int> GoodSuffixShifts(const Unit* x, int m) {
  std::vector<int> suff(static_cast<size_t>(m)), goodSuffix(static_cast<size_t>(m), m);
  suff[m - 1] = m;
  int g = m - 1, f = m - 1;
  for (int i = m - 2; i >= 0; --i) {
    if (i > g && suff[i + m - 1 - f] < i - g) {
      suff[i] = suff[i + m - 1 - f];
    } else {
      if (i < g) g = i;
      f = i;
      while (g >= 0 && x[g] == x[g + m - 1 - f]) --g;
      suff[i] = f - g;
    }
  }
  for (int i = m - 1, j = 0; i >= 0; --i)
    if (suff[i] == i + 1)
      for (; j < m - 1 - i; ++j)
        if (goodSuffix[j] == m) goodSuffix[j] = m - 1 - i;
  for (int i = 0; i <= m - 2; ++i) goodSuffix[m - 1 - suff[i]] = m - 1 - i;
  return goodSuffix;
}

// Each byte becomes the UTF-16 unit of the same value (0x00-0xFF).
std::u16string WidenBytes(std::string_view text);
// A number in decimal digits.
std::u16string DecimalText(int value);
