// A centred text window with one button that closes it.
#pragma once

#include <memory>
#include <string>

class YesNoTextGump {
 public:
  explicit YesNoTextGump(std::u16string text) : text(std::move(text)) {}
  std::u16string text;
};
// The open one, or null.
extern std::unique_ptr<YesNoTextGump> g_yesNoTextGump;
