// Message boxes. With a display they are SDL message boxes; headless (SDL's dummy video driver or no
// display at all) each box is one line on stderr and returns at once. Tests install a recorder.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class BoxIcon { None, Information, Warning, Error };

struct MessageBoxCall {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8, may be empty
  BoxIcon icon;
};

// Shows a modal box with an OK button and returns when it is dismissed.
void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon);

// UTF-16 variant; the texts are converted to UTF-8 for display.
void ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, BoxIcon icon);

// Replaces the display of every box (null restores it). The recorder still sees the call when a
// box would have been shown.
void SetMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder);

// True when no box or window can be shown: dummy video driver, or neither X11 nor Wayland display.
bool IsHeadless();

// UTF-16 to UTF-8, replacing unpaired surrogates with U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace platform
