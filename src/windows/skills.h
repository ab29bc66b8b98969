// Skill names and the skill windows.
#pragma once

void LoadSkillNames();
// Whether the skill window asked the server for the skills (cleared at world entry).
extern int g_skillGumpRequested;
void SetSkillGumpRequested(int requested);
