// Localised texts by number.
#pragma once

#include <cstdint>
#include <string>

// The text of a number; until the localised string files are read, the number itself in decimal.
std::u16string GetCliloc(uint32_t number);
