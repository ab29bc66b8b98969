/*
 * Answers the regional language from a process-wide override alone; a null or empty override means
 * none.
 */
#include "platform/locale.h"

#include <string>

namespace platform {
namespace {
bool g_overridden = false;
std::string g_override;
}  // namespace

bool RegionalLanguageCode(char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!g_overridden || g_override.empty()) return false;
  // One byte is kept for the terminator: size 3 cuts "abcd" to "ab".
  size_t n = g_override.copy(out, size - 1);
  out[n] = '\0';
  return true;
}

void OverrideRegionalLanguageCode(const char* code) {
  g_overridden = code != nullptr;
  g_override = code ? code : "";
}
}  // namespace platform
