#include "gump/tooltip.h"

#include "gump/gump_manager.h"

namespace {
int32_t g_toolTipFont = 1;
// Until the fonts measure text, every glyph counts as one fixed cell, with a margin around the text.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kMargin = 4;
}  // namespace

void SetToolTipFont(int32_t font) { g_toolTipFont = font; }
int32_t GetToolTipFont() { return g_toolTipFont; }

TooltipGump::TooltipGump(std::u16string text)
    : Gump(0, 0, 0, nullptr, 0, static_cast<int>(text.size()) * kCellWidth + 2 * kMargin, kCellHeight + 2 * kMargin),
      m_text(std::move(text)) {
  m_typeName = "tooltip gump";
  AddGump(this, nullptr);
}

void TooltipGump::onDestroy() {
  if (g_tooltipGump == this) g_tooltipGump = nullptr;
}
