#include "windows/skills.h"

void LoadSkillNames() {}
