// Handlers of the group notices and the transfer-crate record the client appends to "translog.txt".
#pragma once

#include <cstdint>

void HandleGroupNotice(const uint8_t* message);       // 0x39
void HandleTransferCrateLog(const uint8_t* message);  // 0xDB
