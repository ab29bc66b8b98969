// The server list of the login road: a pick chooses that game server; in server mode, closing the
// list without a choice leads back to the main menu, and after one on to "Connecting... ".
#pragma once

#include <cstdint>

#include "gump/choice_list.h"

class ServerChoiceGump : public ScrollChoiceGump {
 public:
  ServerChoiceGump(Gump* owner, int x, int y, bool serverMode);

 protected:
  bool chooseId(uint16_t id) override;
  void onListClosed() override;
};
