// Writers of the per-character files of the client core: "chardata.mul" in both of its forms and
// the speech keyword file "speech.mul".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

// " ver 1\n", six speech hues, six emote hues (little-endian).
std::vector<uint8_t> CharDataBytes(const std::array<uint16_t, 6>& speech, const std::array<uint16_t, 6>& emote);
// The older form: five speech hues, five emote hues, no header (20 bytes).
std::vector<uint8_t> OldCharDataBytes(const std::array<uint16_t, 5>& speech, const std::array<uint16_t, 5>& emote);
// Records {id, length, text} with both numbers big-endian.
std::vector<uint8_t> SpeechKeywordBytes(const std::vector<std::pair<uint16_t, std::string>>& keywords);

// "chardata.mul" in the current form along the search paths, the older form in the sample
// character's folder, and a few speech keywords.
bool WriteCharDataFiles(const std::string& folder);

}  // namespace datagen
