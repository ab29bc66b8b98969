// Mobile types, body and equipment conversion.
#pragma once

void LoadBodyConversion();
void LoadEquipConv();
// Makes the mobile type table and fills it from "mobtypes.txt".
void LoadMobileTypeTable();
