// Text as the player reads it on the presented screen: the frame a capture presenter keeps once the
// gump layer is drawn over a cleared back buffer, and pictures of texts drawn alone by the font
// layer to look for in it. A text counts as shown whole when the same ink, pixel for pixel and
// colour for colour, stands inside the area where the window shows it, and no other pixel of its
// colours does; so the checks hold whatever the glyphs of the data set look like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/rect.h"

namespace platform {
class CapturePresenter;
}

namespace testsupport {

// The sample Unicode fonts (or the data set's, which add the reading glyphs and accented letters) in
// use for its lifetime.
class SampleUnicodeFonts {
 public:
  enum class Glyphs { Sample, DataSet };
  explicit SampleUnicodeFonts(Glyphs glyphs = Glyphs::Sample);
  ~SampleUnicodeFonts();
  SampleUnicodeFonts(const SampleUnicodeFonts&) = delete;
  SampleUnicodeFonts& operator=(const SampleUnicodeFonts&) = delete;

 private:
  std::vector<uint8_t> m_fonts[3];
};

// A text drawn alone by the font layer, with room around it: 0 where it left no ink.
struct TextPicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
};

// The lines of a text as an HTML text control of that width, without frame or scroll bar, lays
// them out in the colour.
TextPicture HtmlTextPicture(const std::u16string& text, int width, uint16_t colour);
// One line of a Unicode font in a colour.
TextPicture UnicodeTextPicture(int font, const std::u16string& text, uint16_t colour);
// One line of an ASCII font in a hue (0: the font's own colours).
TextPicture AsciiTextPicture(int font, int hue, const std::string& text);

// Sets a capture presenter for its lifetime.
class PresentedScreen {
 public:
  PresentedScreen();
  ~PresentedScreen();
  PresentedScreen(const PresentedScreen&) = delete;
  PresentedScreen& operator=(const PresentedScreen&) = delete;

  // Clears the back buffer, draws the gump layer over it and presents the frame.
  void take();
  // A pixel of the presented frame in 555 (0 outside it).
  uint16_t at(int x, int y) const;
  // Whether the area shows the picture's ink whole and nothing else of its colours.
  bool showsWhole(const TextPicture& picture, const Rect& area) const;
  // Pixels of a colour in the area.
  int count(const Rect& area, uint16_t colour) const;

 private:
  platform::CapturePresenter* m_capture = nullptr;
  bool m_suspended = false;
};

}  // namespace testsupport
