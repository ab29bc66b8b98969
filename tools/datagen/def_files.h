// Substitution files (".def"): lines "id {substitute, ...} number", '#' comments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct DefLine {
  int id;
  std::vector<int> substitutes;
  int number;
};

// The lines as text (CRLF line ends, as such files were written).
bool WriteDefFile(const std::string& folder, const std::string& name, const std::vector<DefLine>& lines);

// The ten tables of an installation, with a few harmless entries each.
bool WriteDefFiles(const std::string& folder);

}  // namespace datagen
