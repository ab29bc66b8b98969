#include "graphics/frame_counter.h"

// The speech line that shows the counter is not built yet, so there is nothing to refresh.
void ShowFrameCounter() {}
