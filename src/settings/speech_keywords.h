// The speech keywords of "speech.mul": texts the server recognises in typed speech, by keyword id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpeechKeyword {
  std::string text;
  uint16_t id;
};

// Reads "speech.mul" along the search paths; an absent file leaves no keywords.
void LoadSpeechKeywords();
void FreeSpeechKeywords();
// The records of a file image, in file order: {u16 id, u16 length n (both big-endian), n bytes}. A
// record that does not fit in what is left ends the reading.
std::vector<SpeechKeyword> ParseSpeechKeywords(const uint8_t* data, size_t size);
const std::vector<SpeechKeyword>& GetSpeechKeywords();
// Puts a table in place of the file's (tests).
void UseSpeechKeywords(std::vector<SpeechKeyword> keywords);
