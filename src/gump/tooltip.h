// The tooltip window of the gump layer pass, and its font.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

void SetToolTipFont(int32_t font);
int32_t GetToolTipFont();

class TooltipGump : public Gump {
 public:
  // Links itself at the front of the top-level list.
  explicit TooltipGump(std::u16string text);
  bool isTooltipGump() const override { return true; }
  const std::u16string& text() const { return m_text; }

 protected:
  void onDestroy() override;

 private:
  std::u16string m_text;
};
