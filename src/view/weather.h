// Weather particles.
#pragma once

#include <cstdint>

void InitWeather();
void UpdateWeather();
// Deletes the weather particle gumps still in the gump list.
void DeleteWeatherGumps();

// Applies the server's weather: type 0 rain, 1 fierce storm, 2 snow, 3 storm, 254 temperature only,
// 255 stop; at most 70 particles.
void HandleWeather(uint8_t type, uint8_t count, int8_t temperature);

// Stand-in until the weather particles, their messages and sounds replace it: the last weather
// asked for, with the particle count already limited.
struct WeatherRequest {
  int type = 255;
  int count = 0;
  int temperature = 0;
};
extern WeatherRequest g_weatherRequest;
