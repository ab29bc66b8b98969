// Animation data.
#pragma once

void LoadAnimData();
void FreeAnimData();
