#include "settings/server_config_files.h"

namespace ServerConfigFiles {
namespace {
bool g_enabled = false;
int g_characterUsesServerFiles = 0;
bool g_logOutPending = false;
bool g_quitAfterLogOut = false;
}  // namespace
bool isEnabled() { return g_enabled; }
void setEnabled(bool enabled) { g_enabled = enabled; }
int characterUsesServerFiles() { return g_characterUsesServerFiles; }
void setCharacterUsesServerFiles(int value) { g_characterUsesServerFiles = value; }
bool isLogOutPending() { return g_logOutPending; }
void setLogOutPending(bool pending) { g_logOutPending = pending; }
bool quitsAfterLogOut() { return g_quitAfterLogOut; }
void setQuitAfterLogOut(bool quit) { g_quitAfterLogOut = quit; }
}  // namespace ServerConfigFiles
