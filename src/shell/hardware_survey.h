// The hardware survey.
#pragma once

void StartHardwareSurvey();
// One of the survey's result flags.
bool HasSurveyFlag(int flag);
