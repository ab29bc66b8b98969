// The menu bar along the top of the screen, kept in front by the gump layer.
#pragma once

#include "gump/gump.h"

class MenuBar : public Gump {
 public:
  MenuBar() : Gump(0, 0, 0, nullptr, 1, 610, 27) { m_typeName = "menubar"; }

 protected:
  void onDestroy() override;
};
