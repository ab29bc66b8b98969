/*
 * Records the latest weather request in g_weatherRequest; the other three functions have empty
 * bodies.
 */
#include "view/weather.h"

#include <algorithm>

WeatherRequest g_weatherRequest;

namespace {
constexpr int kMaxWeatherParticles = 70;
constexpr int kTemperatureOnly = 254;
}  // namespace

void InitWeather() {}
void UpdateWeather() {}
void DeleteWeatherGumps() {}

void HandleWeather(uint8_t type, uint8_t count, int8_t temperature) {
  g_weatherRequest.temperature = temperature;
  // The temperature is already stored, while the earlier type and count stay as they were.
  if (type == kTemperatureOnly) return;
  g_weatherRequest.type = type;
  // A count of 200 is stored as 70.
  g_weatherRequest.count = std::min<int>(count, kMaxWeatherParticles);
}
