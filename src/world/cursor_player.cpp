#include "world/cursor_player.h"

// Until the cursor's place in the world is known the cursor counts as near, so mouse steps walk.
bool IsCursorNearPlayer() { return true; }
