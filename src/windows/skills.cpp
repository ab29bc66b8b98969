#include "windows/skills.h"

void LoadSkillNames() {}

int g_skillGumpRequested = 0;
void SetSkillGumpRequested(int requested) { g_skillGumpRequested = requested; }
