#include "platform/dialog.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex g_recorderLock;
std::function<void(const MessageBoxCall&)> g_recorder;

Uint32 SdlFlags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

// The box on the display. Its own connection to the display, made for the box alone, now and then
// fails on a busy machine: the box is asked for twice more, a quarter of a second apart, before its
// text goes to the error output, the one place left where the player can still read why.
bool ShownOnTheDisplay(const std::string& text, const std::string& caption, BoxIcon icon) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    if (SDL_ShowSimpleMessageBox(SdlFlags(icon), caption.c_str(), text.c_str(), nullptr) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(x11 && *x11) && !(wayland && *wayland);
}

void SetMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder) {
  std::lock_guard<std::mutex> lock(g_recorderLock);
  g_recorder = std::move(recorder);
}

void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
  {
    std::lock_guard<std::mutex> lock(g_recorderLock);
    if (g_recorder) {
      g_recorder(MessageBoxCall{text, caption, icon});
      return;
    }
  }
  if (IsHeadless() || !ShownOnTheDisplay(text, caption, icon)) {
    std::fprintf(stderr, "[box] %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    std::fflush(stderr);
  }
}

void ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, BoxIcon icon) {
  ShowMessageBox(Utf16ToUtf8(text), Utf16ToUtf8(caption), icon);
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
