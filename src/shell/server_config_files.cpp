#include "shell/server_config_files.h"

namespace ServerConfigFiles {
namespace {
bool g_enabled = false;
}
bool isEnabled() { return g_enabled; }
void setEnabled(bool enabled) { g_enabled = enabled; }
void checkForUpload(int) {}
}  // namespace ServerConfigFiles
