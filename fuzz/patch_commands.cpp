// Arbitrary bytes as a "verinfo" and a command line of any kind: the first byte splits the input.
// Each input runs inside a sandbox folder of its own making, entered for the command and left
// again, so the fuzzer's corpus and everything else around it are out of reach; the sandbox is
// removed when the process ends. A file beside the client's folder must never change, whatever the
// command names. A "changepatchnumber" may only change the numbers of entries with the name: every
// line that does not carry the name must come back byte for byte, and the file keeps its line count.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "shell/patch.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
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

// <temp>/kz-fuzz-patch-<random>/ holds "outside.txt" and the client's folder "client/".
struct Sandbox {
  fs::path root, client, outside;
  Sandbox() {
    root = fs::temp_directory_path() / ("kz-fuzz-patch-" + std::to_string(std::random_device()()));
    client = root / "client";
    outside = root / "outside.txt";
    fs::create_directories(client / "data");
  }
  ~Sandbox() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

const char* const kOutside = "outside, never to change";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sandbox sandbox;
  if (size < 2) return 0;
  const size_t split = 1 + data[0] % (size - 1);
  const std::string verinfo(reinterpret_cast<const char*>(data + 1), split - 1);
  std::string line(reinterpret_cast<const char*>(data + split), size - split);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';

  WriteAll(sandbox.outside, kOutside);
  WriteAll(sandbox.client / "verinfo", verinfo);
  WriteAll(sandbox.client / "art.mul", "old");
  WriteAll(sandbox.client / "art.new", "new");

  const fs::path previous = fs::current_path();
  fs::current_path(sandbox.client);
  RunPatchCommand(line);
  fs::current_path(previous);

  if (ReadAll(sandbox.outside) != kOutside) std::abort();
  if (!fs::is_directory(sandbox.client)) std::abort();

  std::istringstream words(line);
  std::string command, name;
  words >> command >> name;
  if (::strcasecmp(command.c_str(), "changepatchnumber") != 0 || name.empty()) return 0;
  const std::string after = ReadAll(sandbox.client / "verinfo");
  if (Lines(after) != Lines(verinfo)) std::abort();
  if (WithoutName(after, name) != WithoutName(verinfo, name)) std::abort();
  if (fs::exists(sandbox.client / "verinfo.new")) std::abort();
  return 0;
}
