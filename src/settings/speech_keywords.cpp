/*
 * Turns the keyword file's image into a table held for the whole program. Loading replaces the
 * table, and readers get a reference to it, so entries they point at do not outlive the next load,
 * free or replacement.
 */
#include "settings/speech_keywords.h"

#include "base/file_manager.h"

namespace {

std::vector<SpeechKeyword> g_speechKeywords;

uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

std::vector<SpeechKeyword> ParseSpeechKeywords(const uint8_t* data, size_t size) {
  std::vector<SpeechKeyword> keywords;
  size_t offset = 0;
  // offset never passes size, so the unsigned subtraction cannot wrap; a null image gives no
  // keywords.
  while (data && size - offset >= 4) {
    const uint16_t id = ReadBe16(data + offset);
    const size_t length = ReadBe16(data + offset + 2);
    if (size - offset - 4 < length) break;
    keywords.push_back({std::string(reinterpret_cast<const char*>(data + offset + 4), length), id});
    // Bytes 00 05 00 02 'h' 'i' give id 5 with text "hi" and move offset on by 6.
    offset += 4 + length;
  }
  return keywords;
}

void LoadSpeechKeywords() {
  g_speechKeywords.clear();
  char* image = nullptr;
  const int32_t size = FileManager::readWholeFile("speech.mul", &image);
  if (size > 0) g_speechKeywords = ParseSpeechKeywords(reinterpret_cast<const uint8_t*>(image), static_cast<size_t>(size));
  delete[] image;
}

void FreeSpeechKeywords() {
  g_speechKeywords.clear();
  g_speechKeywords.shrink_to_fit();
}

const std::vector<SpeechKeyword>& GetSpeechKeywords() { return g_speechKeywords; }

void UseSpeechKeywords(std::vector<SpeechKeyword> keywords) { g_speechKeywords = std::move(keywords); }
