// Weather: rain and snow as up to 70 tiny particle gumps drifting over the game area, the system
// line when it begins, its sounds, and during rain lightning and thunder. The server starts and
// stops it (0x65); it also fades by itself, 2 of its strength every 361 updates.
#pragma once

#include <cstdint>

#include "gump/waiting_gump.h"

constexpr int kWeatherSlots = 70;
constexpr uint8_t kNoWeather = 255, kRain = 0, kSnow = 2;

// One drop or flake: a 3 x 3 picture placed from the game area's corner. Destroyed by whatever
// closes it, it leaves its slot at once, so the table never holds a gone particle.
class WeatherParticleGump : public DumbGump {
 public:
  WeatherParticleGump(int x, int y, bool snow, int slot);
  bool isRelativeToGameArea() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // falling through the game area

  int32_t life = 0;
  int32_t stepX = 0;  // x falls by this each update
  int32_t stepY = 0;  // y grows by this each update
  const bool snow;
  const int slot;

 protected:
  void onDestroy() override;
};

struct WeatherState {
  uint8_t state = kNoWeather;
  WeatherParticleGump* particles[kWeatherSlots] = {};
  int32_t count = 0;  // occupied slots
  int8_t wanted = 0;
  int8_t strength = 0;
  int32_t fadeCounter = 0;
  int32_t soundCounter = 0;
  bool windOn = false;
  int32_t wind = 0, windStep = 0, windLimit = 0;
  int32_t gustLength = 0, gustCounter = 0;
};
extern WeatherState g_weather;

// Start-up: no weather, no particles.
void InitWeather();
// Teardown: deletes the particles that still exist.
void DeleteWeatherGumps();
// Message 0x65: type 0 rain, 1 fierce storm, 2 snow, 3 storm, 254 temperature only, 255 stop.
void HandleWeather(uint8_t type, uint8_t count, int8_t temperature);
// One weather update of the client step.
void UpdateWeather();
// No weather, every particle deleted (the player placed anew).
void ClearWeatherParticles();
// Every particle moves with a scroll of the view.
void ScrollWeatherParticles(int dx, int dy);

void SpawnRainDrop();
void SpawnSnowFlake();
void StrikeWeatherLightning();
void PlayWeatherThunder();
void PlayWeatherWind();
void PlayRandomWeatherSound();
