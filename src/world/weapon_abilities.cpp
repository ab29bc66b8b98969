#include "world/weapon_abilities.h"

void UpdateCurrentWeapon() {}
