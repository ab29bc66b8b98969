// The update range.
#pragma once

void AutoUpdateRange();
// Back to the default range of 18.
void ResetUpdateRange();
