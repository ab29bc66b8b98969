// The player's walk.
#pragma once

void MovementTick();
