// The update range.
#pragma once

void AutoUpdateRange();
