// The general-information message (0xBF): an envelope of small server orders selected by a 16-bit
// subcommand, each read here or handed with its read position to the part of the client that owns it.
#pragma once

#include <cstdint>

void HandleGeneralInfo(const uint8_t* message);
