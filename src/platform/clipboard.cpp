/*
 * Each call checks whether SDL video is up, then works on the desktop clipboard or on a struct
 * held by this process. Text from SDL passes through the UTF-8 decoder first, and byte readers
 * narrow that result further. The local struct holds one form at a time, since its setters reset
 * it before filling it. It has no lock.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/dialog.h"

namespace platform {
namespace {

// The process's own clipboard, used when SDL video is not running.
struct LocalClipboard {
  bool hasUnicode = false;
  std::u16string unicode;
  bool hasBytes = false;
  std::string bytes;
} g_local;

bool UseSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::u16string SystemText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::u16string result = Utf8ToUtf16(text);
  // SDL hands over an allocated copy, which the caller must free.
  SDL_free(text);
  return result;
}

std::string ToBytes(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  // Works per UTF-16 unit, so a surrogate pair becomes two question marks.
  for (char16_t unit : text) bytes.push_back(unit < 256 ? static_cast<char>(unit) : '?');
  return bytes;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    // Zero marks a byte that cannot start a sequence, such as a stray continuation byte.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      out.push_back(0xFFFD);
      continue;
    }
    // Strips the length marker from the lead: for E2 82 AC the mask is 0x0F, leaving 2, and the
    // loop builds 0x20AC.
    cp = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
      // Skip only the lead, so a valid character right after a broken one is still decoded.
      ++i;
      out.push_back(0xFFFD);
      continue;
    }
    i += length;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool ClipboardHasUnicodeText() {
  if (UseSystem()) return SDL_HasClipboardText() == SDL_TRUE;
  return g_local.hasUnicode;
}

std::u16string GetClipboardUnicodeText() {
  if (UseSystem()) return SystemText();
  return g_local.hasUnicode ? g_local.unicode : std::u16string();
}

bool ClipboardHasByteText() {
  if (UseSystem()) return SDL_HasClipboardText() == SDL_TRUE;
  // Unicode text counts too, because the byte getter converts it.
  return g_local.hasBytes || g_local.hasUnicode;
}

std::string GetClipboardByteText() {
  if (UseSystem()) return ToBytes(SystemText());
  if (g_local.hasUnicode) return ToBytes(g_local.unicode);
  return g_local.hasBytes ? g_local.bytes : std::string();
}

void SetClipboardUnicodeText(const std::u16string& text) {
  if (UseSystem()) {
    SDL_SetClipboardText(Utf16ToUtf8(text).c_str());
    return;
  }
  g_local = LocalClipboard{};
  g_local.hasUnicode = true;
  g_local.unicode = text;
}

void SetClipboardByteText(const std::string& bytes) {
  g_local = LocalClipboard{};
  g_local.hasBytes = true;
  g_local.bytes = bytes;
}

void ClearClipboard() {
  g_local = LocalClipboard{};
  if (UseSystem()) SDL_SetClipboardText("");
}

}  // namespace platform
