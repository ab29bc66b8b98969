#include "world/movement.h"

void MovementTick() {}
