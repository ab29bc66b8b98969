#include "world/body_conversion.h"

void LoadBodyConversion() {}
void LoadEquipConv() {}
void LoadMobileTypeTable() {}
