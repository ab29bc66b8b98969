// The hardware survey.
#pragma once

void StartHardwareSurvey();
