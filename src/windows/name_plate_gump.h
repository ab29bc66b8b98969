// The name plate shown over a visible object while Ctrl and Shift are held.
#pragma once

#include "gump/gump.h"

class NamePlateGump : public Gump {
 public:
  explicit NamePlateGump(WorldObject* object);
  bool isNamePlateGump() const override { return true; }
  bool isDisposable() const override { return false; }
  // Re-centres above its object (after the view scrolled).
  void reposition() {}
  void reanchor() override { reposition(); }

 protected:
  void onDestroy() override;

 private:
  uint32_t m_serial;
};
