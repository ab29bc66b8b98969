#include "login/logout_reply.h"

#include "login/log_out.h"
#include "login/screens.h"
#include "settings/server_config_files.h"

void HandleLogoutOk(const uint8_t*) {
  // Only a log-out that waits for the server ends here. The wait is cleared by the step that
  // completes the log-out: clearing it first would make that step start a new wait, and the
  // server's next reply another, without end.
  if (!ServerConfigFiles::isLogOutPending()) return;
  ServerConfigFiles::setCharacterUsesServerFiles(0);
  if (ServerConfigFiles::quitsAfterLogOut()) {
    QuitGame();
  } else {
    LogOutToMainMenu();
  }
}
