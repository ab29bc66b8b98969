// The server's vendor and trade messages: a vendor's buy prices (0x74) and sell list (0x9E), the
// answer to an offer (0x3B) and secure trade between two players (0x6F).
#pragma once

#include <cstdint>

void HandleBuyList(const uint8_t* message);
void HandleSellList(const uint8_t* message);
void HandleShopDone(const uint8_t* message);
