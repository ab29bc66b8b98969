#include "login/hardware_survey.h"

void StartHardwareSurvey() {}
bool HasSurveyFlag(int) { return false; }
void SendHardwareInfoIfDue() {}
