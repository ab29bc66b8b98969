// Handlers of the server messages that make things happen on screen without changing the world
// model: graphic effects and their recorded sequences, mobile actions, weather, a mobile's personal
// light and the game clock.
#pragma once

#include <cstdint>

void HandleMobileAnimation(const uint8_t* message);  // 0x6E
void HandleGraphicEffect(const uint8_t* message);    // 0x70
void HandleHuedEffect(const uint8_t* message);       // 0xC0
void HandleParticleEffect(const uint8_t* message);   // 0xC7
void HandleEffectSequence(const uint8_t* message);   // 0x7B
void HandleDragEffect(const uint8_t* message);       // 0x23
void HandleSetWeather(const uint8_t* message);       // 0x65
void HandlePersonalLight(const uint8_t* message);    // 0x4E
void HandleGameTime(const uint8_t* message);         // 0x5B
