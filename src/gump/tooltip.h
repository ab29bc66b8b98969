// The tooltip window keeps its own copy of its font.
#pragma once

#include <cstdint>

void SetToolTipFont(int32_t font);
int32_t GetToolTipFont();
