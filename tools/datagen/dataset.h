// The synthetic data set: a folder of small files in every format the client reads. Each format has
// its own writer (one file per format in this folder); WriteDataSet calls them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Writes bytes to folder/name, creating folders on the way; false on failure.
bool WriteFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes);
bool WriteTextFile(const std::string& folder, const std::string& name, const std::string& text);

// Little-endian appenders for file formats.
void PutU8(std::vector<uint8_t>& out, uint8_t value);
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);

// Writes the whole data set into the folder; false when any writer fails.
bool WriteDataSet(const std::string& folder);

}  // namespace datagen
