// Arbitrary bytes as a language string file, and as IFF data walked block by block to any depth:
// nothing may be read outside the buffer, and every lookup must stay within what was stored.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "l10n/iff_reader.h"
#include "l10n/string_file.h"

namespace {

void WalkAll(IffReader& reader, int depth) {
  int guard = 0;
  while (!reader.atEnd() && ++guard < 4096) {
    uint32_t tag = reader.peekTag();
    if (depth < 16 && reader.enterForm(0)) {
      WalkAll(reader, depth + 1);
      reader.exitForm();
      continue;
    }
    if (!reader.enterChunk(tag)) break;
    char text[8];
    reader.readString(text, sizeof text);
    reader.readInt32();
    reader.exitChunk(tag);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read one byte past it is caught.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);

  StringFile file;
  if (file.parse(exact.get(), size)) {
    for (int32_t i = -1; i < 64; ++i) file.getString(i);
    file.getString(file.count());
    int32_t index;
    for (int32_t value : {-1, 0, 1, 1000, 0x7FFFFFFF}) file.findInRange(value, index);
  }

  IffReader reader(exact.get(), size);
  if (reader.enterForm(0)) WalkAll(reader, 1);
  return 0;
}
