// Writer of the cliloc files ("cliloc.enu", "cliloc.deu"...): the localised texts by number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct ClilocRecord {
  uint32_t number;
  std::string text;  // UTF-8
  uint8_t flag = 0;
};

// A 6-byte header, then number, flag, u16 length and the text of each record, in the order given.
std::vector<uint8_t> ClilocBytes(const std::vector<ClilocRecord>& records);
// folder/"cliloc." + extension.
bool WriteClilocFile(const std::string& folder, const std::string& extension, const std::vector<ClilocRecord>& records);

// The texts of the numbers the client looks up, in English, and a few of them in German.
const std::vector<ClilocRecord>& SampleEnglishTexts();
const std::vector<ClilocRecord>& SampleGermanTexts();
bool WriteSampleClilocFiles(const std::string& folder);

}  // namespace datagen
