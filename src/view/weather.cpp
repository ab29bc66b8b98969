#include "view/weather.h"

void InitWeather() {}
void UpdateWeather() {}
void DeleteWeatherGumps() {}
