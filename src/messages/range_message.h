// Handler of the server's confirmation of the update range.
#pragma once

#include <cstdint>

void HandleUpdateRange(const uint8_t* message);  // 0xC8
