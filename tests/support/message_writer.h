// Big-endian fields of the messages the test servers write and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/bytes.h"

namespace testsupport {

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v);
}

inline uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

inline uint32_t Get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// A text padded with zeros (or cut) to n bytes.
inline void PutText(Bytes& b, const std::string& text, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// A text after its length in one byte.
inline void PutByteText(Bytes& b, const std::string& text) {
  b.push_back(static_cast<uint8_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
}

// The length word (bytes 1 and 2) of a variable-length message, once it is whole.
inline void SetLength(Bytes& b) {
  b[1] = static_cast<uint8_t>(b.size() >> 8);
  b[2] = static_cast<uint8_t>(b.size());
}

// The message with its length word set.
inline Bytes WithLength(Bytes b) {
  SetLength(b);
  return b;
}

// 0x1C: a line of speech in one-byte characters from `serial` (0xFFFFFFFF: no speaker) whose picture is
// `body`, of the speech type given, in the hue and font given, under the speaker's name.
inline Bytes AsciiSpeech(uint32_t serial, uint16_t body, uint8_t type, uint16_t hue, uint16_t font,
                         const std::string& name, const std::string& text) {
  Bytes m{0x1C, 0, 0};
  Put32(m, serial);
  Put16(m, body);
  m.push_back(type);
  Put16(m, hue);
  Put16(m, font);
  PutText(m, name, 30);
  m.insert(m.end(), text.begin(), text.end());
  m.push_back(0);
  return WithLength(m);
}

// 0x1C: a line of no speaker, which the client shows at the bottom left of the game area and in the
// journal.
inline Bytes SystemLineMessage(const std::string& text) {
  return AsciiSpeech(0xFFFFFFFF, 0xFFFF, 0, 0x03B2, 3, "System", text);
}

// A serial or id as the test servers' logs write it: "0x0000ABCD".
inline std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A message's bytes as the test servers' logs write them: "D7 00 0F ...".
inline std::string HexBytes(const Bytes& m) {
  std::string out;
  char byte[4];
  for (uint8_t b : m) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    if (!out.empty()) out += ' ';
    out += byte;
  }
  return out;
}

}  // namespace testsupport
