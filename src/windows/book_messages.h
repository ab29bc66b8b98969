// The server's book messages: headers that open a book or rename an open one (0x93 with fixed
// fields, 0xD4 with lengths) and the pages of an open book (0x66).
#pragma once

#include <cstdint>

void HandleBookHeader(const uint8_t* message);
void HandleBookHeaderEx(const uint8_t* message);
void HandleBookPages(const uint8_t* message);
