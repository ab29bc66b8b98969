// The hardware survey.
#pragma once

void StartHardwareSurvey();
// One of the survey's result flags.
bool HasSurveyFlag(int flag);
// Sends the survey's report to the server when one is due.
void SendHardwareInfoIfDue();
