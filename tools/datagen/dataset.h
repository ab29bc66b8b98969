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

// Little-endian into bytes already in place: a buffer sized beforehand, or a field filled in later.
// Large tables are written this way, as one append per value costs a library call each.
inline void StoreU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Little-endian appenders for file formats. Every record of the data set is built of them, so they
// stay inline and grow the buffer once a value.
inline void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

inline void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  const size_t at = out.size();
  out.resize(at + 2);
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  const size_t at = out.size();
  out.resize(at + 4);
  StoreU32(out.data() + at, value);
}

// Writes the whole data set into the folder; false when any writer fails.
bool WriteDataSet(const std::string& folder);

}  // namespace datagen
