// "login.cfg": the login servers the client may connect to.
#include "datagen/kz_cfg.h"
#include "datagen/login_cfg.h"

namespace datagen {

bool WriteLoginServerFile(const std::string& folder, uint16_t port) {
  return WriteSettingsLines(folder, "login.cfg", {"LoginServer=127.0.0.1," + std::to_string(port)});
}

}  // namespace datagen
