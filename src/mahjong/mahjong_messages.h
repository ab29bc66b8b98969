// The server's mahjong table message (0xDA): opens and closes the table and keeps its model up to
// date (seats, tiles, indicators, dice, options), turned into the player's view.
#pragma once

#include <cstdint>

void HandleMahjong(const uint8_t* message);
