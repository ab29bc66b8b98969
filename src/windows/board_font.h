// Unicode font 1 for every measure and draw of the bulletin boards and their messages; the font in
// use before is put back.
#pragma once

#include "graphics/unicode_text_style.h"

class BoardFont {
 public:
  BoardFont() : m_saved(GetUnicodeFont()) { SetUnicodeFont(1); }
  ~BoardFont() { SetUnicodeFont(m_saved); }
  BoardFont(const BoardFont&) = delete;
  BoardFont& operator=(const BoardFont&) = delete;

 private:
  int m_saved;
};
