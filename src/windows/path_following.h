// Walking along a found path.
#pragma once

void StepPathFollowing();
