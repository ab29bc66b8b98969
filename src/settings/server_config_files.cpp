/*
 * Keeps four independent flags behind plain getters and setters; only switching the enabled flag
 * reaches outside, through a settings hook.
 */
#include "settings/server_config_files.h"

#include "settings/settings_hooks.h"

namespace ServerConfigFiles {
namespace {
bool g_enabled = false;
int g_characterUsesServerFiles = 0;
bool g_logOutPending = false;
bool g_quitAfterLogOut = false;
}  // namespace
bool isEnabled() { return g_enabled; }
void setEnabled(bool enabled) {
  // Stored before the hook runs, so a hook that asks isEnabled() gets the new value; setting an
  // unchanged value still calls it.
  g_enabled = enabled;
  if (g_settingsHooks.serverFilesSwitched) g_settingsHooks.serverFilesSwitched(enabled);
}
int characterUsesServerFiles() { return g_characterUsesServerFiles; }
void setCharacterUsesServerFiles(int value) { g_characterUsesServerFiles = value; }
bool isLogOutPending() { return g_logOutPending; }
void setLogOutPending(bool pending) { g_logOutPending = pending; }
bool quitsAfterLogOut() { return g_quitAfterLogOut; }
void setQuitAfterLogOut(bool quit) { g_quitAfterLogOut = quit; }
}  // namespace ServerConfigFiles
