/*
 * Reads one line at a time, byte by byte, into a shared static buffer.
 */
#include "settings/text_line.h"

#include <cstring>

namespace {
constexpr size_t kLineBufferSize = 256;
constexpr size_t kLongestLine = 254;
char g_lineBuffer[kLineBufferSize];
}  // namespace

const char* ReadTextLine(FILE* stream) {
  // Zeroing the whole buffer supplies the terminator, since at most 254 of its 256 bytes are
  // filled.
  std::memset(g_lineBuffer, 0, sizeof g_lineBuffer);
  if (!stream) return g_lineBuffer;
  size_t length = 0;
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n' && c != '\r')
    if (length < kLongestLine) g_lineBuffer[length++] = static_cast<char>(c);
  if (c == '\n' || c == '\r') {
    const int next = std::fgetc(stream);
    const bool pair = (c == '\n' && next == '\r') || (c == '\r' && next == '\n');
    // In "a\n\nb" the second line end goes back, so the next call returns an empty line.
    if (!pair && next != EOF) std::ungetc(next, stream);
  }
  return g_lineBuffer;
}
