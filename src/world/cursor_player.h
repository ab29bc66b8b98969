// Where the mouse cursor stands relative to the player, for walking and running by mouse.
#pragma once

bool IsCursorNearPlayer();
