#include "world/anim_data.h"

void LoadAnimData() {}
void FreeAnimData() {}
