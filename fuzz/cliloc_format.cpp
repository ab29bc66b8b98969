// Arbitrary text and arguments through the argument substitution: the first input byte picks the
// message number (a literal-argument one or not), the rest is split at the first 0xFFFF unit into
// the text and the TAB-separated arguments, as a server's localised message carries them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "l10n/cliloc.h"

namespace {

void LoadTexts() {
  CreateMegaCliloc();
  // Referenced texts, one of them holding placeholders of its own.
  const uint8_t records[] = {
      2, 0, 0, 0, 1, 0,                                                            // header
      0x20, 0xA1, 0x07, 0, 0, 5, 0, 'h', 'e', 'l', 'l', 'o',                      // 500000
      0x7F, 0x84, 0x1E, 0, 0, 7, 0, '~', '1', '_', 'X', '_', '~', '!',           // 1999999
  };
  GetMegaCliloc()->loadBytes(records, sizeof records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    LoadTexts();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  int32_t number = (data[0] & 1) ? 1072305 : 1000000 + data[0];
  std::u16string units;
  for (size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  size_t split = units.find(u'\xFFFF');
  std::u16string text = units.substr(0, split);
  std::u16string arguments = split == std::u16string::npos ? std::u16string() : units.substr(split + 1);
  // Terminated copies: an embedded 0 ends a text as it would on the wire.
  WideString value(text.c_str());
  FormatCliloc(value, arguments.c_str(), number);
  return 0;
}
