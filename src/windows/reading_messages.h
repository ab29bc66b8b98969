// The server messages that open or fill reading and choosing windows: bulletin boards (0x71), signs
// (0x8B), a map's window and its pins (0x90, 0x56), a web page for the
// browser (0xA5), the item and text pickers (0x7C) and the hue picker (0x95). Each reads its fields
// within the message and calls its window's function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void HandleBulletinBoard(const uint8_t* message);  // 0x71
void HandleSignGump(const uint8_t* message);       // 0x8B
void HandleMapGump(const uint8_t* message);        // 0x90
void HandleMapPinEdit(const uint8_t* message);     // 0x56
void HandleOpenWebPage(const uint8_t* message);    // 0xA5
void HandleItemPicker(const uint8_t* message);     // 0x7C
void HandleHuePicker(const uint8_t* message);      // 0x95

