// Arbitrary bytes as the digital music configuration text: every listed number has at least one entry,
// and no entry is empty or holds a space or a line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/music_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const MusicConfig config = ParseMusicConfig(text);
  for (const auto& [number, entries] : config) {
    if (entries.empty()) std::abort();
    for (const std::string& entry : entries) {
      if (entry.empty() || entry.find_first_of(" \n") != std::string::npos) std::abort();
    }
  }
  return 0;
}
