/*
 * Turns a line the player says into a single speech message and sends it. SendAsciiSpeechDirect
 * widens 8-bit text and hands it to SendUnicodeSpeech, which puts stars around an emote and offers
 * other lines to MatchSpeechKeywords first. When a keyword pattern fits, that function sends the
 * line itself and the plain form is skipped, so the line goes out once. Both forms begin with
 * WriteHead, in a buffer sized beforehand for the whole message.
 */
#include "text/speech.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "l10n/language.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/speech_keywords.h"
#include "text/speech_messages.h"

namespace {

constexpr int kEmoteSpeech = 2;
constexpr uint8_t kKeywordFlag = 0xC0;
constexpr uint16_t kLargestKeyword = 0xFFF;  // the block carries 12 bits
constexpr size_t kPatternMax = 255;

// Type, hue, font and language fill 9 bytes; the callers count 12 for the head, which leaves 3 for
// what PacketBegin starts.
void WriteHead(std::vector<uint8_t>& m, int type, bool emote) {
  PacketBegin(m, 0xAD);
  PacketWriteU8(m, static_cast<uint32_t>(type));
  PacketWriteU16(m, emote ? g_emoteHue : g_speechHue);
  PacketWriteU16(m, static_cast<uint32_t>(emote ? g_emoteFont : g_speechFont));
  PacketWriteFixedText(m, GetLanguageCode(), 4);
}

// The parameter is unsigned because std::ispunct is undefined for negative values, which bytes
// above 127 would give as plain char.
bool IsBoundary(unsigned char c) { return c == ' ' || std::ispunct(c); }

// The stars choose the test: with none the whole line must be equal, one at an end leaves that end
// open, and two around a word look for it as a whole word. "*bank*" fits "the bank!" but not
// "banker".
bool Matches(const std::string& line, const std::string& pattern) {
  const auto stars = std::count(pattern.begin(), pattern.end(), '*');
  if (stars == 0) return line == pattern;
  if (stars == 1) {
    if (pattern.front() == '*') return line.ends_with(pattern.substr(1));
    return line.starts_with(pattern.substr(0, pattern.size() - 1));
  }
  if (stars > 2 || pattern.size() < 2) return false;
  const std::string word = pattern.substr(1, pattern.size() - 2);
  // A hit inside a longer word does not end the search: in "banker bank" the second place still
  // counts.
  for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    const bool before = at == 0 || IsBoundary(static_cast<unsigned char>(line[at - 1]));
    const size_t end = at + word.size();
    const bool after = end == line.size() || IsBoundary(static_cast<unsigned char>(line[end]));
    if (before && after) return true;
  }
  return false;
}

// Values of 12 bits, two in three bytes, the most significant bit first.
std::vector<uint8_t> PackTwelveBits(const std::vector<uint16_t>& values) {
  std::vector<uint8_t> block;
  for (size_t i = 0; i < values.size(); i += 2) {
    // The values 1 and 0x123 become the bytes 00 11 23; the middle byte joins the low four bits of
    // the first with the high four of the second.
    const uint16_t a = values[i];
    block.push_back(static_cast<uint8_t>(a >> 4));
    if (i + 1 < values.size()) {
      const uint16_t b = values[i + 1];
      block.push_back(static_cast<uint8_t>(((a & 0xF) << 4) | (b >> 8)));
      block.push_back(static_cast<uint8_t>(b));
    } else {
      // A last value without a partner takes two bytes, the final four bits being zero.
      block.push_back(static_cast<uint8_t>((a & 0xF) << 4));
    }
  }
  return block;
}

}  // namespace

size_t EncodeUtf8Counted(char* destination, const char16_t* text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  // The destination needs room for the returned size plus one; a first call with null measures it.
  if (destination) {
    std::copy(out.begin(), out.end(), destination);
    destination[out.size()] = 0;
  }
  return out.size();
}

int MatchSpeechKeywords(const char16_t* text, size_t length, int type) {
  std::string line(EncodeUtf8Counted(nullptr, text, length) + 1, '\0');
  line.resize(EncodeUtf8Counted(line.data(), text, length));
  for (char& c : line) {
    // Only A to Z are folded, so a pattern with capitals in it cannot match.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::vector<uint16_t> numbers;
  for (const SpeechKeyword& k : GetSpeechKeywords()) {
    // A number above 12 bits would name another keyword on the wire.
    if (k.id > kLargestKeyword || k.text.size() > kPatternMax) continue;
    if (Matches(line, k.text)) numbers.push_back(k.id);
  }
  std::sort(numbers.begin(), numbers.end());
  // Several patterns may carry the same number, which is sent once; unique needs the sorted order.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  if (numbers.empty()) return 0;
  // The count of keywords travels as the first 12-bit value. A single keyword 5 is packed as 1, 5
  // into 00 10 05, and the answer is 2.
  numbers.insert(numbers.begin(), static_cast<uint16_t>(numbers.size()));
  const std::vector<uint8_t> block = PackTwelveBits(numbers);
  std::vector<uint8_t> m(12 + block.size() + line.size() + 1);
  // The two top bits mark the keyword form: type 9 goes out as 0xC9.
  WriteHead(m, (type & 0x3F) | kKeywordFlag, (type & 0x3F) == kEmoteSpeech);
  PacketWriteBytes(m, block.data(), block.size());
  PacketWriteBytes(m, line.c_str(), line.size() + 1);
  SendGameMessage(m.data());
  return static_cast<int>(numbers.size());
}

void SendUnicodeSpeech(const char16_t* text, size_t length, int type) {
  std::u16string line(text, length);
  if (type == kEmoteSpeech) {
    line = u"*" + line + u"*";
  } else if (MatchSpeechKeywords(text, length, type) > 0) {
    return;
  }
  std::vector<uint8_t> m(12 + 2 * line.size() + 2);
  WriteHead(m, type, type == kEmoteSpeech);
  for (char16_t u : line) PacketWriteU16(m, u);
  PacketWriteU16(m, 0);
  SendGameMessage(m.data());
}

void SendAsciiSpeechDirect(const char* text, size_t length, int type) {
  std::u16string wide;
  // The cast keeps byte 0xE9 at U+00E9; a signed char would widen to 0xFFE9.
  for (size_t i = 0; i < length; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
  SendUnicodeSpeech(wide.c_str(), wide.size(), type);
}
