// Arbitrary bytes as a "verinfo" and a command line: the first byte splits the input. A
// "changepatchnumber" may only change the numbers of entries with the name: every line that does
// not carry the name must come back byte for byte, and the file keeps its line count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "shell/patch.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n' || c == '\r';
  return n;
}

std::string WithoutName(const std::string& text, const std::string& name) {
  std::string out, line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (line.find(name) == std::string::npos) out += line;
      out += c;
      line.clear();
    } else {
      line += c;
    }
  }
  if (line.find(name) == std::string::npos) out += line;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "kz-fuzz-patch").string();
    std::filesystem::create_directories(f);
    std::filesystem::current_path(f);
    return f;
  }();
  (void)folder;
  if (size < 2) return 0;
  const size_t split = 1 + data[0] % (size - 1);
  const std::string verinfo(reinterpret_cast<const char*>(data + 1), split - 1);
  std::string line(reinterpret_cast<const char*>(data + split), size - split);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  std::ofstream("verinfo", std::ios::binary | std::ios::trunc) << verinfo;
  // Only "verinfo" may change: a "moveandreplacefile" among the inputs names files that do not exist.
  RunPatchCommand("changepatchnumber " + line);
  const std::string after = ReadAll("verinfo");
  std::string name;
  std::istringstream(line) >> name;
  if (name.empty()) return 0;
  if (Lines(after) != Lines(verinfo)) std::abort();
  if (WithoutName(after, name) != WithoutName(verinfo, name)) std::abort();
  if (std::filesystem::exists("verinfo.new")) std::abort();
  return 0;
}
