/*
 * Starting the survey does nothing here and returns at once.
 */
#include "shell/hardware_survey.h"

void StartHardwareSurvey() {}
