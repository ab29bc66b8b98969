// Arbitrary bytes as a server HTML text and its flag word: the parser must stay inside the text, the
// layout must draw only inside the text area, and links must resolve without reading out of bounds;
// reading, laying out and drawing the text stay within the input budget (fuzz/input_budget.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/html_document.h"
#include "gump/web_history.h"
#include "input_budget.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

struct Fonts {
  std::vector<uint8_t> bytes[3];
  Fonts() {
    for (int f = 0; f < 3; ++f) bytes[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fonts fonts;
  if (size < 8) return 0;
  for (int f = 0; f < 3; ++f) UseUnicodeFontBytes(f, fonts.bytes[f].data(), fonts.bytes[f].size());
  const uint32_t flags = static_cast<uint32_t>(data[0] | data[1] << 8);
  const int scroll = static_cast<int8_t>(data[2]);
  const int anchor = static_cast<int>(data[3]) - 2, end = static_cast<int>(data[4]) - 2;
  std::u16string text;
  // Mostly ASCII from single bytes so tags appear; a 0xFF byte takes the next two as one unit.
  for (size_t i = 8; i < size; ++i) {
    if (data[i] == 0xFF && i + 2 < size) {
      text.push_back(static_cast<char16_t>(data[i + 1] | data[i + 2] << 8));
      i += 2;
    } else if (data[i]) {
      text.push_back(static_cast<char16_t>(data[i]));
    }
  }
  const fuzz::InputBudget budget("a server's HTML text");
  HtmlDocument doc(text, flags, 0x7FFF);
  for (int width : {1, 40, 300}) {
    int w = 0, h = 0;
    MeasureHtml(&doc, width, &w, &h, data[5] & 7, data[6] & 15);
    if (w < 0 || h < 0) __builtin_trap();
  }
  // The buffer has a margin the text area never reaches: a write there is a fault.
  std::vector<uint16_t> buffer(static_cast<size_t>(kWidth) * kHeight, 0);
  const Rect area{4, 4, kWidth - 4, kHeight - 4};
  RenderHtml(&doc, buffer.data(), kWidth, kHeight, &area, scroll, anchor, end, data[7] & 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if ((x < area.left || x >= area.right || y < area.top || y >= area.bottom) && buffer[y * kWidth + x]) __builtin_trap();
  std::u16string address;
  for (int k = 0; k < 4; ++k) HandleHelpLink(&doc, 4 + k * 13, 4 + k * 9, address);
  int x = 0, y = 0;
  doc.caretPosition(anchor, &x, &y, area, scroll);
  doc.charIndexAt(data[5], data[6], area, scroll);
  ClearWebHistory();
  FreeUnicodeFonts();
  return 0;
}
