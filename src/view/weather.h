// Weather particles.
#pragma once

void InitWeather();
void UpdateWeather();
// Deletes the weather particle gumps still in the gump list.
void DeleteWeatherGumps();
