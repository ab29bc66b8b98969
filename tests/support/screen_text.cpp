/*
 * Lets a test ask whether a text stands complete on the presented screen. The client's own drawing
 * code first draws the text alone into a picture, where 0 means no ink; showsWhole then compares
 * that picture with the screen by the boxes their ink fills, so neither margins nor position
 * matter. PresentedScreen installs a capturing presenter for its lifetime, and take must run after
 * a change before the reading methods can see it.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <memory>
#include <set>

#include "datagen/fonts.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_layer.h"
#include "gump/html_document.h"
#include "platform/presenter.h"

namespace testsupport {

namespace {

// Room around a line drawn alone, so that a glyph reaching past its measured box (left of its pen
// position, say) is in the picture whole rather than clipped like the window might clip it.
constexpr int kMargin = 8;

// right and bottom lie one past the last inked pixel, so a single pixel gives a box of 1 by 1.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

template <typename Inked>
InkBox BoxOf(const Rect& area, Inked inked) {
  // The box starts inside out, so the first inked pixel sets all four sides and an area without
  // ink stays empty. An area from 0,0 to 10,5 starts with left 10 and right 0.
  InkBox box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!inked(x, y)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

}  // namespace

SampleUnicodeFonts::SampleUnicodeFonts(Glyphs glyphs) {
  for (int font = 0; font < 3; ++font) {
    // The encoded bytes stay in m_fonts, which keeps the pointer handed over below valid until the
    // destructor has freed the fonts.
    m_fonts[font] = datagen::EncodeUnicodeFont(glyphs == Glyphs::DataSet ? datagen::DataSetUnicodeGlyphs(font)
                                                                         : datagen::SampleUnicodeGlyphs(font));
    UseUnicodeFontBytes(font, m_fonts[font].data(), m_fonts[font].size());
  }
}

SampleUnicodeFonts::~SampleUnicodeFonts() { FreeUnicodeFonts(); }

TextPicture HtmlTextPicture(const std::u16string& text, int width, uint16_t colour) {
  HtmlDocument document(text, kHtmlReadOnly | kHtmlNoScrollBar | kHtmlNoFrame, colour);
  int measuredWidth = 0, height = 0;
  MeasureHtml(&document, width, &measuredWidth, &height);
  // The picture keeps the width asked for and has no margin; a height of at least 1 keeps a text
  // that measures 0 from leaving an empty pixel buffer.
  TextPicture picture{width, std::max(height, 1), {}};
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  RenderHtml(&document, picture.pixels.data(), picture.width, picture.height, nullptr, 0, -1, -1, false);
  return picture;
}

TextPicture UnicodeTextPicture(int font, const std::u16string& text, uint16_t colour) {
  // The Unicode font is a global setting, so the caller's choice is saved here and put back after
  // drawing.
  const int saved = GetUnicodeFont();
  SetUnicodeFont(font);
  int width = 0, height = 0, extra = 0;
  MeasureUnicodeTextLine(text.c_str(), &width, &height, &extra);
  // The margin goes on both sides: a line measured 40 by 12 gets a picture of 56 by 28, drawn from
  // 8,8.
  TextPicture picture{std::max(width, 1) + 2 * kMargin, std::max(height, 1) + 2 * kMargin, {}};
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  DrawUnicodeText(picture.pixels.data(), picture.width, text.c_str(), kMargin, kMargin, colour,
                  Rect{0, 0, picture.width, picture.height});
  SetUnicodeFont(saved);
  return picture;
}

TextPicture AsciiTextPicture(int font, int hue, const std::string& text) {
  int width = 0, height = 0, baseline = 0;
  MeasureAsciiText(font, text.c_str(), &width, &height, &baseline);
  TextPicture picture{std::max(width, 1) + 2 * kMargin, std::max(height, 1) + 2 * kMargin, {}};
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  // The ASCII text is placed by its baseline, so the measured baseline is added to the top margin.
  DrawAsciiText(kMargin, kMargin + baseline, font, hue, text.c_str(), picture.pixels.data(), picture.width,
                Rect{0, 0, picture.width, picture.height});
  return picture;
}

PresentedScreen::PresentedScreen() {
  auto presenter = std::make_unique<platform::CapturePresenter>();
  // The pointer is taken before ownership moves to SetPresenter; m_capture only borrows the
  // presenter and must not delete it.
  m_capture = presenter.get();
  SetPresenter(std::move(presenter));
  m_suspended = g_gumpLayerSuspended;
  g_gumpLayerSuspended = false;  // the back buffer is there to draw on
}

PresentedScreen::~PresentedScreen() {
  SetPresenter(nullptr);
  g_gumpLayerSuspended = m_suspended;
}

void PresentedScreen::take() {
  // Without clearing, ink from an earlier take would remain wherever the layer draws nothing now.
  std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0});
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
}

uint16_t PresentedScreen::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_capture->width() || y >= m_capture->height()) return 0;
  const uint16_t p = m_capture->pixel(x, y);
  // Brings 5-6-5 pixels to 5-5-5 by dropping green's lowest bit, so they compare with the
  // pictures: full green 0x07E0 becomes 0x03E0.
  if (m_capture->layout() == platform::PixelLayout::Rgb565) return static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
  return p & 0x7FFF;
}

// The screen's ink is any pixel in the area with one of the picture's colours. Another item there
// in the same colour widens the box and makes the answer false, so the area should hold this text
// alone. A picture without ink is also false.
bool PresentedScreen::showsWhole(const TextPicture& picture, const Rect& area) const {
  std::set<uint16_t> colours;
  for (uint16_t p : picture.pixels) {
    if (p != 0) colours.insert(p);
  }
  auto pictureInk = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x] != 0; };
  auto screenInk = [&](int x, int y) { return colours.count(at(x, y)) != 0; };
  const InkBox drawn = BoxOf(Rect{0, 0, picture.width, picture.height}, pictureInk);
  const InkBox shown = BoxOf(area, screenInk);
  if (drawn.empty() || shown.empty()) return false;
  if (drawn.right - drawn.left != shown.right - shown.left || drawn.bottom - drawn.top != shown.bottom - shown.top) {
    return false;
  }
  for (int y = 0; y < drawn.bottom - drawn.top; ++y) {
    for (int x = 0; x < drawn.right - drawn.left; ++x) {
      const uint16_t want = picture.pixels[static_cast<size_t>(drawn.top + y) * picture.width + drawn.left + x];
      const uint16_t seen = at(shown.left + x, shown.top + y);
      // Inked pixels must match exactly. Where the picture has no ink, any background passes
      // unless it has one of the text's colours.
      if ((want != 0 || colours.count(seen) != 0) && seen != want) return false;
    }
  }
  return true;
}

// The colour is given in 5-5-5 form, as at returns it. Cells off the screen read as 0, so they
// count when the colour is 0.
int PresentedScreen::count(const Rect& area, uint16_t colour) const {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += at(x, y) == colour;
  return n;
}

}  // namespace testsupport
