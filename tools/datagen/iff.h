// IFF files as the language files use them: FORMs and chunks with big-endian sizes, little-endian
// contents, a pad byte after a chunk of odd size; and the two kinds written with it, the language
// list "langcode.iff" and the language string files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

class IffWriter {
 public:
  void beginForm(const char* type);
  void endForm();
  void beginChunk(const char* tag);
  // Ends the chunk and writes its pad byte when its size is odd.
  void endChunk();
  void putBytes(const void* data, size_t size);
  void putString(const std::string& text);  // with its terminator
  void putInt32(int32_t value);             // little-endian
  const std::vector<uint8_t>& bytes() const { return m_out; }

 private:
  void putTag(const char* tag);
  void begin(size_t headerAt);
  size_t end();

  std::vector<uint8_t> m_out;
  std::vector<size_t> m_open;  // where each open block's header starts
};

struct LanguageEntry {
  std::string code;
  int32_t id;
  std::string name;
  std::string country;
};
// FORM DATA / FORM LANG / FORM WIN3 with one CODE chunk per entry.
std::vector<uint8_t> LangCodeBytes(const std::vector<LanguageEntry>& entries);

struct StringFileContents {
  std::string code = "enu";
  int32_t charSize = 1;  // 1: 8-bit TEXT, 2: UTF-16
  std::string internalName;
  std::optional<int32_t> count;  // none: the number of texts
  std::vector<std::u16string> texts;
  // Each optional array is written as a chunk when it is not empty.
  std::vector<int32_t> colours;  // 0xRRGGBB, written as three i32
  std::vector<int32_t> fonts;
  std::vector<std::pair<int32_t, int32_t>> positions;
  std::vector<std::pair<int32_t, int32_t>> times;
  std::vector<std::pair<int32_t, std::vector<int32_t>>> keyLists;  // string index, keys
  // An extra chunk of this tag and size before TEXT (a block the reader skips), when set.
  std::string extraTag;
  size_t extraSize = 0;
};
std::vector<uint8_t> StringFileBytes(const StringFileContents& contents);

// "language/langcode.iff" and the ten string files read at start-up, in English.
bool WriteSampleLanguageFiles(const std::string& folder);
// The names of those string files.
const std::vector<std::string>& StartupStringFileNames();

}  // namespace datagen
