// Arbitrary bytes as a tip's text: split into lines (at most 100, each at most 79 characters) and
// drawn in a tips window, scrolled to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "windows/tips_gump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    InitGumpSystem();
    return true;
  }();
  (void)ready;
  std::vector<std::string> lines = SplitTipText(data, size);
  if (lines.size() > kTipMaxLines) std::abort();
  for (const std::string& line : lines) {
    if (line.size() > kTipMaxLineLength) std::abort();
  }
  auto* window = new TipsGump(20, 20, std::move(lines), false);
  AddGump(window, nullptr);
  window->onThumbMove(1000, 1000, nullptr);
  window->scrollLines(1);
  window->destroy();
  FreeDeadGumps();
  return 0;
}
