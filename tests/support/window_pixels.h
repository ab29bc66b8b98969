// What the application window shows: its pixels read back from the window's own surface (the SDL
// dummy driver keeps one for the software renderer), and a way to spoil them as a system does
// with a covered window.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The window's pixel at x, y reduced to 555 (the frames' own colours come back exactly); 0xFFFF
// when there is no window or the point lies outside it.
uint16_t WindowPixel555(int x, int y);
// Every pixel of the window the same way, row by row (empty, with 0 x 0, when there is no window).
std::vector<uint16_t> WindowPixels555(int& width, int& height);
// Paints the whole window surface in one colour (888), as if another window had covered it.
void SpoilWindowPixels(uint32_t rgb);

}  // namespace testsupport
