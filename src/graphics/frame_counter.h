// The frame counter shown in the speech line with the "FrameCounter" setting.
#pragma once

// Refreshes the frame counter text after a frame (nothing unless the setting is on).
void ShowFrameCounter();
