// "kzbscene.lst" and "ignore.lst", the player's word lists.
#include "datagen/word_lists.h"

#include "datagen/dataset.h"

namespace datagen {

// Builds both word lists in memory and passes the bytes to WriteFile. The encoders append field by
// field, so the order of the Put calls is the file layout.
std::vector<uint8_t> ObsceneWordListBytes(const std::vector<std::u16string>& words) {
  std::vector<uint8_t> out;
  for (const std::u16string& word : words) {
    // For example 'd', 0x64, is stored as 0x71.
    for (char16_t unit : word) PutU16(out, static_cast<uint16_t>(unit + 13));
    PutU16(out, u'\n' + 13);
  }
  return out;
}

std::vector<uint8_t> IgnoreListBytes(const std::vector<IgnoredCharacter>& entries) {
  std::vector<uint8_t> out;
  for (const IgnoredCharacter& entry : entries) {
    // The bound of 29 keeps the last byte zero, so a longer name is cut.
    for (size_t i = 0; i < 30; ++i) PutU8(out, i < entry.name.size() && i < 29 ? static_cast<uint8_t>(entry.name[i]) : 0);
    PutU32(out, entry.serial);
  }
  return out;
}

bool WriteWordListFiles(const std::string& folder) {
  bool ok = WriteFile(folder, "kzbscene.lst", ObsceneWordListBytes({u"darn", u"heck", u"blast"}));
  ok &= WriteFile(folder, "ignore.lst", IgnoreListBytes({{"Pest", 0x00001234}, {"Spammer Bob", 0x00005678}}));
  return ok;
}

}  // namespace datagen
