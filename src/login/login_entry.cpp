/*
 * Draws one line of ASCII text inside a host gump and edits it from the keyboard. An accepted key
 * changes the text, redraws the picture and then tells the host, while Tab, Enter and Escape go to
 * the host and leave the text alone. A change of focus is noticed by update(), which compares the
 * present focus with the caret last drawn.
 */
#include "login/login_entry.h"

#include "view/fonts.h"

LoginEntry::LoginEntry(Gump* host, int x, int y, int w, int h, int maxLen, int fontNumber, int colour, bool canEdit)
    : Gump(x, y, 0, nullptr, 1, w, h), editable(canEdit), maxLength(maxLen), font(fontNumber), hue(colour) {
  m_typeName = "input control";
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  AddGump(this, host);
  redraw();
}

// Text beyond maxLength is cut off, and the host is not told of the change as it is for a typed
// key.
void LoginEntry::setText(const std::string& text) {
  m_text = text.substr(0, static_cast<size_t>(maxLength));
  redraw();
}

void LoginEntry::redraw() {
  Bitmap16* bitmap = currentBitmap();
  if (!bitmap) return;
  // Wiped before the early return below, so an emptied entry does not keep its old text on screen.
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
  m_drawnWithCaret = editable && g_keyboardFocusGump == this;
  std::string shown = password ? std::string(m_text.size(), '*') : m_text;
  if (m_drawnWithCaret) shown += '_';
  // Without the font file there is nothing to draw (start-up has already reported it).
  if (shown.empty() || !IsFontLoaded(font)) return;
  int w = 0, h = 0, baseline = 0;
  // "A" is measured for its baseline alone, which keeps the text at one height whatever it holds.
  MeasureAsciiText(font, "A", &w, &h, &baseline);
  const Rect clip{0, 0, width, height};
  DrawAsciiText(marginLeft, marginTop + baseline, font, hue, shown.c_str(), bitmap->pixels.data(), bitmap->width,
                clip);
}

bool LoginEntry::hitTest(int x, int y) { return active && x >= 0 && y >= 0 && x < width && y < height; }

void LoginEntry::onMouseDown(int, int) {
  if (!editable) return;
  if (parent) parent->onChildPressed(this);
  SetKeyboardFocus(this);
  redraw();
}

void LoginEntry::onMouseUp(int, int) { ReleaseCapturedGump(this); }

void LoginEntry::onKey(int code) {
  Gump* host = parent;
  switch (code) {
    case 9:
      if (host) host->onTab();
      return;
    case 13:
      if (host) host->onEnter();
      return;
    case 27:
      if (host) host->onEscape();
      return;
    case 8:
      if (editable && !m_text.empty()) m_text.pop_back();
      break;
    default:
      // Printable ASCII only: the font has no other glyphs and the account fields travel as bytes.
      if (!editable || code < 32 || code > 126 || static_cast<int>(m_text.size()) >= maxLength) return;
      m_text += static_cast<char>(code);
      break;
  }
  redraw();
  if (host) host->onChildChanged(this);
}

void LoginEntry::update() {
  if ((editable && g_keyboardFocusGump == this) != m_drawnWithCaret) redraw();
}
