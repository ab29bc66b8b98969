/*
 * Two growable strings, ByteString for bytes and WideString for UTF-16 units, beside free
 * functions on zero-terminated arrays. Each string owns one malloc block, and its capacity counts
 * the terminator. Growing for an append or assignment fills a new block before the old one is
 * freed, so the source may lie in the string itself. The free functions convert, compare, parse,
 * format and search, and leave it to the caller to provide large enough buffers. WidenAscii
 * zero-extends bytes from 0x80 up while CopyAsciiToWide sign-extends them, so text must be
 * compared in the form it was stored in.
 */
#include "base/strings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/report.h"

namespace {

// The result is never null, since OnOutOfMemory does not return. The units are uninitialised, and
// the block must go back through std::free.
template <typename T>
T* AllocUnits(int32_t count) {
  void* memory = std::malloc(static_cast<size_t>(count) * sizeof(T));
  if (!memory) OnOutOfMemory();
  return static_cast<T*>(memory);
}

// Stands in for the text when there is no buffer or an index is out of range.
const char16_t kZeroUnit = 0;

}  // namespace

// ---- ByteString

ByteString::ByteString() = default;

ByteString::ByteString(const char* text) {
  // A null text leaves the string without a buffer; copying such a string takes this path too.
  if (!text) return;
  int32_t length = static_cast<int32_t>(std::strlen(text));
  // The growth step also provides the room for the terminator, so it must be at least 1.
  m_capacity = length + m_growthStep;
  m_buffer = AllocUnits<char>(m_capacity);
  std::memcpy(m_buffer, text, static_cast<size_t>(length) + 1);
  m_length = length;
}

ByteString::ByteString(const ByteString& other) : ByteString(other.m_buffer) {}

ByteString& ByteString::operator=(const ByteString& other) {
  if (this != &other) assign(other.m_buffer);
  return *this;
}

ByteString::~ByteString() {
  std::free(m_buffer);
  m_buffer = nullptr;
}

char* ByteString::append(const char* text) {
  if (!text || !*text) return m_buffer;
  int32_t added = static_cast<int32_t>(std::strlen(text));
  // The 1 is the terminator: with a length of 5 and 3 bytes to add, a capacity of 9 is enough and
  // 8 is not.
  if (m_capacity < m_length + added + 1) {
    int32_t capacity = m_length + added + m_growthStep;
    char* buffer = AllocUnits<char>(capacity);
    if (m_buffer) std::memcpy(buffer, m_buffer, static_cast<size_t>(m_length));
    std::memcpy(buffer + m_length, text, static_cast<size_t>(added) + 1);
    std::free(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
  } else {
    // memmove, because text may point into this very buffer and overlap the bytes being written.
    std::memmove(m_buffer + m_length, text, static_cast<size_t>(added) + 1);
  }
  m_length = static_cast<int32_t>(std::strlen(m_buffer));
  return m_buffer;
}

ByteString& ByteString::assign(const char* text) {
  if (!text) {
    // Null empties the string but keeps its buffer and capacity for reuse.
    if (m_buffer) m_buffer[0] = 0;
    m_length = 0;
    return *this;
  }
  int32_t length = static_cast<int32_t>(std::strlen(text));
  if (m_capacity < length + 1) {
    // The source may lie inside the old buffer: copy before freeing it.
    int32_t capacity = length + m_growthStep;
    char* buffer = AllocUnits<char>(capacity);
    std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    std::free(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
  } else {
    std::memmove(m_buffer, text, static_cast<size_t>(length) + 1);
  }
  m_length = length;
  return *this;
}

ByteString& ByteString::appendText(const char* text) {
  append(text);
  return *this;
}

ByteString& ByteString::appendInt(int32_t value) {
  char digits[256];
  std::snprintf(digits, sizeof digits, "%d", value);
  append(digits);
  return *this;
}

// ---- WideString

WideString::WideString() {
  // One unit for the terminator, so a default string has a buffer to read, unlike one built from a
  // null UTF-16 text.
  m_buffer = AllocUnits<char16_t>(1);
  m_buffer[0] = 0;
  m_capacity = 1;
}

WideString::WideString(const WideString& other) : WideString(other.m_buffer) {}

WideString::WideString(const char16_t* text) {
  if (!text) return;
  int32_t length = GetWideLength(text);
  m_capacity = length + 1;
  m_buffer = AllocUnits<char16_t>(m_capacity);
  std::memcpy(m_buffer, text, (static_cast<size_t>(length) + 1) * sizeof(char16_t));
  m_length = length;
}

WideString::WideString(const char* ascii) {
  int32_t length = ascii ? static_cast<int32_t>(std::strlen(ascii)) : 0;
  m_capacity = length + 1;
  m_buffer = AllocUnits<char16_t>(m_capacity);
  // Zero-extends: byte 0xE9 becomes 0x00E9. A null text gives an empty string that still has a
  // buffer.
  WidenAscii(m_buffer, ascii ? ascii : "");
  m_length = length;
}

WideString::~WideString() {
  std::free(m_buffer);
  m_buffer = nullptr;
}

// Sets the capacity to exactly this many units, which must be at least m_length + 1: the old text
// is copied without its terminator and a new one is written behind it.
void WideString::reserveExact(int32_t units) {
  char16_t* buffer = AllocUnits<char16_t>(units);
  if (m_buffer) std::memcpy(buffer, m_buffer, static_cast<size_t>(m_length) * sizeof(char16_t));
  buffer[m_length] = 0;
  std::free(m_buffer);
  m_buffer = buffer;
  m_capacity = units;
}

char16_t* WideString::append(const char16_t* text) {
  if (!text || !*text) return m_buffer;
  int32_t added = GetWideLength(text);
  if (m_capacity < m_length + added + 1) {
    int32_t capacity = m_length + added + m_growthStep;
    char16_t* buffer = AllocUnits<char16_t>(capacity);
    if (m_buffer) std::memcpy(buffer, m_buffer, static_cast<size_t>(m_length) * sizeof(char16_t));
    std::memcpy(buffer + m_length, text, (static_cast<size_t>(added) + 1) * sizeof(char16_t));
    std::free(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
  } else {
    std::memmove(m_buffer + m_length, text, (static_cast<size_t>(added) + 1) * sizeof(char16_t));
  }
  m_length += added;
  return m_buffer;
}

WideString& WideString::appendText(const char16_t* text) {
  append(text);
  return *this;
}

WideString& WideString::appendString(const WideString& other) {
  // Appending a string to itself works from a copy, so the source stays unchanged while this
  // buffer is extended or replaced.
  if (&other == this) {
    WideString copy(other);
    append(copy.m_buffer);
  } else {
    append(other.m_buffer);
  }
  return *this;
}

WideString& WideString::appendInt(int32_t value) {
  char digits[256];
  std::snprintf(digits, sizeof digits, "%d", value);
  char16_t wide[256];
  WidenAscii(wide, digits);
  append(wide);
  return *this;
}

WideString& WideString::appendChar(char16_t unit) {
  // Makes room for just the unit and the terminator, without the growth step, so a run of calls on
  // a full buffer reallocates each time.
  if (m_capacity < m_length + 2) reserveExact(m_length + 2);
  m_buffer[m_length++] = unit;
  m_buffer[m_length] = 0;
  return *this;
}

WideString& WideString::assign(const char16_t* text) {
  if (!text) {
    if (m_buffer) m_buffer[0] = 0;
    m_length = 0;
    return *this;
  }
  int32_t length = GetWideLength(text);
  if (m_capacity < length + 1) {
    // The source may lie inside the old buffer: copy before freeing it.
    int32_t capacity = length + m_growthStep;
    char16_t* buffer = AllocUnits<char16_t>(capacity);
    std::memcpy(buffer, text, (static_cast<size_t>(length) + 1) * sizeof(char16_t));
    std::free(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
  } else {
    std::memmove(m_buffer, text, (static_cast<size_t>(length) + 1) * sizeof(char16_t));
  }
  m_length = length;
  return *this;
}

WideString& WideString::operator=(const WideString& other) {
  if (this != &other) assign(other.m_buffer);
  return *this;
}

WideString& WideString::assignInt(int32_t value) {
  // Emptied first, as appendInt writes behind m_length; the buffer is reused when it is large
  // enough.
  m_length = 0;
  if (m_buffer) m_buffer[0] = 0;
  return appendInt(value);
}

WideString& WideString::assignAscii(const char* ascii) {
  if (!ascii) return assign(nullptr);
  std::vector<char16_t> wide(std::strlen(ascii) + 1);
  // Sign-extends: byte 0xE9 becomes 0xFFE9, the form isPrefixOfAscii and startsWithAscii compare
  // with.
  CopyAsciiToWide(wide.data(), ascii);
  return assign(wide.data());
}

WideString& WideString::prepend(const WideString& other) {
  // The length of the front part is read before m_length changes, and both parts are copied before
  // the old block is freed, so a string can be prepended to itself.
  int32_t front = other.m_length;
  int32_t capacity = front + m_length + m_growthStep;
  char16_t* buffer = AllocUnits<char16_t>(capacity);
  if (other.m_buffer) std::memcpy(buffer, other.m_buffer, static_cast<size_t>(front) * sizeof(char16_t));
  if (m_buffer) std::memcpy(buffer + front, m_buffer, static_cast<size_t>(m_length) * sizeof(char16_t));
  m_length += front;
  buffer[m_length] = 0;
  std::free(m_buffer);
  m_buffer = buffer;
  m_capacity = capacity;
  return *this;
}

bool WideString::equalsNoCase(const WideString& other) const {
  return CompareWideNoCase(m_buffer ? m_buffer : &kZeroUnit, other.m_buffer ? other.m_buffer : &kZeroUnit) == 0;
}

// True when ascii begins with this whole string: "ab" matches "abc", but "abcd" does not. An empty
// string that has a buffer matches any text.
bool WideString::isPrefixOfAscii(const char* ascii) const {
  if (!m_buffer || !ascii) return false;
  for (int32_t i = 0; i < m_length; ++i) {
    if (m_buffer[i] != static_cast<char16_t>(static_cast<signed char>(ascii[i]))) return false;
    // Reached only when both units are equal, so a zero unit inside the string stops the loop
    // before ascii is read past its end.
    if (!ascii[i]) return false;
  }
  return true;
}

// The reverse test: all of ascii must be found at the front of this string, so an empty ascii
// matches whenever there is a buffer.
bool WideString::startsWithAscii(const char* ascii) const {
  if (!m_buffer || !ascii) return false;
  for (int32_t i = 0; ascii[i]; ++i) {
    if (i >= m_length || m_buffer[i] != static_cast<char16_t>(static_cast<signed char>(ascii[i]))) return false;
  }
  return true;
}

const char16_t* WideString::charAt(unsigned index) const {
  // A negative index arrives here as a huge unsigned one, so it gets the zero unit as well.
  if (m_buffer && index < static_cast<unsigned>(m_length)) return m_buffer + index;
  return &kZeroUnit;
}

// Goes by the first unit, not by m_length, so a zero unit at the front counts as empty.
bool WideString::isEmpty() const { return !m_buffer || m_buffer[0] == 0; }

void WideString::toUpper() {
  for (int32_t i = 0; i < m_length; ++i)
    if (m_buffer[i] >= u'a' && m_buffer[i] <= u'z') m_buffer[i] = static_cast<char16_t>(m_buffer[i] - 0x20);
}

void WideString::toLower() {
  for (int32_t i = 0; i < m_length; ++i)
    if (m_buffer[i] >= u'A' && m_buffer[i] <= u'Z') m_buffer[i] = static_cast<char16_t>(m_buffer[i] + 0x20);
}

void WideString::toTitleCase() {
  for (int32_t i = 0; i < m_length; ++i) {
    char16_t before = i ? m_buffer[i - 1] : 0;
    // Raises a letter at the start or after one of these separators and leaves the others as they
    // are: "new-haven [EAST" becomes "New-Haven [EAST".
    if (i == 0 || before == u'\n' || before == u' ' || before == u'-' || before == u'[')
      m_buffer[i] = UpperWideChar(m_buffer[i]);
  }
}

void WideString::getTextAfter(char16_t separator, WideString& destination) const {
  // The destination may be this string itself: it is written only once the text is copied out.
  for (int32_t i = 0; m_buffer && i < m_length; ++i) {
    if (m_buffer[i] == separator) {
      // The first separator decides: "a=b=c" taken after '=' yields "b=c".
      WideString rest(m_buffer + i + 1);
      destination.assign(rest.c_str());
      // The loop must end here: when destination is this string, its text and length have just
      // changed.
      return;
    }
  }
  destination.assign(u"");
}

// Reads two decimal numbers from text of the form "[12-34]", giving 12 and 34. Whatever stands
// before the bracket is skipped, and without a bracket both results are 0. The units around the
// dash are expected to be digits and are not checked.
void WideString::parseRange(int& first, int& second) const {
  first = 0;
  second = 0;
  if (!m_buffer) return;
  const char16_t* p = m_buffer;
  while (*p && *p != u'[') ++p;
  if (*p) ++p;
  // Unsigned arithmetic: a long run of digits wraps instead of overflowing.
  uint32_t value = 0;
  for (; *p && *p != u'-'; ++p) value = value * 10u + static_cast<uint32_t>(*p - u'0');
  first = static_cast<int>(value);
  if (*p) ++p;
  value = 0;
  for (; *p && *p != u']'; ++p) value = value * 10u + static_cast<uint32_t>(*p - u'0');
  second = static_cast<int>(value);
}

bool WideString::dropTrailingChar(char16_t unit) {
  if (!m_buffer || m_length == 0 || m_buffer[m_length - 1] != unit) return false;
  m_buffer[--m_length] = 0;
  return true;
}

// Returns a shared string that the next call overwrites, so a caller who needs it longer must copy
// it. The sum is built in a local first, because a or b may be that shared string.
const WideString& ConcatWideStrings(const WideString& a, const WideString& b) {
  static WideString* result = new WideString();  // lives to process end by design
  WideString joined(a);
  joined.appendString(b);
  *result = joined;
  return *result;
}

// ---- UTF-16 arrays

int GetWideLength(const char16_t* text) {
  int length = 0;
  while (text[length]) ++length;
  return length;
}

void CopyWide(char16_t* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// Here n counts text units without the terminator, so dst needs room for n + 1.
void CopyWideN(char16_t* dst, const char16_t* src, int n) {
  if (!dst || !src) return;
  int i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

char16_t* DuplicateWide(const char16_t* text) {
  // The caller owns the copy and frees it with delete[].
  int length = GetWideLength(text);
  char16_t* copy = new char16_t[static_cast<size_t>(length) + 1];
  CopyWide(copy, text);
  return copy;
}

void AppendWide(char16_t* dst, const char16_t* src) { CopyWide(dst + GetWideLength(dst), src); }

// Here n is the whole size of dst, terminator included: with 3 units in dst and an n of 6, up to
// two more are copied and the zero goes to index 5 at the latest. Text in dst already longer than
// n - 1 is cut there.
void AppendWideN(char16_t* dst, const char16_t* src, int n) {
  int i = GetWideLength(dst);
  for (; i < n - 1 && *src; ++i) dst[i] = *src++;
  if (n > 0) dst[i < n ? i : n - 1] = 0;
}

void AppendAsciiToWide(char16_t* dst, const char* ascii) { CopyAsciiToWide(dst + GetWideLength(dst), ascii); }

void WidenAscii(char16_t* dst, const char* ascii) {
  int i = 0;
  for (; ascii[i]; ++i) dst[i] = static_cast<unsigned char>(ascii[i]);
  dst[i] = 0;
}

void WidenAsciiN(char16_t* dst, const char* ascii, int n) {
  if (!dst || !ascii) return;
  int i = 0;
  // As in CopyWideN, the terminator may land on dst[n].
  for (; i < n && ascii[i]; ++i) dst[i] = static_cast<unsigned char>(ascii[i]);
  dst[i] = 0;
}

void CopyAsciiToWide(char16_t* dst, const char* ascii) {
  int i = 0;
  for (; ascii[i]; ++i) dst[i] = static_cast<char16_t>(static_cast<signed char>(ascii[i]));
  dst[i] = 0;
}

void NarrowWide(char* dst, const char16_t* src) {
  int i = 0;
  // Only the low byte survives: unit 0x0141 comes out as 0x41, an 'A'.
  for (; src[i]; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
  dst[i] = 0;
}

// Units from 0x80 up are dropped, not replaced, so the result can be shorter than the source.
void NarrowWideAsciiOnly(char* dst, const char16_t* src) {
  for (; *src; ++src)
    if (*src < 0x80) *dst++ = static_cast<char>(*src);
  *dst = 0;
}

char16_t WideCharLowByte(char16_t unit) { return static_cast<char16_t>(unit & 0xFF); }

namespace {

char16_t LowerAsciiOnly(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

// Compares mapped units and returns -1, 0 or 1 by unit value. A negative n means no limit, so the
// terminator ends the loop; a text that is the beginning of the other sorts first, because its
// zero unit is the smallest.
template <typename Map>
int CompareUnits(const char16_t* a, const char16_t* b, int n, Map map) {
  for (int i = 0; n < 0 || i < n; ++i) {
    char16_t x = map(a[i]), y = map(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

}  // namespace

int CompareWide(const char16_t* a, const char16_t* b) {
  return CompareUnits(a, b, -1, [](char16_t u) { return u; });
}

int CompareWideNoCase(const char16_t* a, const char16_t* b) { return CompareUnits(a, b, -1, LowerAsciiOnly); }

int CompareWideNoCaseN(const char16_t* a, const char16_t* b, int n) {
  // An n of 0 or less is settled here, since CompareUnits would take a negative one as no limit.
  return n <= 0 ? 0 : CompareUnits(a, b, n, LowerAsciiOnly);
}

int CompareBytesNoCase(const char* a, const char* b, int n) {
  for (int i = 0; n < 0 || i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    // The result is the difference of the lowered bytes, not just -1 or 1: "a" against "C" gives
    // 97 - 99 = -2.
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

char16_t UpperWideChar(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

namespace {

// Units at the positions of the old OEM code page, folded to the Latin-1 letters they stood for.
constexpr char16_t kOemFold[][2] = {
    {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE3}, {0x84, 0xE4}, {0x85, 0xE0}, {0x87, 0xE7},
    {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8E, 0xC4}, {0x90, 0xEB},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}, {0x97, 0xF9}, {0x99, 0xD6}, {0x9A, 0xDC},
};

}  // namespace

// Brings the spellings of a letter to one value for searching. The OEM step must come first,
// because its result may be a capital that still has to be lowered: 0x80 becomes 0xC7 and then
// 0xE7.
char16_t FoldWideChar(char16_t unit) {
  for (const auto& pair : kOemFold) {
    if (pair[0] == unit) {
      unit = pair[1];
      break;
    }
  }
  if (unit >= 0x41 && unit <= 0x5A) return static_cast<char16_t>(unit + 0x20);
  if (unit >= 0xC0 && unit <= 0xDD) return static_cast<char16_t>(unit + 0x20);
  // Setting the low bit joins an even unit with the odd one after it: 0x100 and 0x101 both give
  // 0x101.
  if (unit >= 0x100 && unit <= 0x176) return static_cast<char16_t>(unit | 1);
  // Here the pairs begin at an odd unit, so the value is rounded up to even: 0x179 and 0x17A both
  // give 0x17A.
  if (unit >= 0x179 && unit <= 0x17D) return static_cast<char16_t>((unit + 1) & ~1);
  return unit;
}

bool IsWideSpace(char16_t unit) { return unit == u' '; }
bool IsWideDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

namespace {

int HexDigit(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// Unsigned 32-bit arithmetic throughout: too many digits wrap instead of overflowing.
int ParseWideNumber(const char16_t* text, uint32_t base) {
  if (!text) return 0;
  uint32_t value = 0;
  bool negative = false;
  for (; *text; ++text) {
    // Each minus flips the sign: "-12" gives -12 and "--5" gives 5.
    if (*text == u'-') {
      negative = !negative;
      continue;
    }
    if (*text == u'+') continue;
    int digit = base == 16 ? HexDigit(*text) : (IsWideDigit(*text) ? *text - u'0' : -1);
    // Any other character ends the number: "12ab" is 12 in base 10, " 5" is 0, and "0x10" read as
    // hex is 0 because the x stops it.
    if (digit < 0) break;
    value = value * base + static_cast<uint32_t>(digit);
  }
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

int ParseWideInt(const char16_t* text) { return ParseWideNumber(text, 10); }
int ParseWideHex(const char16_t* text) { return ParseWideNumber(text, 16); }

void FormatWideInt(int value, char16_t* dst, int base) {
  if (base < 2 || base > 16) base = 10;
  // Negate in unsigned arithmetic so that INT32_MIN keeps its magnitude.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *dst++ = u'-';
    magnitude = 0u - magnitude;
  }
  char16_t digits[33];
  int count = 0;
  // The body runs at least once, so 0 still yields a digit. Digits come out lowest first and are
  // written back in reverse: -255 in base 16 becomes "-ff".
  do {
    digits[count++] = u"0123456789abcdef"[magnitude % static_cast<uint32_t>(base)];
    magnitude /= static_cast<uint32_t>(base);
  } while (magnitude && count < 32);
  // At most ten digits, the most significant ones: callers size their buffers for a decimal int
  // (sign, ten digits, terminator), whatever the base.
  const int kept = count < 10 ? 0 : count - 10;
  while (count > kept) *dst++ = digits[--count];
  *dst = 0;
}

// Here n is the size of dst in units, terminator included. The result points just behind the last
// unit written, the zero counted: for "ab" with enough room it is dst + 3. A null src leaves an
// empty text and returns dst itself.
char16_t* DecodeUtf8(char16_t* dst, const char* src, int n) {
  if (n <= 0 || !dst) return dst;
  dst[0] = 0;
  if (!src) return dst;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  char16_t* out = dst;
  for (int i = 0; i < n; ++i) {
    unsigned lead = *s;
    unsigned value;
    if (lead < 0x80) {
      value = lead;
      if (lead) ++s;
    } else if (lead < 0xE0) {
      // A sequence cut short by the terminator stops at it instead of reading past it.
      unsigned next = s[1];
      // Two bytes: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      if (!next) { value = 0; ++s; }
      else { value = ((lead - 0xC0) << 6) | (next - 0x80); s += 2; }
    } else {
      // Three bytes: E2 82 AC gives 0xE2000 | 0x80 | 0x2C = 0xE20AC. The 16-bit mask below leaves
      // 0x20AC, which is why the marker bits of the lead are not subtracted here.
      unsigned b1 = s[1];
      unsigned b2 = b1 ? s[2] : 0;
      if (!b1 || !b2) { value = 0; s += b1 ? 2 : 1; }
      else { value = (lead << 12) | ((b1 - 0x80) << 6) | (b2 - 0x80); s += 3; }
    }
    *out++ = static_cast<char16_t>(value & 0xFFFF);
    if (!value) break;
  }
  // Ends a text that filled dst. It is written for shorter texts too, so dst must really have n
  // units.
  dst[n - 1] = 0;
  return out;
}

// With an n of 0 nothing is written and the result is the length of the encoded text with its
// terminator: 'a' and 0xE9 make 1 + 2 + 1 = 4. Otherwise it is the number of bytes written,
// terminator included, or 0 for a null argument or a negative n.
int EncodeUtf8(char* dst, const char16_t* src, int n) {
  if (n == 0) {
    if (!src) return 0;
    int bytes = 1;
    for (; *src; ++src) bytes += *src < 0x80 ? 1 : (*src < 0x800 ? 2 : 3);
    return bytes;
  }
  if (!dst || n < 0) return 0;
  dst[0] = 0;
  if (!src) return 0;
  int i = 0;
  for (; *src; ++src) {
    unsigned u = *src;
    if (u < 0x80) {
      // Room is tested before the first byte of a character in each branch, so a character is
      // written whole or not at all.
      if (!(i < n - 2)) break;
      dst[i++] = static_cast<char>(u);
    } else if (u < 0x800) {
      if (!(i < n - 3)) break;
      dst[i++] = static_cast<char>(0xC0 | (u >> 6));
      dst[i++] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      if (!(i < n - 4)) break;
      dst[i++] = static_cast<char>(0xE0 | (u >> 12));
      dst[i++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      dst[i++] = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  dst[i] = 0;
  return i + 1;
}

namespace {

// Both ends belong to the range; a single unit has first equal to last.
struct UnitRange {
  char16_t first, last;
};

bool InRanges(char16_t unit, const UnitRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (unit >= ranges[i].first && unit <= ranges[i].last) return true;
  return false;
}

constexpr UnitRange kCjkRanges[] = {{0x3000, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}};

// No break after these.
constexpr UnitRange kOpeners[] = {
    {0x22, 0x22}, {0x24, 0x24}, {0x27, 0x27}, {0x28, 0x28}, {0x5B, 0x5B}, {0x5C, 0x5C}, {0x7B, 0x7B},
    {0xA3, 0xA3}, {0xA5, 0xA5}, {0x3008, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C}, {0x300E, 0x300E},
    {0x3010, 0x3010}, {0x3014, 0x3014}, {0xFF04, 0xFF04}, {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B},
    {0xFF5B, 0xFF5B}, {0xFF62, 0xFF62}, {0xFFE1, 0xFFE1}, {0xFFE5, 0xFFE5},
};

// No break before these.
constexpr UnitRange kClosers[] = {
    {0x21, 0x21}, {0x22, 0x22}, {0x25, 0x25}, {0x27, 0x27}, {0x29, 0x29}, {0x2C, 0x2C}, {0x2E, 0x2E},
    {0x3A, 0x3A}, {0x3B, 0x3B}, {0x3F, 0x3F}, {0x5D, 0x5D}, {0x7D, 0x7D}, {0xA2, 0xA2}, {0xB0, 0xB0},
    {0x2030, 0x2030}, {0x2032, 0x2032}, {0x2033, 0x2033}, {0x2103, 0x2103}, {0x3001, 0x3001},
    {0x3002, 0x3002}, {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D},
    {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015}, {0x309B, 0x309E}, {0x30FB, 0x30FB},
    {0x30FD, 0x30FD}, {0x30FE, 0x30FE}, {0xFF01, 0xFF01}, {0xFF05, 0xFF05}, {0xFF09, 0xFF09},
    {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1A}, {0xFF1B, 0xFF1B}, {0xFF1F, 0xFF1F},
    {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D}, {0xFF61, 0xFF61}, {0xFF63, 0xFF65}, {0xFF9E, 0xFF9E},
    {0xFF9F, 0xFF9F}, {0xFFE0, 0xFFE0},
};

// Takes the length from the table's type, so entries can be added without a count to keep in step.
template <size_t N>
bool InTable(char16_t unit, const UnitRange (&table)[N]) {
  return InRanges(unit, table, N);
}

}  // namespace

// Tells whether a line may be broken between two units. The order of the tests matters: after a
// space it may, between two units outside the CJK ranges it may not, and the opener and closer
// tables are asked only when one side is CJK. So a break is allowed between 0x4E00 and 'A', but
// not between 0x4E00 and 0x3002, which is a closer.
bool CanBreakBetween(char16_t previous, char16_t next) {
  if (previous == u' ') return true;
  if (!InTable(previous, kCjkRanges) && !InTable(next, kCjkRanges)) return false;
  if (previous == 0 || next == 0) return true;
  if (InTable(previous, kOpeners)) return false;
  if (InTable(next, kClosers)) return false;
  return true;
}

// Boyer-Moore search that compares both texts through FoldWideChar and returns the index of the
// first match, or -1. An empty word matches at 0. The static table is shared by all calls, so two
// threads must not search at the same time.
int FindTextNoCase(const char16_t* word, const char16_t* text) {
  // Tables sized to the word (the bad-character table covers every unit), so a word of any
  // length is searched without writing past them.
  static std::vector<int> badChar(65536);
  const int m = GetWideLength(word);
  const int n = GetWideLength(text);
  if (m == 0) return 0;
  if (m > n) return -1;
  std::vector<char16_t> x(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) x[i] = FoldWideChar(word[i]);

  // A unit that does not occur in the word lets the search skip the word's whole length.
  std::fill(badChar.begin(), badChar.end(), m);
  // The last unit is left out, or its distance would be 0. Of repeated units the rightmost wins,
  // which gives the smallest shift. For "cab", c gets 2, a gets 1 and the rest keep 3.
  for (int i = 0; i < m - 1; ++i) badChar[x[i]] = m - 1 - i;

  const std::vector<int> goodSuffix = GoodSuffixShifts(x.data(), m);

  for (int j = 0; j <= n - m;) {
    int i = m - 1;
    while (i >= 0 && x[i] == FoldWideChar(text[i + j])) --i;
    if (i < 0) return j;
    // The shift that brings the text's unit under its match in the word: for "cab" with an 'a' in
    // the text at i = 2 it is 1 - 3 + 1 + 2 = 1. It is negative when that match lies to the right
    // of i, and then the good-suffix shift is taken.
    int bad = badChar[FoldWideChar(text[i + j])] - m + 1 + i;
    j += goodSuffix[i] > bad ? goodSuffix[i] : bad;
  }
  return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower accepts only values in the range of unsigned char (or EOF), hence the casts; it
    // follows the current C locale.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::u16string WidenBytes(std::string_view text) {
  std::u16string wide;
  // Taken as unsigned char, so byte 0xE9 widens to 0x00E9 and is not sign-extended.
  for (unsigned char c : text) wide.push_back(c);
  return wide;
}

// The temporary string lives until WidenBytes has returned its own text, so the view into it stays
// valid.
std::u16string DecimalText(int value) { return WidenBytes(std::to_string(value)); }
