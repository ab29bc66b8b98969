#include "shell/server_config_files.h"

namespace ServerConfigFiles {
bool isEnabled() { return false; }
void checkForUpload(int) {}
}  // namespace ServerConfigFiles
