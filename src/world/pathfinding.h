// Path search.
#pragma once

void InitPathfinding();
void ShutdownPathfinding();
