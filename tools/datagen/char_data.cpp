// "chardata.mul" (text hues per character slot) and "speech.mul" (speech keywords).
#include "datagen/char_data.h"

#include "datagen/dataset.h"

namespace datagen {

// The result is always 31 bytes: seven for the header, whose string terminator is not copied, then
// twelve two-byte hues.
std::vector<uint8_t> CharDataBytes(const std::array<uint16_t, 6>& speech, const std::array<uint16_t, 6>& emote) {
  const std::string header = " ver 1\n";
  std::vector<uint8_t> out(header.begin(), header.end());
  for (uint16_t hue : speech) PutU16(out, hue);
  for (uint16_t hue : emote) PutU16(out, hue);
  return out;
}

// With no header to tell the forms apart by, the fixed array sizes keep this one at exactly ten
// hues.
std::vector<uint8_t> OldCharDataBytes(const std::array<uint16_t, 5>& speech, const std::array<uint16_t, 5>& emote) {
  std::vector<uint8_t> out;
  for (uint16_t hue : speech) PutU16(out, hue);
  for (uint16_t hue : emote) PutU16(out, hue);
  return out;
}

// Records follow each other with no count, terminator or padding, so a reader finds the next one
// only through the length. {0x0001, "*bank*"} becomes 00 01 00 06 and then the six characters.
std::vector<uint8_t> SpeechKeywordBytes(const std::vector<std::pair<uint16_t, std::string>>& keywords) {
  std::vector<uint8_t> out;
  for (const auto& [id, text] : keywords) {
    PutU8(out, static_cast<uint8_t>(id >> 8));
    PutU8(out, static_cast<uint8_t>(id));
    // The length counts bytes and has 16 bits, so a text must stay below 65536 bytes.
    PutU8(out, static_cast<uint8_t>(text.size() >> 8));
    PutU8(out, static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

// Joining the results with &= still attempts the later files after a failed write; one failure
// makes the result false.
bool WriteCharDataFiles(const std::string& folder) {
  bool ok = WriteFile(folder, "chardata.mul",
                      CharDataBytes({90, 91, 92, 93, 94, 95}, {40, 41, 42, 43, 44, 45}));
  ok &= WriteFile(folder, "Desktop/sample/Sample Shard/KZ Player/chardata.mul",
                  OldCharDataBytes({100, 101, 102, 103, 104}, {50, 51, 52, 53, 54}));
  ok &= WriteFile(folder, "speech.mul",
                  SpeechKeywordBytes({{0x0000, "*guards*"}, {0x0001, "*bank*"}, {0x0002, "*balance*"},
                                      {0x0003, "*vendor buy*"}, {0x0004, "*vendor sell*"}}));
  return ok;
}

}  // namespace datagen
