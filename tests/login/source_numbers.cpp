/*
 * Walks the source tree and collects the numbers a regular expression captures, so tests can check
 * a data set against them.
 */
#include "login/source_numbers.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace logintest {

std::set<uint32_t> NumbersInSources(const char* pattern) {
  const std::regex number(pattern);
  std::set<uint32_t> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KZ_SOURCE_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // The first group must capture decimal digits, as stoul throws without a leading number; the
    // set drops repeats.
    for (std::sregex_iterator it(s.begin(), s.end(), number), end; it != end; ++it)
      found.insert(static_cast<uint32_t>(std::stoul((*it)[1].str())));
  }
  return found;
}

}  // namespace logintest
