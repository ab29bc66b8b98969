// The vendor's buy list and its bill, as the gump framework opens and raises them.
#pragma once

#include "gump/gump.h"

class BillGump : public Gump {
 public:
  BillGump(int x, int y) : Gump(x, y, 200, 200) { m_typeName = "bill gump"; }
  bool isBillGump() const override { return true; }
};

class ShopGump : public Gump {
 public:
  ShopGump(int x, int y, WorldObject* vendor) : Gump(x, y, 0, vendor, 1, 250, 300) { m_typeName = "shop gump"; }
  bool isShopGump() const override { return true; }
  // The shop's bill, raised with it; checked before use.
  Gump* bill = nullptr;
};
