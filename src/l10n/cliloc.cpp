/*
 * Turns a text number into its words and fills the placeholders in them. Record bytes are merged
 * into a map of UTF-8 texts keyed by number, a lookup decodes one text through a shared buffer,
 * and substitution walks the decoded text and builds a new one. Substitution can itself look up
 * further texts, for a number written in a placeholder or in an argument. The table is a single
 * global; a GetCliloc call that finds none starts the language loading.
 */
#include "l10n/cliloc.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/file_manager.h"
#include "base/report.h"
#include "l10n/language.h"
#include "settings/name_rules.h"

namespace {

std::unique_ptr<MegaCliloc> g_megaCliloc;

// Decoded texts pass through one buffer; a text keeps at most kLookupUnits - 2 characters.
constexpr int kLookupUnits = 8192;
char16_t g_lookupBuffer[kLookupUnits];

constexpr int32_t kMinReference = 500000;
constexpr int32_t kMaxReference = 1999999;
constexpr int32_t kFilteredMessage = 1072305;

// For these numbers TID inserts an argument such as "#1041522" as written instead of looking the
// number up.
const int32_t kLiteralArgumentMessages[] = {1041473, 1041509, 1041601, 1043305, 1046414, 1050045, 1060802,
                                            1060804, 1060805, 1060806, 1061112, 1061639, 1062449, 1062452,
                                            1062453, 1062454, 1062481, 1062498, 1070722, 1072305};

uint32_t ReadLE(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  // Starts at the highest byte so that each step shifts the earlier ones up: bytes 34 12 give
  // 0x12, then 0x1234.
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

WideString ErrorText(const char* prefix, int32_t number) {
  WideString text(prefix);
  text.appendInt(number);
  return text;
}

// "prefix" then "%d : %d".
void SetTidError(WideString& result, const char* prefix, int32_t read, int32_t number) {
  char pair[32];
  std::snprintf(pair, sizeof pair, "%d : %d", read, number);
  result.assign(nullptr);
  result.assignAscii(prefix);
  WideString tail(pair);
  result.appendString(tail);
}

bool IsReference(int32_t number) { return number >= kMinReference && number <= kMaxReference; }

}  // namespace

void MegaCliloc::load(const char* path) {
  FILE* stream = FileManager::openFile(path, "rb");
  if (!stream) {
    ReportError("Couldn't open file (%s)!", path ? path : "");
    return;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t got;
  while ((got = FileManager::readFile(block, 1, sizeof block, stream)) > 0) bytes.insert(bytes.end(), block, block + got);
  FileManager::closeFile(stream);
  loadBytes(bytes.data(), bytes.size());
}

void MegaCliloc::loadBytes(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 6, kRecordHeader = 7;
  if (!data || size < kHeader) return;
  size_t at = kHeader;
  // A record cut short by the end of the data is not stored, and nothing follows it.
  while (size - at >= kRecordHeader) {
    int32_t number = static_cast<int32_t>(ReadLE(data + at, 4));
    // A record header is a 4-byte number, one byte that is stepped over, and a 2-byte length at
    // offset 5.
    size_t length = ReadLE(data + at + 5, 2);
    at += kRecordHeader;
    if (length > size - at) return;
    size_t kept = std::min(length, kMaxTextBytes);
    // Texts are terminated where they are held, so an embedded NUL ends one early.
    m_texts[number].assign(reinterpret_cast<const char*>(data + at), kept);
    // Moves on by the full length, not the kept one, or the rest of a text over 4080 bytes would
    // be read as the next record header.
    at += length;
  }
}

WideString MegaCliloc::lookup(int32_t number, bool emptyWhenMissing) const {
  auto found = m_texts.find(number);
  if (found == m_texts.end())
    return emptyWhenMissing ? WideString(u"") : ErrorText("Error (MegaCliloc) : StringId Not Found : ", number);
  DecodeUtf8(g_lookupBuffer, found->second.c_str(), kLookupUnits - 1);
  g_lookupBuffer[kLookupUnits - 1] = 0;
  return WideString(g_lookupBuffer);
}

void CreateMegaCliloc() { g_megaCliloc = std::make_unique<MegaCliloc>(); }
void DestroyMegaCliloc() { g_megaCliloc.reset(); }
MegaCliloc* GetMegaCliloc() { return g_megaCliloc.get(); }

WideString& GetCliloc(WideString& result, int32_t number, bool emptyWhenMissing) {
  if (!g_megaCliloc) InitLanguage();
  // InitLanguage returns at once when it has already begun, which can leave no table yet; an empty
  // one keeps the lookup below from using null.
  if (!g_megaCliloc) CreateMegaCliloc();
  result = g_megaCliloc->lookup(number, emptyWhenMissing);
  return result;
}

std::u16string GetCliloc(uint32_t number) {
  WideString text;
  GetCliloc(text, static_cast<int32_t>(number), false);
  return text.c_str() ? std::u16string(text.c_str()) : std::u16string();
}

bool IsLiteralArgumentMessage(int32_t number) {
  return std::find(std::begin(kLiteralArgumentMessages), std::end(kLiteralArgumentMessages), number) !=
         std::end(kLiteralArgumentMessages);
}

void FormatCliloc(WideString& text, const char16_t* arguments, int32_t number, ClilocTrailingTab trailingTab) {
  if (!arguments || !arguments[0]) return;
  std::u16string copy(arguments);
  // The pieces point into this copy, whose TABs become terminators, so the copy must not be
  // resized while they are in use.
  std::vector<const char16_t*> pieces{copy.data()};
  for (size_t i = 0; i < copy.size() && pieces.size() < kMaxClilocArguments; ++i) {
    if (copy[i] != u'\t') continue;
    copy[i] = 0;
    // With AddsNothing, "3\t" yields one piece, "3"; with the other rule a second, empty piece
    // points at the copy's own terminator.
    if (i + 1 < copy.size() || trailingTab == ClilocTrailingTab::EndsAnEmptyArgument) {
      pieces.push_back(copy.data() + i + 1);
    }
  }
  TID(text, pieces.data(), static_cast<int>(pieces.size()), number);
}

void TID(WideString& text, const char16_t* const* arguments, int count, int32_t number) {
  bool literal = IsLiteralArgumentMessage(number);
  bool filtered = number == kFilteredMessage;
  std::u16string source = text.c_str() ? text.c_str() : u"";
  WideString result(u"");
  // Declared outside the loop because tokenText may point into it until the append.
  WideString token;
  std::vector<char16_t> filterBuffer;
  size_t i = 0;
  while (i < source.size()) {
    char16_t c = source[i];
    // A tilde after a backslash is ordinary text; both characters reach the result.
    if (c != u'~' || (i > 0 && source[i - 1] == u'\\')) {
      result.appendChar(c);
      ++i;
      continue;
    }
    size_t at = i + 1;
    const char16_t* tokenText = nullptr;
    if (at < source.size() && source[at] == u'#') {
      int32_t reference = ParseWideInt(source.c_str() + at + 1);
      // A bad number abandons the work so far: the error text replaces the whole message.
      if (!IsReference(reference)) return SetTidError(text, "Error (TID): Token Out of Range : ", reference, number);
      tokenText = GetCliloc(token, reference, false).c_str();
    } else {
      int32_t index = ParseWideInt(source.c_str() + at);
      if (index < 1 || index > count) return SetTidError(text, "Error (TID): Token Out of Range : ", index, number);
      tokenText = arguments[index - 1];
      if (tokenText && tokenText[0] == u'#' && !literal) {
        int32_t reference = ParseWideInt(tokenText + 1);
        if (!IsReference(reference))
          return SetTidError(text, "Error (TID): Provided Token Out of Range : ", reference, number);
        tokenText = GetCliloc(token, reference, false).c_str();
      }
    }
    if (!tokenText) tokenText = u"";
    if (filtered) {
      // The filter works on a writable copy, and the + 1 brings the terminator along.
      filterBuffer.assign(tokenText, tokenText + GetWideLength(tokenText) + 1);
      FilterObsceneWordsWide(filterBuffer.data());
      tokenText = filterBuffer.data();
    }
    // Only source is scanned, so tildes inside an inserted text are never taken as placeholders.
    result.append(tokenText);
    // The rest of the placeholder only names it: skip to and past the closing tilde.
    size_t close = source.find(u'~', at);
    i = close == std::u16string::npos ? source.size() : close + 1;
  }
  text = result;
}
