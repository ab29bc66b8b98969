// Weapon abilities.
#pragma once

void UpdateCurrentWeapon();
