// The server's custom house messages: whole designs (0xD8) decoded into the multi cache and applied
// to the house, and the general-information orders about a house's revision and its design tool.
#pragma once

#include <cstdint>

// 0xD8.
void HandleHouseDesign(const uint8_t* message);
// 0xBF 0x1D and 0x20: the fields after the subcommand, read from the cursor on.
void HandleHouseRevisionInfo(const uint8_t* message, int32_t& cursor);
void HandleHouseDesignerAction(const uint8_t* message, int32_t& cursor);
