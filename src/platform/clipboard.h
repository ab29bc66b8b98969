// The clipboard. The system clipboard holds UTF-8 text, offered here as UTF-16 (the Unicode form) and
// as Latin-1 bytes (the byte form). Without a display a clipboard of this process stands in.
#pragma once

#include <string>

namespace platform {

bool ClipboardHasUnicodeText();
std::u16string GetClipboardUnicodeText();

// The byte form: each code point below 256 as one byte, others as '?'.
bool ClipboardHasByteText();
std::string GetClipboardByteText();

void SetClipboardUnicodeText(const std::u16string& text);
// Puts bytes on the process's own clipboard alone (as a program that offers only bytes would).
void SetClipboardByteText(const std::string& bytes);
void ClearClipboard();

// UTF-8 to UTF-16, replacing malformed sequences with U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace platform
