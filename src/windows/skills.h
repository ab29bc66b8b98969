// Skill names and the skill windows.
#pragma once

void LoadSkillNames();
