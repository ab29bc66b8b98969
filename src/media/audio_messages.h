// Handlers of the server's sound messages: a sound effect at a map position or the ambient loop
// (0x54), and the region or temporary music (0x6D).
#pragma once

#include <cstdint>

// Sounds from this id on are ignored (after the substitution table has had its say).
constexpr int kFirstIgnoredServerSound = 1489;

void HandlePlaySound(const uint8_t* message);  // 0x54
void HandleMusic(const uint8_t* message);      // 0x6D
