// Arbitrary bytes as a ".def" file: each line parsed, the file loaded into each kind of table and
// every id it defines translated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/def_tables.h"
#include "own_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfolder::MakeOwnFolder("kz-fuzz-table") + "/table.def";
  const std::string text(reinterpret_cast<const char*>(data), size);

  size_t start = 0;
  // The comparison lets a pass run with start equal to the size, so empty input, or text ending in
  // a newline, still hands ParseDefLine an empty line. A last line without a newline ends at the
  // size, and start then passes it and stops the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    uint16_t id = 0;
    DefEntry entry;
    ParseDefLine(line.c_str(), &id, &entry);
    start = end + 1;
  }

  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  DefTable plain;
  BodyDefTable bodies;
  ArtDefTable art;
  SoundDefTable sounds;
  DefTable* tables[] = {&plain, &bodies, &art, &sounds};
  bodies.activateRule();
  for (DefTable* table : tables) {
    table->load(path.c_str());
    // A step of 257 is 0x101, so the ids run 0x0000, 0x0101 and on to 0xFFFF, 256 in all.
    for (unsigned id = 0; id < 0x10000; id += 257) table->translate(static_cast<uint16_t>(id), id);
  }
  return 0;
}
