/*
 * Holds two independent process-wide values, off and 0 until set; the setters store what they are
 * given without checking it.
 */
#include "shell/server_config_files.h"

namespace ServerConfigFiles {
namespace {
bool g_enabled = false;
int g_characterUsesServerFiles = 0;
}
bool isEnabled() { return g_enabled; }
void setEnabled(bool enabled) { g_enabled = enabled; }
void checkForUpload(int) {}
int characterUsesServerFiles() { return g_characterUsesServerFiles; }
void setCharacterUsesServerFiles(int value) { g_characterUsesServerFiles = value; }
}  // namespace ServerConfigFiles
