/*
 * Builds a tooltip completely in its constructor: the text is wrapped in HTML, trial widths are
 * measured until the shape is wide enough, and the window is sized from that measurement, painted
 * and linked into the gump list. The font and colour options are read at that moment, so a later
 * change shows only in tooltips built afterwards. The window destroys itself on a right click or
 * when the mouse leaves.
 */
#include "gump/tooltip.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/spans.h"
#include "gump/gump_manager.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "settings/options.h"

namespace {

constexpr int kBackgroundArt = 9274;
constexpr uint32_t kTooltipControlFlags = 0x8086;

}  // namespace

// "ToolTipFont" has one home, the option itself: kz.cfg and the options window both write it.
void SetToolTipFont(int32_t font) { g_optToolTipFont = font; }
int32_t GetToolTipFont() { return g_optToolTipFont; }

std::u16string TooltipHtml(const std::u16string& text, int32_t font) {
  // Without the wrapper there is no BASEFONT tag either, so the font value has no effect on texts
  // of 1000 to 1099 units.
  if (text.size() >= kTooltipWrapLimit) return text;
  const char16_t* prefix = font == 0   ? u"<CENTER><BASEFONT SIZE 7>"
                           : font == 1 ? u"<CENTER><BASEFONT SIZE 4>"
                                       : u"<CENTER><BASEFONT SIZE 1>";
  return prefix + text + u"</CENTER>";
}

TooltipGump::TooltipGump(int x_, int y_, const std::u16string& text)
    : Gump(x_, y_, 0, nullptr, 1, 1, 1), m_text(text.substr(0, kTooltipTextLimit)) {
  m_typeName = "tooltip gump";
  textControl = new HtmlTextControl(this, 0, kTooltipControlFlags, 0, 1);
  m_html = TooltipHtml(m_text, GetToolTipFont());
  SetHtmlText(textControl, m_html, g_optToolTipTextColor);
  // The narrowest trial width at least twice the height; a text of many lines never gets there, so
  // the search ends at the screen's width.
  HtmlDocument document(m_html, 0, g_optToolTipTextColor);
  const int widest = std::max(g_backBufferSize.width, 65);
  int measuredW = 0, measuredH = 0;
  for (int trial = 65;; trial += 16) {
    MeasureHtml(&document, trial, &measuredW, &measuredH);
    const int h = measuredH == 0 ? 1 : measuredH;
    // The division is between integers, so passing 1.6 takes a quotient of 2. With a measured
    // height of 40, 65 / 40 gives 1 and the search goes on; 81 / 40 gives 2 and it stops.
    if (trial / h > 1.6 || trial >= widest) {
      layoutWidth = trial;
      break;
    }
  }
  width = measuredW + 6;
  height = measuredH + 2;
  backgroundRect = Rect{0, 0, width, height};
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  int aw = 0, ah = 0;
  GetGumpSize(kBackgroundArt, aw, ah);
  // A missing art has size zero, and the tiling loops would then never advance.
  if (aw > 0 && ah > 0) {
    for (int ty = 0; ty < height; ty += ah) {
      for (int tx = 0; tx < width; tx += aw) {
        DrawGumpInRect(StippleSpan, kBackgroundArt, backgroundRect, tx, ty, b.pixels.data(), b.width, b.height);
      }
    }
  }
  textControl->setBounds(2, 2, width - 4, height - 4);
  AddGump(this, nullptr);
}

void TooltipGump::onMouseDown(int, int) { bringToFront(0); }

void TooltipGump::onRightMouseUp(int, int) { destroy(); }

void TooltipGump::onMouseLeave() { destroy(); }

void TooltipGump::onDestroy() {
  // The pointer may already belong to another tooltip, which has to stay registered.
  if (g_tooltipGump == this) g_tooltipGump = nullptr;
}
