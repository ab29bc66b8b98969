// The tooltip window the gump layer shows near the cursor for one drawing pass: the text centred in
// an HTML control over a stippled background, as wide as it takes to be about twice as wide as high.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class HtmlTextControl;

void SetToolTipFont(int32_t font);
int32_t GetToolTipFont();

// The longest tooltip text kept; longer texts are cut.
constexpr size_t kTooltipTextLimit = 1099;
// Texts this long or longer are shown as given, without the centring wrapper.
constexpr size_t kTooltipWrapLimit = 1000;

class TooltipGump : public Gump {
 public:
  // Builds the tooltip at (x, y) and links it at the front of the top-level list.
  TooltipGump(int x, int y, const std::u16string& text);
  void onMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseLeave() override;
  bool isTooltipGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // by the pointer
  const std::u16string& text() const { return m_text; }
  // The HTML given to the text control.
  const std::u16string& html() const { return m_html; }

  Rect backgroundRect{0, 0, 0, 0};
  // The trial width the text was laid out at.
  int layoutWidth = 0;
  HtmlTextControl* textControl = nullptr;

 protected:
  void onDestroy() override;

 private:
  std::u16string m_text;
  std::u16string m_html;
};

// The HTML of a tooltip text for a "ToolTipFont" value.
std::u16string TooltipHtml(const std::u16string& text, int32_t font);
