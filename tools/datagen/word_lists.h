// Writers of the two word lists the player edits: "kzbscene.lst" (obscene words) and "ignore.lst".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct IgnoredCharacter {
  std::string name;
  uint32_t serial;
};

// Each word as its UTF-16 units plus 13, ended by an encoded line feed.
std::vector<uint8_t> ObsceneWordListBytes(const std::vector<std::u16string>& words);
// 34-byte records: the name in a zero-padded 30-byte field, then the serial.
std::vector<uint8_t> IgnoreListBytes(const std::vector<IgnoredCharacter>& entries);

// A few sample words and ignored characters.
bool WriteWordListFiles(const std::string& folder);

}  // namespace datagen
